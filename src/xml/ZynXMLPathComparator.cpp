#include "ZynXMLPathComparator.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"

ZynXMLEntity* ZynXMLComparedEntity(ZynComparable* object, const char* operation)
{
    if (!object)
    {
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(operation, __LINE__, __FILE__, "NULL ptr"));
        return nullptr;
    }
    auto* entity = dynamic_cast<ZynXMLEntity*>(object);
    if (!entity)
        gRoxLumen.Abort(
            ZynRoxLumen::InternalErrorText(operation, __LINE__, __FILE__, "object is not a ZynXMLEntity"));
    return entity;
}

ZynXMLPathComparator::ZynXMLPathComparator(const std::string& path, int matchType, bool nameOnly)
    : mPath(path), mMatchType(matchType), mNameOnly(nameOnly)
{
}

bool ZynXMLPathComparator::IsFullMatch(ZynComparable* object)
{
    ZynXMLEntity* entity = ZynXMLComparedEntity(object, "ZynXMLPathComparator::IsFullMatch");
    if (!entity)
        return false;
    const bool result = mPath.Matches(entity->GetPath(), mMatchType, mNameOnly, 0, -1);
    return mNot ? !result : result;
}

std::string ZynXMLPathComparator::Dump(int indent, int oneLine)
{
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    if (oneLine)
    {
        const std::string subject =
            mNameOnly ? "Name == >" + mPath.GetLastElement() + "<" : "Path == >" + mPath.GetText() + "<";
        const std::string note =
            mMatchType == FULL_MATCH ? "" : " [" + ZynStringTools::MatchTypeToString(mMatchType) + "]";
        return std::string(mNot ? "!" : "") + "(" + subject + note + ")";
    }
    auto info = [](const std::string& text) { gRoxLumen.InfoMessage(text, "", ZynRoxLumen::MSG_INFO); };
    info(pad + "|-- ZynXMLPathComparator");
    if (mNot)
        info(pad + "NOT");
    if (mNameOnly)
        info(pad + "| Name to compare : >" + mPath.GetLastElement() + "<");
    else
        info(pad + "| Path to compare : >" + mPath.GetText() + "<");
    info(pad + "| Match type      : >" + ZynStringTools::MatchTypeToString(mMatchType) + "<");
    info(pad + "|--");
    return "";
}
