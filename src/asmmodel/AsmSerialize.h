#pragma once
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

class ZynTSLEntity;

// Kinds of the entities that carry one node or link in the internal structure file.
enum asm_ser_ent_type
{
    ASM_SER_ENTITY_TYPE_UNDEF = 0,
    ASM_SER_ENTITY_TYPE_META = 1,
    ASM_SER_ENTITY_TYPE_GENATTR = 2,
    ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY = 3,
    ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY = 4,
    ASM_SER_ENTITY_TYPE_TSL_PRIMFOLDER_ENTITY = 5,
    ASM_SER_ENTITY_TYPE_TSL_SECFOLDER_ENTITY = 6,
    ASM_SER_ENTITY_TYPE_TSL_FILE_ENTITY = 7,
    ASM_SER_ENTITY_TYPE_TSL_V5FILE_ENTITY = 8,
    ASM_SER_ENTITY_TYPE_TSL_ITEMREV_ENTITY = 9,
    ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY = 10
};

// The entities of one serialised node or link, one per kind. The serialiser refers to them; only the meta
// entity it makes for writing is its own.
class AsmSerialize
{
public:
    AsmSerialize();
    virtual ~AsmSerialize();
    AsmSerialize(const AsmSerialize&) = delete;
    AsmSerialize& operator=(const AsmSerialize&) = delete;

    virtual std::string GetAddressString() const;
    virtual void Dump() {}
    virtual void Serialize(std::ostream* out);

    static std::string GetEntityTypeName(int kind);
    void AddEntity(ZynTSLEntity* entity, int kind);
    ZynTSLEntity* GetEntity(int kind, int nodeFlag, int create);
    void DumpEntities();

    // Attribute names of the meta entities.
    static constexpr const char* NODE_TYPE = "Internal_entity_type_asmnode";
    static constexpr const char* LINK_TYPE = "Internal_entity_type_asmlink";

protected:
    // Sets the texts into the meta entity as SetAttrVal(name, value, encoding) would one after the other,
    // taking the values; the encoding is that the texts are held in. The names differ from each other and
    // from the class: set into the meta entity the serialiser has just made, they are set at once.
    void SetTexts(ZynTSLEntity& meta, std::span<const std::string> names, std::span<std::string> values,
                  int encoding);

private:
    // Ordered by the entity's serial number, which stands for its address.
    struct ByEntitySerial
    {
        bool operator()(const ZynTSLEntity* a, const ZynTSLEntity* b) const;
    };
    std::map<ZynTSLEntity*, int, ByEntitySerial> mEntities;
    std::unique_ptr<ZynTSLEntity> mOwnMeta;
    uint64_t mSerial;
};
