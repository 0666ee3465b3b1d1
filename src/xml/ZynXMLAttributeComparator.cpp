/*
 * Tests an XML entity against a list of attribute conditions and renders that list as text. The
 * conditions gathered by AddCondition are joined by AND, and a single attribute has to pass both
 * the name and the value test of a condition. The inherited mNot flag reverses the outcome of the
 * whole list and shows in both layouts of Dump.
 */
#include "ZynXMLAttributeComparator.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include "ZynXMLPathComparator.h"

namespace
{
// With attributes a="1" and b="2", a condition a="2" is not met: the name and the value would come
// from different attributes.
bool IsMet(const ZynAttrMatch& condition, const ZynXMLEntity::AttrVector& attributes)
{
    for (const ZynXMLEntity::Attr& attribute : attributes)
        if (ZynStringTools::Matches(*attribute.name, condition.attrName, condition.nameMatchType) &&
            ZynStringTools::Matches(attribute.value, condition.attrVal, condition.valMatchType))
            return true;
    return false;
}
} // namespace

ZynXMLAttributeComparator::ZynXMLAttributeComparator(const std::string& name, const std::string& value,
                                                     int nameMatchType, int valueMatchType)
{
    AddCondition(name, value, nameMatchType, valueMatchType);
}

void ZynXMLAttributeComparator::AddCondition(const std::string& name, const std::string& value,
                                             int nameMatchType, int valueMatchType)
{
    ZynAttrMatch condition;
    condition.Set(name, value, nameMatchType, valueMatchType);
    mConditions.push_back(condition);
}

bool ZynXMLAttributeComparator::IsFullMatch(ZynComparable* object)
{
    ZynXMLEntity* entity = ZynXMLComparedEntity(object, "ZynXMLAttributeComparator::IsFullMatch");
    // This return comes before mNot is applied, so a negated comparator does not accept an object
    // that yields no entity either.
    if (!entity)
        return false;
    bool result = true;
    // Stops at the first unmet condition. An empty list leaves result true, which mNot then turns
    // into false.
    for (auto it = mConditions.begin(); result && it != mConditions.end(); ++it)
        result = IsMet(*it, entity->AttrList());
    return mNot ? !result : result;
}

std::string ZynXMLAttributeComparator::Dump(int indent, int oneLine)
{
    if (oneLine)
    {
        std::string text = mNot ? "!" : "";
        // The leading "!" stands for the negation of the whole chain, not of its first condition
        // alone.
        for (size_t i = 0; i < mConditions.size(); ++i)
            text += (i ? " && " : "") + ZynStringTools::AttrMatchToString(mConditions[i], "", 0, 1);
        return text;
    }
    // A negative indent becomes 0, since the cast to size_t would turn it into a huge length.
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    auto info = [](const std::string& text) { gRoxLumen.InfoMessage(text, "", ZynRoxLumen::MSG_INFO); };
    info(pad + "|-- ZynXMLAttributeComparator");
    if (mNot)
        info(pad + "| NOT");
    for (size_t i = 0; i < mConditions.size(); ++i)
    {
        if (i)
            info(pad + "| AND");
        ZynStringTools::AttrMatchToString(mConditions[i], "| ", indent, 0);
    }
    info(pad + "|--");
    return "";
}
