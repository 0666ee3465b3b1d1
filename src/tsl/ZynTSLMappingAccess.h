#pragma once
#include "ZynTSLMapEntity.h"
#include <map>
#include <string>

// Entry types of the mapping configuration's item map.
enum tsl_map_entry_type
{
    PART_INFO = 1,
    FILE_INFO = 2,
    FOLDER_INFO = 3,
    ASSMSTRC_INFO = 4,
    LIFECYCLE_INFO = 5
};

using ZynTSLItemMap = std::map<std::string, ZynTSLMapEntity>;

// What the type registry needs of the TSL mapping configuration. The mapping subsystem sits above the
// entities and registers its access at start-up; until then the item map is empty.
class ZynTSLMappingAccess
{
public:
    virtual const ZynTSLItemMap& GetItemMap() = 0;

    static void Register(ZynTSLMappingAccess* access);
    // The registered item map, or an empty one.
    static const ZynTSLItemMap& ItemMap();
    // The item an access code ("2p", "2p1p", ...) addresses, or null.
    static const ZynTSLMapItem* Find(const ZynTSLMapEntity& entry, const std::string& accessCode);
    // The text without enclosing single quotes.
    static std::string RemoveQuotes(const std::string& text);

protected:
    ~ZynTSLMappingAccess() = default;
};
