#include "AsmNodeSerialize.h"
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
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
    auto number = [&text](const char* name, int64_t value) { text(name, std::to_string(value)); };
    const AsmNode& n = *mNode;
    text("Asm-node-id", n.GetId());
    text("Filename", n.GetFilename());
    text("Localname", n.GetLocalname());
    text("External_name", n.GetExternalName());
    text("External_path", n.GetExternalPath());
    text("External_name_new", n.GetExternalNameNew());
    text("External_path_new", n.GetExternalPathNew());
    text("Product_identifier", n.GetProductIdentifier());
    text("Product_identifier_tessal", n.GetTslProductIdentifier());
    text("Product_label", n.GetProductLabel());
    text("Product_revision", n.GetProductRevision());
    text("Product_definition", n.GetProductDefinition());
    text("Product_description", n.GetProductDescription());
    text("Doc_uuid", n.GetDocUuid());
    number("Is_additional_rep", n.GetIsAdditionalRep());
    number("Create_file", n.GetCreateFile());
    number("Is_external", n.GetIsExternal());
    number("Is_external_imported", n.GetIsExternalImported());
    number("Zyn_is_lu", n.GetIsLU());
    number("Is_vxr", n.GetIsVxr());
    number("Is_suppr", n.GetIsSuppr());
    number("Is_comp", n.GetIsComp());
    number("Is_orig_root", n.GetIsOrigRoot());
    number("Node_classification", n.GetNodeClassification());
    // Node ids may repeat in a structure; the key does not.
    number(KEY, static_cast<int64_t>(n.GetSerial()));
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
    AsmNode& n = *mNode;
    n.SetMetaDataEncoding(meta->GetAttrEncoding("Product_label"));
    auto text = [meta](const char* name) { return meta->GetAttrVal(name); };
    auto number = [meta](const char* name) { return ToInt(meta->GetAttrVal(name)); };
    n.SetId(text("Asm-node-id"));
    n.SetFilename(text("Filename"));
    n.SetLocalname(text("Localname"));
    n.SetExternalName(text("External_name"), 0);
    n.SetExternalPath(text("External_path"), 0);
    n.SetExternalNameNew(text("External_name_new"), 0);
    n.SetExternalPathNew(text("External_path_new"), 0);
    n.SetProductIdentifier(text("Product_identifier"));
    n.SetTslProductIdentifier(text("Product_identifier_tessal"));
    n.SetProductLabel(text("Product_label"));
    n.SetProductRevision(text("Product_revision"));
    n.SetProductDefinition(text("Product_definition"));
    n.SetProductDescription(text("Product_description"));
    n.SetDocUuid(text("Doc_uuid"));
    n.SetIsAdditionalRep(number("Is_additional_rep"));
    n.SetCreateFile(number("Create_file"));
    n.SetIsExternal(number("Is_external"), 0);
    n.SetIsExternalImported(number("Is_external_imported"), 0);
    n.SetIsLU(number("Zyn_is_lu"));
    n.SetIsVxr(number("Is_vxr"));
    n.SetIsSuppr(number("Is_suppr"));
    n.SetIsComp(number("Is_comp"));
    n.SetOrigRoot(number("Is_orig_root"));
    n.SetNodeClassification(number("Node_classification"));
}

void AsmNodeSerialize::SynchToTslEntities()
{
    for (const auto& [kind, slot] : kSlotKinds)
        mNode->SetTslEntity(slot, GetEntity(kind, 1, 0), 0);
}
