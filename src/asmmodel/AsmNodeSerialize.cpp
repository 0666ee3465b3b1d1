#include "AsmNodeSerialize.h"
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace
{
// The kinds of the node's TSL entities and the slots they come from, in the order they are written.
const std::pair<int, int> kSlotKinds[] = {
    {ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY, AsmNode::TSL_MASTER},
    {ASM_SER_ENTITY_TYPE_TSL_VERSION_ENTITY, AsmNode::TSL_VERSION},
    {ASM_SER_ENTITY_TYPE_TSL_PRIMFOLDER_ENTITY, AsmNode::TSL_PRIM_FOLDER},
    {ASM_SER_ENTITY_TYPE_TSL_SECFOLDER_ENTITY, AsmNode::TSL_SEC_FOLDER},
    {ASM_SER_ENTITY_TYPE_TSL_FILE_ENTITY, AsmNode::TSL_FILE},
    {ASM_SER_ENTITY_TYPE_TSL_V5FILE_ENTITY, AsmNode::TSL_V5_FILE},
    {ASM_SER_ENTITY_TYPE_TSL_ITEMREV_ENTITY, AsmNode::TSL_ITEMREV}};

// The fields a node writes into its meta entity, its key among them.
constexpr std::size_t kMetaFields = 25;

// The text and number fields a node is read from, in the order they are read.
enum TextField
{
    ID,
    FILENAME,
    LOCALNAME,
    EXTERNAL_NAME,
    EXTERNAL_PATH,
    EXTERNAL_NAME_NEW,
    EXTERNAL_PATH_NEW,
    PRODUCT_IDENTIFIER,
    PRODUCT_IDENTIFIER_TESSAL,
    PRODUCT_LABEL,
    PRODUCT_REVISION,
    PRODUCT_DEFINITION,
    PRODUCT_DESCRIPTION,
    DOC_UUID
};
const char* const kTexts[] = {"Asm-node-id",
                              "Filename",
                              "Localname",
                              "External_name",
                              "External_path",
                              "External_name_new",
                              "External_path_new",
                              "Product_identifier",
                              "Product_identifier_tessal",
                              "Product_label",
                              "Product_revision",
                              "Product_definition",
                              "Product_description",
                              "Doc_uuid"};
enum NumberField
{
    IS_ADDITIONAL_REP,
    CREATE_FILE,
    IS_EXTERNAL,
    IS_EXTERNAL_IMPORTED,
    IS_LU,
    IS_VXR,
    IS_SUPPR,
    IS_COMP,
    IS_ORIG_ROOT,
    NODE_CLASSIFICATION
};
const char* const kNumbers[] = {
    "Is_additional_rep", "Create_file", "Is_external",  "Is_external_imported", "Zyn_is_lu", "Is_vxr",
    "Is_suppr",          "Is_comp",     "Is_orig_root", "Node_classification"};
static_assert(std::size(kTexts) == AsmNodeSerialize::MetaData::kTexts);
static_assert(std::size(kNumbers) == std::tuple_size_v<decltype(AsmNodeSerialize::MetaData::numbers)>);
// The field whose encoding is the node's.
const std::string kEncodingField = kTexts[PRODUCT_LABEL];

// The names a node is written and read by, in the order a node writes them, so that each is found right after
// the one before: the texts, the numbers, the key and the names of the entity kinds.
constexpr std::size_t kKeyAt = std::size(kTexts) + std::size(kNumbers);
constexpr std::size_t kAllNames = kKeyAt + 1 + std::size(kSlotKinds);

int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}
} // namespace

AsmNodeSerialize::AsmNodeSerialize(AsmNode* node) : mNode(node) {}

AsmNodeSerialize::AsmNodeSerialize(ZynTSLEntity* meta)
{
    AddEntity(meta, ASM_SER_ENTITY_TYPE_META);
}

void AsmNodeSerialize::Dump()
{
    const std::string ruler(33, '-');
    gRoxLumen.DebugMessage("", ruler);
    gRoxLumen.DebugMessage("", "Start    dumping AsmNodeSerialize");
    gRoxLumen.DebugMessage("", "Addr        = " + GetAddressString());
    gRoxLumen.DebugMessage("", ruler);
    if (!mNode)
        gRoxLumen.DebugMessage("", "Node        = NULL");
    else if (ZynSystemTools::TestSwitchIsSetTo("LongDumpAsmNodeSerialize"))
        mNode->DumpInfo();
    else
        gRoxLumen.DebugMessage("", "Node        = " + mNode->GetAddressString());
    DumpEntities();
    gRoxLumen.DebugMessage("", "Finished dumping AsmNodeSerialize");
    gRoxLumen.DebugMessage("", ruler);
}

