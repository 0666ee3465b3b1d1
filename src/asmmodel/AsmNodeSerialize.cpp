/*
 * Carries a node's fields to and from the attributes of one meta entity, and its TSL entities to
 * and from the entities kept by kind in the base class. For writing, the object is made from a
 * node, and SynchFromNode fills the meta entity before it adds the TSL entities. For reading, it
 * is made from a meta entity, and SynchToNode creates the node and fills it from there. Both
 * directions use the same name tables and kSlotKinds, so a change to a table alters what is
 * written and what is read alike.
 */
#include "AsmNodeSerialize.h"
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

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
    // The values count up from 0 and index kTexts, from ID at 0 to DOC_UUID at 13. A new field
    // needs the same place here, in kTexts and in the values array of SynchFromMetaData, and one
    // more in kMetaFields.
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
// Reading finds a value by its name alone, so a renamed entry no longer finds what was written
// under the old name.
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
    // These index kNumbers in the same way. In the written array the numbers follow the 14 texts,
    // so IS_LU, which is 4 here, stands at 14 + 4 = 18 there.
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
// The field whose encoding is the node's.
const std::string kEncodingField = kTexts[PRODUCT_LABEL];

// The names a node is written by, in the order it writes them: the texts, the numbers and the key.
constexpr std::size_t kKeyAt = std::size(kTexts) + std::size(kNumbers);
const std::array<std::string, kKeyAt + 1>& WrittenNames()
{
    // Built on the first call and shared by all nodes written later, so the names are not made
    // anew for each node. The texts take 0 to 13, the numbers 14 to 23 and the key 24, which is
    // kKeyAt.
    static const std::array<std::string, kKeyAt + 1> names = []
    {
        std::array<std::string, kKeyAt + 1> made;
        std::copy(std::begin(kTexts), std::end(kTexts), made.begin());
        std::copy(std::begin(kNumbers), std::end(kNumbers), made.begin() + std::size(kTexts));
        made[kKeyAt] = AsmNodeSerialize::KEY;
        return made;
    }();
    return names;
}

// An empty text, or one that does not start with a number, gives 0. The number has to fit an int,
// as atoi leaves the result undefined otherwise.
int ToInt(const std::string& text)
{
    return std::atoi(text.c_str());
}
} // namespace

AsmNodeSerialize::AsmNodeSerialize(AsmNode* node) : mNode(node) {}

// mNode stays null here, which is what SynchToNode requires before it makes the node.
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
    // The return above keeps a null node from being dereferenced here, even if Abort comes back.
    SynchFromMetaData();
    AddTslEntitiesFromNode();
}

// Reads mNode without a check of its own, so a direct caller must have made the object from a
// node.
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
    std::array<std::string, kKeyAt + 1> values = {
        n.GetId(), n.GetFilename(), n.GetLocalname(), n.GetExternalName(), n.GetExternalPath(),
        n.GetExternalNameNew(), n.GetExternalPathNew(), n.GetProductIdentifier(), n.GetTslProductIdentifier(),
        n.GetProductLabel(), n.GetProductRevision(), n.GetProductDefinition(), n.GetProductDescription(),
        n.GetDocUuid(), std::to_string(n.GetIsAdditionalRep()), std::to_string(n.GetCreateFile()),
        std::to_string(n.GetIsExternal()), std::to_string(n.GetIsExternalImported()),
        std::to_string(n.GetIsLU()), std::to_string(n.GetIsVxr()), std::to_string(n.GetIsSuppr()),
        std::to_string(n.GetIsComp()), std::to_string(n.GetIsOrigRoot()),
        std::to_string(n.GetNodeClassification()),
        // Node ids may repeat in a structure; the key does not.
        std::to_string(static_cast<int64_t>(n.GetSerial()))};
    // A node whose texts are held in ISO 8859-1 says so, so that they are written in the file's UTF-8.
    SetTexts(*meta, WrittenNames(), values,
             n.GetMetaDataEncoding() == TSL_ENCODING_ISO8859 ? TSL_ENCODING_ISO8859 : TSL_ENCODING_UTF8);
    // Only filled slots get an attribute: its name is the type name of the kind, its value the
    // prefixed id of the entity. An empty slot leaves no trace in the meta entity.
    for (const auto& [kind, slot] : kSlotKinds)
        if (ZynTSLEntity* entity = n.GetTslEntity(slot))
            text(GetEntityTypeName(kind).c_str(), entity->GetPrefixedIdForOutput());
}

void AsmNodeSerialize::AddTslEntitiesFromNode()
{
    // Empty slots are passed on as well, as null.
    for (const auto& [kind, slot] : kSlotKinds)
        AddEntity(mNode->GetTslEntity(slot), kind);
}

// Allowed once per object, and only for one made from a meta entity: a node that is already there
// would be lost. This class does not delete the node it makes; GetNode hands it out.
void AsmNodeSerialize::SynchToNode()
{
    if (mNode)
    {
        gRoxLumen.Abort("Internal error in AsmNodeSerialize::SynchToNode");
        return;
    }
    // The two names are placeholders, replaced by the id and the file name read in
    // SynchToMetaData. They remain if that finds no meta entity.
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
    auto text = [meta](int field) { return meta->GetAttrVal(kTexts[field]); };
    auto number = [meta](int field) { return ToInt(meta->GetAttrVal(kNumbers[field])); };
    AsmNode& n = *mNode;
    // One encoding stands for the whole node and is taken from the Product_label attribute. It is
    // set first, so the node has it before any text is stored.
    n.SetMetaDataEncoding(meta->GetAttrEncoding(kEncodingField));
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
    // Flags and the classification were written with std::to_string and come back through ToInt.
    // The key is not read back here, as it serves to join links to nodes in the file.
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
    // Each slot is set from the first entity of its kind. Slots that are not in kSlotKinds, such
    // as TSL_TO_PRIM_FOLDER, are neither written nor restored.
    for (const auto& [kind, slot] : kSlotKinds)
        mNode->SetTslEntity(slot, GetEntity(kind, 1, 0), 0);
}
