/*
 * Keeps the entities of one serialised node or link in a map from entity to kind, and writes or
 * dumps them in the map's order. Readers and writers fill it through AddEntity, or let GetEntity
 * make the meta entity when none of that kind is listed; SetTexts then fills the meta entity and
 * Serialize puts the listed entities out. Listed entities are used by pointer at that point, so
 * those added from outside must still be alive then.
 */
#include "AsmSerialize.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>

namespace
{
uint64_t sNextSerializerSerial = 1;
}

// Compares address texts and not pointers, so the order of the output does not hang on where the
// heap placed the entities. Two entities with equal texts would count as one key.
bool AsmSerialize::ByEntitySerial::operator()(const ZynTSLEntity* a, const ZynTSLEntity* b) const
{
    return a->GetAddressAsString() < b->GetAddressAsString();
}

AsmSerialize::AsmSerialize() : mSerial(sNextSerializerSerial++) {}

// Defined here, where ZynTSLEntity is a complete type: the unique_ptr to the meta entity needs
// that to delete it.
AsmSerialize::~AsmSerialize() = default;

std::string AsmSerialize::GetAddressString() const
{
    return "S" + std::string(ZynSystemTools::UItoa(mSerial));
}

std::string AsmSerialize::GetEntityTypeName(int kind)
{
    // Indexed by asm_ser_ent_type, so the order must follow the enum, and the bound 10 below its
    // last value.
    static const char* names[] = {"ASM_SER_ENTITY_TYPE_UNDEF",
                                  "ASM_SER_ENTITY_TYPE_META",
                                  "ASM_SER_ENTITY_TYPE_GENATTR",
                                  "ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_PRIMFOLDER_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_SECFOLDER_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_FILE_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_V5FILE_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_ITEMREV_ENTITY",
                                  "ASM_SER_ENTITY_TYPE_TSL_REL_ENTITY"};
    return kind >= 0 && kind <= 10 ? names[kind] : "<unknown asm_ser_ent_type>";
}

void AsmSerialize::AddEntity(ZynTSLEntity* entity, int kind)
{
    if (!entity)
        return;
    // The map is keyed by entity, so a kind is found only by walking it. The first entity of a
    // kind stays; a later one is refused with a warning.
    for (const auto& entry : mEntities)
        if (entry.second == kind)
        {
            gRoxLumen.SevereWarning("AsmSerialize::AddEntity - Entity of type >" + GetEntityTypeName(kind) +
                                    "< already exists");
            return;
        }
    mEntities.emplace(entity, kind);
}

ZynTSLEntity* AsmSerialize::GetEntity(int kind, int nodeFlag, int create)
{
    ZynTSLEntity* found = nullptr;
    for (const auto& [entity, entryKind] : mEntities)
        if (entryKind == kind)
        {
            if (found)
            {
                DumpEntities();
                gRoxLumen.Abort("Found two serialize entities of type >" + GetEntityTypeName(kind) +
                                "< within above AsmSerialize");
            }
            found = entity;
        }
    // With create 0 a missing kind gives null, which the caller must expect.
    if (found || !create)
        return found;
    // The meta entity made for writing is the serialiser's own; it goes with the serialiser.
    mOwnMeta = std::make_unique<ZynTSLEntity>(nodeFlag ? NODE_TYPE : LINK_TYPE, TSL_ENTITY_SOURCE_INTERNAL);
    mEntities.emplace(mOwnMeta.get(), kind);
    return mOwnMeta.get();
}

void AsmSerialize::SetTexts(ZynTSLEntity& meta, std::span<const std::string> names,
                            std::span<std::string> values, int encoding)
{
    // The made meta entity holds only its class; traced, each value is set on its own.
    if (&meta != mOwnMeta.get() || meta.GetNumAttrs() != 1 || meta.GetDebugLevel() != 0)
    {
        // Stops at the shorter list: of three names with two values, the third name is not set.
        for (std::size_t n = 0; n < std::min(names.size(), values.size()); ++n)
            meta.SetAttrVal(names[n], values[n], encoding);
        return;
    }
    meta.SetAttrVals(names, values);
    for (const std::string& name : names)
        meta.SetAttrEncoding(name, encoding);
}

void AsmSerialize::Serialize(std::ostream* out)
{
    if (!out)
    {
        gRoxLumen.Abort("Internal error in AsmSerialize::Serialize");
        return;
    }
    for (const auto& entry : mEntities)
        entry.first->Serialize(*out);
}

void AsmSerialize::DumpEntities()
{
    int number = 0;
    for (const auto& [entity, kind] : mEntities)
    {
        gRoxLumen.DebugMessage("", "[" + std::to_string(number++) + "] Base entity of type >" +
                                       GetEntityTypeName(kind) + "< :");
        entity->Dump();
    }
}
