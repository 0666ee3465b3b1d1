#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMetaAttribute.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"

namespace
{
// A name from the document becomes a file of the working folder: one plain component, nothing that climbs
// out of the folder or names another one.
bool IsPlainFileName(const std::string& name)
{
    std::string joined;
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           ZynFileTools::SafeJoin(".", name, joined);
}

bool RefuseFileName(const std::string& name, const std::string& refId)
{
    if (IsPlainFileName(name))
        return false;
    gRoxLumen.Abort("XPDM input error: the file name >" + name + "< of <Product> >" + refId +
                        "< is not a plain file name",
                    1);
    return true;
}

void LinkInfo(const char* kind, const AsmNode* product, const AsmNode* geometry)
{
    gRoxLumen.InfoMessage(std::string("Creating a 'direct' ") + kind + " link between >" +
                          product->GetExternalName() + "<  (id = " + product->GetId() + ") and >" +
                          geometry->GetExternalName() + "< (id = " + geometry->GetId() + ")");
}
} // namespace

AsmNode* ZynXPDMImport::GetOrCreateNode(const std::string& fileName, const std::string& refId,
                                        const std::string& productIdentifier)
{
    if (RefuseFileName(fileName, refId))
        return nullptr;
    AsmStruct& main = *AsmStruct::GetMainStruct();
    const bool geometry =
        mProductType == PRODUCT_STANDARD && ZynStringTools::EndsWith(fileName, "CATPart", true);
    const std::string nodeId = geometry ? refId + "___" + fileName : refId;
    if (mCurrentInstanceName != UNSET)
        mInstanceNames[mCurrentInstanceName] = fileName;
    if (AsmNode* existing = main.GetNodeById(nodeId))
    {
        IndentedDebug("Node for >" + nodeId + "< already exists, do not recreate. fileName = >" + fileName +
                      "<");
        return existing;
    }
    std::string effectiveName = fileName;
    if (main.GetNodeByExtName(fileName, 0, 0))
    {
        effectiveName = ZynFileTools::AppendToBaseName(fileName, "___" + nodeId);
        // The node id holds the product's id, which must not turn the name into a path either.
        if (RefuseFileName(effectiveName, refId))
            return nullptr;
        gRoxLumen.Message(
            "Node for >" + nodeId + "< does NOT YET exist, but node for >" + fileName + "< already exists",
            "Using effective file name >" + effectiveName + "< instead (but keeping the product identifier)",
            ZynRoxLumen::MSG_WARNING);
    }
    IndentedDebug("Creating a node for >" + effectiveName + "<, refId = " + refId +
                  (nodeId != refId ? ", nodeId " + nodeId : ""));
    auto* node = new AsmNode(effectiveName);
    node->SetId(nodeId);
    node->SetProductIdentifier(productIdentifier);
    if (geometry)
        node->SetMarker("ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART", "6219.2");
    node->SetMarker("XPDM productType (#6909)", ProductTypeName(mProductType));
    main.AddNode(node);
    return node;
}

AsmLink* ZynXPDMImport::CreateLink(AsmNode* father, AsmNode* child)
{
    IndentedDebug("Creating a link between father >" + father->GetExternalName() + "< and child >" +
                  child->GetExternalName() + "<");
    return new AsmLink(father, child, 1);
}

void ZynXPDMImport::CreateDirectLinks()
{
    const std::vector<AsmNode*>& nodes = AsmStruct::GetMainStruct()->GetNodes();
    // Links add no nodes, so the list stays as it is while they are made.
    for (AsmNode* product : nodes)
    {
        if (!AsmStructUtils::NodeIsA(product, ASMNODE_TYPE_CATPRODUCT))
            continue;
        const std::string prefix = product->GetId() + "___";
        for (AsmNode* geometry : nodes)
        {
            if (AsmStructUtils::NodeIsA(geometry, ASMNODE_TYPE_CATPRODUCT) ||
                !ZynStringTools::StartsWith(geometry->GetId(), prefix) || geometry->GetNumFatherLinks() != 0)
                continue;
            const std::map<std::string, std::string> names = TakeInstanceNames(geometry->GetExternalName());
            if (names.empty())
            {
                LinkInfo("Rep3DAggr", product, geometry);
                (new AsmLink(product, geometry, 1))
                    ->SetMarker("ASM_LINK_IGNORE_CONTENTS", "ZynXPDMImport::CreateDirectLinks");
                continue;
            }
            for (const auto& entry : names)
            {
                LinkInfo("Rep3DInst", product, geometry);
                auto* link = new AsmLink(product, geometry, 1);
                link->SetMarker("ASM_LINK_IGNORE_CONTENTS", "ZynXPDMImport::CreateDirectLinks");
                gRoxLumen.InfoMessage("Setting link instance name >" + entry.first + "<");
                link->SetExtInstanceName(entry.first);
            }
        }
    }
}

std::map<std::string, std::string> ZynXPDMImport::TakeInstanceNames(const std::string& fileName)
{
    std::map<std::string, std::string> names;
    for (auto& [instanceName, recordedFile] : mInstanceNames)
    {
        if (recordedFile != fileName)
            continue;
        gRoxLumen.DebugMessage("", "Use instance name >" + instanceName +
                                       "< for Rep3DInst-AsmLink pointing to >" + fileName + "<");
        recordedFile = UNSET;
        names[instanceName] = "1";
    }
    return names;
}

void ZynXPDMImport::AddMetaAttributes(AsmNode* node, ZynXMLEntity* product)
{
    if (!node)
        return;
    if (!product)
    {
        InternalError("ZynXPDMImport::AddMetaAttributes", __LINE__,
                      "NULL XML <product> entity in ZynXPDMImport::AddMetaAttributes");
        return;
    }
    const int encoding = mDocumentEncoding == 2 ? 2 : 1;
    node->SetMetaDataEncoding(encoding);
    for (const ZynXMLEntity* child : product->GetChildren())
    {
        std::string name;
        std::string value;
        int origin = 1;
        if (child->GetName() == "Property")
        {
            if (!child->HasAttr("name"))
            {
                gRoxLumen.Message("<Property> without 'name':", "", ZynRoxLumen::MSG_WARNING);
                child->Dump(0, 1);
                continue;
            }
            name = child->GetAttrValOrEmpty("name");
            value = child->GetChildValue("Value", 1);
            origin = 2;
        }
        else
        {
            name = child->GetName();
            value = child->GetAttrValOrEmpty(ZynXMLEntity::CDATA);
        }
        if (name.empty())
            continue;
        auto* attribute =
            new ZynMetaAttribute(name, value, encoding, ZYN_VALUE_TYPE_STRING, ZYN_META_TYPE_UNDEFINED);
        if (!attribute->Validate())
        {
            delete attribute;
            continue;
        }
        attribute->SetOrigin(origin);
        node->AddMetaAttributePerOption(attribute);
        // The node keeps only what it took; anything else is still ours.
        if (node->FindMetaAttribute(name) != attribute)
            delete attribute;
    }
}
