#pragma once
#include <string>

// An attribute-name pattern and an attribute-value pattern, each with its match type.
class ZynAttrMatch
{
public:
    void Set(const std::string& name, const std::string& value, int nameType, int valueType)
    {
        attrName = name;
        attrVal = value;
        nameMatchType = nameType;
        valMatchType = valueType;
    }
    void Clear() { Set("", "", 0, 0); }

    std::string attrName;
    std::string attrVal;
    int nameMatchType = 0;
    int valMatchType = 0;
};