void AsmNodeSerialize::SynchFromNode()
{
    if (!mNode)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchFromNode");
        return;
    }
    SynchFromMetaData();
    AddTslEntitiesFromNode();
}

void AsmNodeSerialize::SynchFromMetaData()
{
    ZynTSLEntity* meta = GetEntity(ASM_SER_ENTITY_TYPE_META, 1, 1);
    if (!meta)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchFromMetaData");
        return;
    }
    meta->SetId(meta->GetAddressAsString(), 0);
    // Room for all of them at once: the class, the node's fields, its key and the names of its entities.
    meta->ReserveAttrs(meta->GetNumAttrs() + kMetaFields + std::size(kSlotKinds));
    auto text = [meta](const char* name, const std::string& value) { meta->SetAttrVal(name, value, 2); };
    const AsmNode& n = *mNode;
    // The texts, the numbers and the key in the order of their names.
    std::array<std::string, kKeyAt + 1> values = {n.GetId(),
                                                  n.GetFilename(),
                                                  n.GetLocalname(),
                                                  n.GetExternalName(),
                                                  n.GetExternalPath(),
                                                  n.GetExternalNameNew(),
                                                  n.GetExternalPathNew(),
                                                  n.GetProductIdentifier(),
                                                  n.GetTslProductIdentifier(),
                                                  n.GetProductLabel(),
                                                  n.GetProductRevision(),
                                                  n.GetProductDefinition(),
                                                  n.GetProductDescription(),
                                                  n.GetDocUuid(),
                                                  std::to_string(n.GetIsAdditionalRep()),
                                                  std::to_string(n.GetCreateFile()),
                                                  std::to_string(n.GetIsExternal()),
                                                  std::to_string(n.GetIsExternalImported()),
                                                  std::to_string(n.GetIsLU()),
                                                  std::to_string(n.GetIsVxr()),
                                                  std::to_string(n.GetIsSuppr()),
                                                  std::to_string(n.GetIsComp()),
                                                  std::to_string(n.GetIsOrigRoot()),
                                                  std::to_string(n.GetNodeClassification()),
                                                  // Node ids may repeat in a structure; the key does not.
                                                  std::to_string(static_cast<int64_t>(n.GetSerial()))};
    SetTexts(*meta, MetaDataNames().first(values.size()), values);
    for (const auto& [kind, slot] : kSlotKinds)
        if (ZynTSLEntity* entity = n.GetTslEntity(slot))
            text(GetEntityTypeName(kind).c_str(), entity->GetPrefixedIdForOutput());
}

void AsmNodeSerialize::AddTslEntitiesFromNode()
{
    for (const auto& [kind, slot] : kSlotKinds)
        AddEntity(mNode->GetTslEntity(slot), kind);
}

void AsmNodeSerialize::SynchToNode()
{
    if (mNode)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchToNode");
        return;
    }
    mNode = new AsmNode("dummy", "dummy");
    SynchToMetaData();
    SynchToTslEntities();
}

void AsmNodeSerialize::SynchToMetaData()
{
    ZynTSLEntity* meta = GetEntity(ASM_SER_ENTITY_TYPE_META, 1, 0);
    if (!meta)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchToMetaData : no meta entity present");
        return;
    }
    SetMetaData(
        meta->GetAttrEncoding(kEncodingField), [meta](int field) { return meta->GetAttrVal(kTexts[field]); },
        [meta](int field) { return ToInt(meta->GetAttrVal(kNumbers[field])); });
}

std::span<const std::string> AsmNodeSerialize::MetaDataNames()
{
    static const std::array<std::string, kAllNames> names = []
    {
        std::array<std::string, kAllNames> made;
        std::copy(std::begin(kTexts), std::end(kTexts), made.begin());
        std::copy(std::begin(kNumbers), std::end(kNumbers), made.begin() + std::size(kTexts));
        made[kKeyAt] = KEY;
        for (std::size_t slot = 0; slot < std::size(kSlotKinds); ++slot)
            made[kKeyAt + 1 + slot] = GetEntityTypeName(kSlotKinds[slot].first);
        return made;
    }();
    return names;
}

bool AsmNodeSerialize::ReadMetaData(const ZynTSLEntity& meta, MetaData& data)
{
    std::array<std::optional<std::string_view>, kAllNames> values;
    if (!FindTexts(meta, MetaDataNames(), values))
        return false;
    if (std::find(values.begin(), values.begin() + kKeyAt, std::nullopt) != values.begin() + kKeyAt)
        return false;
    return ReadMetaData(values, meta.GetAttrEncoding(kEncodingField), data);
}

