#pragma once
#include <list>
#include <memory>
#include <string>

// One item of a mapping configuration entry. An aggregate's items hang in its sub-list, which every copy of
// the item shares; other kinds have none.
struct ZynTSLMapItem
{
    int position = 0;
    int level = 0;
    std::string text;
    std::shared_ptr<std::list<ZynTSLMapItem>> subList;

    bool IsAggregate() const { return subList != nullptr; }
};
