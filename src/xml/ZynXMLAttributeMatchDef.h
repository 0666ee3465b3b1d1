#pragma once
#include <map>
#include <string>

class ZynComparatorBag;
class ZynXMLEntity;
class ZynXMLFileGeneric;

// Turns an attribute-match definition document (groups of attribute tests joined by AND or OR, optionally
// negated) into a comparator bag of attribute comparators. Grammar violations end the run.
class ZynXMLAttributeMatchDef
{
public:
    explicit ZynXMLAttributeMatchDef(ZynXMLFileGeneric* store) : mpXmlResult(store) {}
    ZynXMLAttributeMatchDef() = default;

    // A new tree for the store's one root element, owned by the caller.
    ZynComparatorBag* GetComparatorBag();
    // The names of every attribute a leaf tests, each mapped to "1".
    std::map<std::string, std::string> GetAttrNames() const { return mAttrNames; }

    static void Validate(ZynXMLEntity* element);
    ZynComparatorBag* GetBagForEntity(ZynXMLEntity* element, int op, int nameCase, int valueCase);
    ZynComparatorBag* GetBagForAttributeMatch(ZynXMLEntity* match, int nameCase, int valueCase);
    ZynComparatorBag* GetBagForValue(const std::string& name, ZynXMLEntity* element, int nameCase,
                                     int valueCase);
    // 1 case-sensitive ("true"), 2 not ("false"), the inherited value otherwise.
    static int GetCaseSensitivity(ZynXMLEntity* element, const std::string& attribute, int inherited);

    // The class's detailed-log flag is decided once per process; makes it decide again. Used only by tests.
    static void ResetDebugFlagForTests();

private:
    ZynXMLFileGeneric* mpXmlResult = nullptr;
    std::map<std::string, std::string> mAttrNames;
};