bool AsmNodeSerialize::ReadMetaData(std::span<const std::optional<std::string_view>> values, int encoding,
                                    MetaData& data)
{
    if (values.size() != kAllNames ||
        std::find(values.begin(), values.begin() + kKeyAt, std::nullopt) != values.begin() + kKeyAt)
        return false;
    data.encoding = encoding;
    // One block for all the texts, each once: a node's names mostly repeat each other.
    std::size_t size = values[kKeyAt] ? values[kKeyAt]->size() : 0;
    for (std::size_t field = 0; field < std::size(kTexts); ++field)
    {
        std::size_t same = 0;
        while (*values[same] != *values[field])
            ++same;
        data.sameAs[field] = static_cast<std::uint8_t>(same);
        size += same == field ? values[field]->size() : 0;
    }
    if (size > std::numeric_limits<std::uint16_t>::max())
        return false;
    data.texts.reserve(size);
    for (std::size_t field = 0; field < std::size(kTexts); ++field)
    {
        if (data.sameAs[field] == field)
            data.texts += *values[field];
        data.ends[field] = static_cast<std::uint16_t>(data.texts.size());
    }
    data.hasKey = values[kKeyAt].has_value();
    if (data.hasKey)
        data.texts += *values[kKeyAt];
    data.ends[std::size(kTexts)] = static_cast<std::uint16_t>(data.texts.size());
    for (std::size_t field = 0; field < std::size(kNumbers); ++field)
        data.numbers[field] = ToInt(std::string(*values[std::size(kTexts) + field]));
    // The kinds in the order the reader attaches them.
    for (int kind = ASM_SER_ENTITY_TYPE_TSL_MASTER_ENTITY; kind <= ASM_SER_ENTITY_TYPE_TSL_ITEMREV_ENTITY;
         ++kind)
        for (std::size_t slot = 0; slot < std::size(kSlotKinds); ++slot)
            if (kSlotKinds[slot].first == kind && values[kKeyAt + 1 + slot])
                data.named.emplace_back(kind, *values[kKeyAt + 1 + slot]);
    return true;
}

void AsmNodeSerialize::SynchToNode(const MetaData& data)
{
    if (mNode)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchToNode");
        return;
    }
    mNode = new AsmNode("dummy", "dummy");
    SetMetaData(
        data.encoding, [&data](int field) { return std::string(data.Text(static_cast<std::size_t>(field))); },
        [&data](int field) { return data.numbers[field]; });
    SynchToTslEntities();
}

template <typename Text, typename Number>
void AsmNodeSerialize::SetMetaData(int encoding, Text&& text, Number&& number)
{
    AsmNode& n = *mNode;
    n.SetMetaDataEncoding(encoding);
    n.SetId(text(ID));
    n.SetFilename(text(FILENAME));
    n.SetLocalname(text(LOCALNAME));
    n.SetExternalName(text(EXTERNAL_NAME), 0);
    n.SetExternalPath(text(EXTERNAL_PATH), 0);
    n.SetExternalNameNew(text(EXTERNAL_NAME_NEW), 0);
    n.SetExternalPathNew(text(EXTERNAL_PATH_NEW), 0);
    n.SetProductIdentifier(text(PRODUCT_IDENTIFIER));
    n.SetTslProductIdentifier(text(PRODUCT_IDENTIFIER_TESSAL));
    n.SetProductLabel(text(PRODUCT_LABEL));
    n.SetProductRevision(text(PRODUCT_REVISION));
    n.SetProductDefinition(text(PRODUCT_DEFINITION));
    n.SetProductDescription(text(PRODUCT_DESCRIPTION));
    n.SetDocUuid(text(DOC_UUID));
    n.SetIsAdditionalRep(number(IS_ADDITIONAL_REP));
    n.SetCreateFile(number(CREATE_FILE));
    n.SetIsExternal(number(IS_EXTERNAL), 0);
    n.SetIsExternalImported(number(IS_EXTERNAL_IMPORTED), 0);
    n.SetIsLU(number(IS_LU));
    n.SetIsVxr(number(IS_VXR));
    n.SetIsSuppr(number(IS_SUPPR));
    n.SetIsComp(number(IS_COMP));
    n.SetOrigRoot(number(IS_ORIG_ROOT));
    n.SetNodeClassification(number(NODE_CLASSIFICATION));
}

void AsmNodeSerialize::SynchToTslEntities()
{
    for (const auto& [kind, slot] : kSlotKinds)
        mNode->SetTslEntity(slot, GetEntity(kind, 1, 0), 0);
}
