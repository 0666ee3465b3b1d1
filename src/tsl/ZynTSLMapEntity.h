#pragma once
#include "ZynTSLMapItem.h"
#include <list>

// One entry of the mapping configuration file: its entity type number and its items in file order.
struct ZynTSLMapEntity
{
    int type = 0;
    std::list<ZynTSLMapItem> items;
};
