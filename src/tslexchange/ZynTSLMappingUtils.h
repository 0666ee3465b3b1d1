#pragma once
#include "ZynTSLMappingAccess.h"
#include <istream>
#include <list>
#include <map>
#include <string>

// The site's mapping configuration file (option RoxLumenMappingCfg), read once per run into an item map
// keyed by the entries' hash values, and the look-ups by access code ("3p2p": item 3, then its item 2).
class ZynTSLMappingUtils
{
public:
    // The entry types are those the TSL type registry knows.
    using EntityType = tsl_map_entry_type;
    using enum tsl_map_entry_type;
    using ItemMap = ZynTSLItemMap;

    ZynTSLMappingUtils() = default;
    virtual ~ZynTSLMappingUtils() = default;

    // Fills the item map from the file named by option RoxLumenMappingCfg.
    static void ScanMappingFile();
    static void RetrieveMappingRevision();
    static int GetMappingRevision();
    // Reads the entries of an open configuration text into the item map.
    static void ScanStream(std::istream& in);
    // False when the entry's items do not scan (a string or a bracket left open): nothing is stored.
    static bool ScanEntityLine(const std::string& entry);
    static bool ScanItems(std::list<ZynTSLMapItem>& items, const std::string& text, int level);

    static bool IsRegisteredEntityType(const std::string& name);
    static int GetEntityType(const std::string& name);
    static std::string GetEntityType(int type);

    // The item map, which does not change after the scan; the TSL type registry walks it.
    static const ItemMap& GetItemMap();
    // Raised by every change of the item map, so that readers can tell their copies are current.
    static unsigned GetMapGeneration();
    static std::string GetTslMapItem(const std::string& hashval, const std::string& accessCode);
    static std::string GetTslMapItem(const std::string& hashval, const std::string& accessCode,
                                     int& isAggregate);
    static std::string GetTslMapItem(const std::list<ZynTSLMapItem>& items, const std::string& accessCode,
                                     int& isAggregate);
    static std::list<std::string> GetTslMapAggrItem(const std::string& hashval,
                                                    const std::string& accessCode);
    static std::string RemoveQuotes(const std::string& text);

    static void DumpItems();
    static void DumpItem(const ZynTSLMapItem& item);

    // Lets the TSL type registry read the item map; called once at start-up.
    static void RegisterWithEntities();

    // Empties the map and brings the revision and the debug flag back to their start. Used only by tests.
    static void ResetForTests();

private:
    static ZynTSLMappingUtils& Instance();
    static bool IsDebugOn();

    ItemMap mItemMap;
    int mRevision = -1;
    unsigned mGeneration = 0;
    int mDebugDecided = 0;
    bool mDebug = false;
};
