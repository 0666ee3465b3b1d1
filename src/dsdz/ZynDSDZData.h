#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZynTSLEntity;
class ZynDSDZData;

// The kind of a feature assignment.
enum ZYN_DSDZDATATYPE : int32_t
{
    ZYN_DSDZDATATYPE_UNDEFINED = 0,
    ZYN_DSDZDATATYPE_DS = 1,
    ZYN_DSDZDATATYPE_DZ = 2
};

// Orders items by their creation number, so that walking a data map gives the same order in every run
// (item addresses differ from run to run). Null comes first.
struct ZynDSDZDataCreationOrder
{
    bool operator()(const ZynDSDZData* a, const ZynDSDZData* b) const;
};

// A set of items (every value is 1), in creation order.
using ZynDSDZDataMap = std::map<ZynDSDZData*, int, ZynDSDZDataCreationOrder>;

// One DS (safety) or DZ (certification) feature assignment of a part: the feature node entity and the
// relation entity from the feature to the part version. The item owns neither entity.
class ZynDSDZData
{
public:
    // Aborts for a null node entity or one of another class than "j0DSFetr" or "j0DZFetr".
    ZynDSDZData(ZynTSLEntity* nodeEntity, ZynTSLEntity* relEntity);
    // A copy is a new item: it gets its own creation number.
    ZynDSDZData(const ZynDSDZData& other);
    ZynDSDZData& operator=(const ZynDSDZData& other);
    ~ZynDSDZData();

    ZYN_DSDZDATATYPE GetType() const { return mType; }
    void SetType(ZYN_DSDZDATATYPE type) { mType = type; }
    std::string GetTypeAsString() const { return GetTypeAsString(mType); }
    static std::string GetTypeAsString(ZYN_DSDZDATATYPE type);

    std::string GetOwningPartNumber() const { return mOwningPartNumber; }
    void SetOwningPartNumber(const std::string& partNumber) { mOwningPartNumber = partNumber; }

    ZynTSLEntity* GetTSLNodeEntity() const { return mpTSLNodeEntity; }
    ZynTSLEntity* GetTSLRelEntity() const { return mpTSLRelEntity; }
    void SetTSLRelEntity(ZynTSLEntity* entity) { mpTSLRelEntity = entity; }

    int IsVisited() const { return mIsVisited; }
    void SetIsVisited() { mIsVisited = 1; }
    void ReSetIsVisited() { mIsVisited = 0; }

    // Computed once from the type and the feature id and number; cached while it is not 0.
    uint32_t GetOrdinalNumber();
    // True when the other item has the smaller ordinal number (the order the sorted lists need).
    bool operator<(ZynDSDZData& other);

    std::string GetPrefixedTSLNodeId() const;
    // The feature id, and " - " + feature name when there is one: names the assignment in messages.
    std::string GetCharacteristicId() const;

    bool Equals(const ZynDSDZData* other) const;
    static bool Equals(const ZynDSDZDataMap& first, const ZynDSDZDataMap& second);
    static bool Equals(const std::vector<ZynDSDZData*>& first, const std::vector<ZynDSDZData*>& second);

    // Ends the run (code 291) when an entity is missing.
    void Validate() const;

    void Dump(int indent) const;
    static void Dump(int indent, const ZynDSDZDataMap& map);

    // The number that orders items in data maps: unique per item, rising in creation order.
    uint64_t GetCreationNumber() const { return mCreationNumber; }

    // The detailed log of the DS/DZ classes: test switch "ZynDSDZ" or group switch "ZYNROXLDEBUG".
    static bool IsDebug();
    // Forgets the debug flag so that the next use reads the switches again; used only by tests.
    static void ResetForTests();

protected:
    void SetTypeFromTSLEntity();

private:
    ZynDSDZData();
    void Init();
    // Aborts the run, unless an abort switch lets it go on.
    void InternalError(const char* operation, int line, const std::string& detail) const;

    ZYN_DSDZDATATYPE mType = ZYN_DSDZDATATYPE_UNDEFINED;
    std::string mOwningPartNumber;
    uint32_t mOrdinalNumber = 0;
    ZynTSLEntity* mpTSLNodeEntity = nullptr;
    ZynTSLEntity* mpTSLRelEntity = nullptr;
    int32_t mIsVisited = 0;
    uint64_t mCreationNumber = 0;
};
