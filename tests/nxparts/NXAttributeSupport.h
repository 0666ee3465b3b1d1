#pragma once
#include "ZynEngineServices.h"
#include "ZynNXObjectUtils.h"

#include <map>
#include <string>
#include <vector>

// The statistics a run records, as "value file-name" texts.
class RecordedStats : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string&) override
    {
        records.push_back(std::to_string(value) + " " + file.substr(file.rfind('/') + 1));
    }
    std::vector<std::string> records;
};

// The attributes an NX object carries, by name; categories names the category of each.
inline std::map<std::string, std::string>
AttributesOf(ZYNNXObject* object, std::map<std::string, std::string>* categories = nullptr)
{
    std::map<std::string, std::string> types;
    std::map<std::string, std::string> ownCategories;
    auto attributes = ZynNXObjectUtils::GetProperties(object, types, ownCategories);
    if (categories)
        *categories = ownCategories;
    return attributes;
}
