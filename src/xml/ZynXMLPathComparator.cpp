/*
 * Decides whether an entity's chain of names, from its root down, matches a path. The path is
 * split once into mElements, and IsFullMatch then compares these with the names found by walking
 * up through the fathers. Only the name-only mode and names that hold a "/" need the entity's path
 * as a text. The inherited mNot flag turns the result round at the very end.
 */
#include "ZynXMLPathComparator.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include <algorithm>
#include <cctype>

// Returns null for a bad object when the abort comes back, so callers must test the result. The
// operation text names the caller in the error message.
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
    mPath.GetElements(mElements);
}

void ZynXMLPathComparator::SetPath(const std::string& path)
{
    // mElements is the split form of mPath, so both have to change together.
    mPath = ZynPath(path);
    mElements.clear();
    mPath.GetElements(mElements);
}

namespace
{
bool HoldsDelimiter(const std::string& name)
{
    return std::find(name.begin(), name.end(), '/') != name.end();
}

bool IsWholeNameMatch(int matchType)
{
    return matchType == FULL_MATCH || matchType == FULL_MATCH_NON_CASE_SENSITIVE;
}

} // namespace

// Any match type other than FULL_MATCH is treated as ignoring case, so callers must pass only the
// two whole-name types.
bool ZynXMLPathComparator::SameName(const std::string& element, const std::string& name, int matchType)
{
    if (matchType == FULL_MATCH)
        return element == name;
    // The sizes are compared first because std::equal takes its length from element alone and
    // would read past the end of a shorter name.
    return element.size() == name.size() &&
           std::equal(element.begin(), element.end(), name.begin(),
                      [](char a, char b) {
                          // toupper is undefined for negative values, which a plain char above
                          // 0x7F can have.
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

// A query tests every entity of a document, so the entity's path is not made as a text. A name holding the
// path delimiter (possible only in entities that mirror other objects) takes the path text's way.
bool ZynXMLPathComparator::MatchesAncestry(const ZynXMLEntity* entity) const
{
    const bool wholeNames = IsWholeNameMatch(mMatchType);
    // Most entities of a query differ in their own name, the last element of either path: with whole-name
    // matching that settles it before the walk up.
    const std::string& own = entity->GetNameRef();
    // For the path a/b/c an entity named d is refused here at once. Empty names and names with a
    // "/" are let through, because for them the last path element need not be the entity's own
    // name.
    if (wholeNames && !own.empty() && (mElements.empty() || !SameName(mElements.back(), own, mMatchType)) &&
        !HoldsDelimiter(own))
        return false;
    size_t depth = 0;
    for (const ZynXMLEntity* level = entity; level; level = level->GetFather())
    {
        // One such name anywhere up the chain makes levels and path elements differ in number, so
        // the comparison falls back to the full text.
        if (HoldsDelimiter(level->GetNameRef()))
            return mPath.Matches(entity->GetPath(), mMatchType, false, 0, -1);
        ++depth;
    }
    // Also ensures that the second walk, which takes one element per level, never runs below index
    // 0.
    if (depth != mElements.size())
        return false;
    for (const ZynXMLEntity* level = entity; level; level = level->GetFather())
    {
        // Walks the elements backwards: at depth 3 the entity itself meets element 2, its father
        // element 1 and the root element 0.
        const std::string& element = mElements[--depth];
        const std::string& name = level->GetNameRef();
        if (!(wholeNames ? SameName(element, name, mMatchType)
                         : ZynStringTools::Matches(element, name, mMatchType)))
            return false;
    }
    return true;
}

bool ZynXMLPathComparator::IsFullMatch(ZynComparable* object)
{
    ZynXMLEntity* entity = ZynXMLComparedEntity(object, "ZynXMLPathComparator::IsFullMatch");
    // A null or foreign object is refused even under mNot.
    if (!entity)
        return false;
    const bool result =
        mNameOnly ? mPath.Matches(entity->GetPath(), mMatchType, true, 0, -1) : MatchesAncestry(entity);
    return mNot ? !result : result;
}

// With oneLine the description is returned, for example !(Name == >x<) for a negated full match;
// otherwise it is logged line by line and the returned string is empty.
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
