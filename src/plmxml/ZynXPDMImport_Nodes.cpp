/*
 * Builds the nodes and links of the main structure from what the product readers find.
 * GetOrCreateNode gives a file its node and records the file under the current representation
 * instance name, if one is set. When all products are read, CreateDirectLinks joins each remaining
 * geometry node to its product by matching node ids, and uses up the recorded instance names on
 * the way. AddMetaAttributes copies a product's XML children onto a node.
 */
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
#include <algorithm>

namespace
{
// A name from the document becomes a file of the working folder: one plain component, nothing that climbs
// out of the folder or names another one.
bool IsPlainFileName(const std::string& name)
{
    // SafeJoin needs somewhere to put the joined path; only its verdict counts here. Both kinds of
    // slash are refused, so a Windows path does not pass on another platform either.
    std::string joined;
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           ZynFileTools::SafeJoin(".", name, joined);
}

// True means the name was refused and reported. Callers then return nullptr themselves and do not
// count on Abort ending the run.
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

// Returns the node for a file of the product refId, or nullptr when the name is refused. The
// choice of node id depends on mProductType, so the type of the current product has to be set
// before this is called.
AsmNode* ZynXPDMImport::GetOrCreateNode(const std::string& fileName, const std::string& refId,
                                        const std::string& productIdentifier)
{
    if (RefuseFileName(fileName, refId))
        return nullptr;
    AsmStruct& main = *AsmStruct::GetMainStruct();
    const bool geometry =
        mProductType == PRODUCT_STANDARD && ZynStringTools::EndsWith(fileName, "CATPart", true);
    // For a standard product "p5", the file "Bolt.CATPart" gets the id "p5___Bolt.CATPart". That
    // leaves "p5" free for the CATProduct node, and CreateDirectLinks later finds the geometry by
    // the prefix "p5___".
    const std::string nodeId = geometry ? refId + "___" + fileName : refId;
    // Recorded before the lookup below, so that a file whose node exists already still gets its
    // instance name.
    if (mCurrentInstanceName != UNSET)
        mInstanceNames[mCurrentInstanceName] = fileName;
    if (AsmNode* existing = main.GetNodeById(nodeId))
    {
        LazyIndentedDebug(
            [&] {
                return "Node for >" + nodeId + "< already exists, do not recreate. fileName = >" + fileName +
                       "<";
            });
        return existing;
    }
    std::string effectiveName = fileName;
    // The id is new but the file name is taken by another node. Nodes are also looked up by
    // external name, so the node id is worked into the name to tell the two apart.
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
    LazyIndentedDebug(
        [&]
        {
            return "Creating a node for >" + effectiveName + "<, refId = " + refId +
                   (nodeId != refId ? ", nodeId " + nodeId : "");
        });
    auto* node = new AsmNode(effectiveName);
    node->SetId(nodeId);
    node->SetProductIdentifier(productIdentifier);
    // SetGeometryProductIdentifier looks for this marker to decide which nodes take the
    // representation's own identifier, so the text has to match the constant used there.
    if (geometry)
        node->SetMarker("ASM_NODE_XPDM_GEO_NODE_FOR_NON_3DPART", "6219.2");
    node->SetMarker("XPDM productType (#6909)", ProductTypeName(mProductType));
    main.AddNode(node);
    return node;
}

AsmLink* ZynXPDMImport::CreateLink(AsmNode* father, AsmNode* child)
{
    LazyIndentedDebug(
        [&]
        {
            return "Creating a link between father >" + father->GetExternalName() + "< and child >" +
                   child->GetExternalName() + "<";
        });
    return new AsmLink(father, child, 1);
}

void ZynXPDMImport::CreateDirectLinks()
{
    const std::vector<AsmNode*>& nodes = AsmStruct::GetMainStruct()->GetNodes();
    // The geometry nodes by id, with their place in the node list: a product finds the nodes whose id begins
    // with its own in one range of the index instead of a walk over all nodes.
    std::multimap<std::string, size_t> geometryById;
    // CATProduct nodes are left out, as they are the fathers here. The position is kept with the
    // id so that the matches can be put back into node order.
    for (size_t index = 0; index < nodes.size(); ++index)
        if (!AsmStructUtils::NodeIsA(nodes[index], ASMNODE_TYPE_CATPRODUCT))
            geometryById.emplace(nodes[index]->GetId(), index);
    // The index has to be built before the first link is made, since TakeInstanceNames walks all
    // the names whenever it is empty.
    IndexInstanceNames();
    // Links add no nodes, so the list stays as it is while they are made.
    for (AsmNode* product : nodes)
    {
        if (!AsmStructUtils::NodeIsA(product, ASMNODE_TYPE_CATPRODUCT))
            continue;
        const std::string prefix = product->GetId() + "___";
        std::vector<size_t> matches;
        // Ids sharing a prefix stand next to each other in the sorted map, so the walk starts at
        // the first id not below "p5___" and stops at the first one without it. The underscores
        // keep "p50___Nut.CATPart" from matching product "p5".
        for (auto it = geometryById.lower_bound(prefix);
             it != geometryById.end() && ZynStringTools::StartsWith(it->first, prefix); ++it)
            matches.push_back(it->second);
        // In node-list order, as the links were always made.
        std::sort(matches.begin(), matches.end());
        for (size_t index : matches)
            CreateDirectLinks(product, nodes[index]);
    }
    // The index holds iterators into mInstanceNames, so it is dropped once the links are made and
    // cannot go stale when names are added later.
    mInstanceNamesByFile.clear();
}

// Makes one link per instance name recorded for the geometry's file, or a single unnamed one when
// there is none. A file recorded under "R1" and "R2" is thus linked twice to the same product.
void ZynXPDMImport::CreateDirectLinks(AsmNode* product, AsmNode* geometry)
{
    // A geometry node linked already, by its product structure or an earlier product, stays as it is.
    if (geometry->GetNumFatherLinks() != 0)
        return;
    const std::map<std::string, std::string> names = TakeInstanceNames(geometry->GetExternalName());
    if (names.empty())
    {
        LinkInfo("Rep3DAggr", product, geometry);
        (new AsmLink(product, geometry, 1))
            ->SetMarker("ASM_LINK_IGNORE_CONTENTS", "ZynXPDMImport::CreateDirectLinks");
        return;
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

void ZynXPDMImport::IndexInstanceNames()
{
    mInstanceNamesByFile.clear();
    for (auto it = mInstanceNames.begin(); it != mInstanceNames.end(); ++it)
        mInstanceNamesByFile[it->second].push_back(it);
}

// Hands out the instance names recorded for a file and uses them up, so a second call for the same
// file gives an empty map. Only the keys matter to the caller; the value "1" is a filler.
std::map<std::string, std::string> ZynXPDMImport::TakeInstanceNames(const std::string& fileName)
{
    std::map<std::string, std::string> names;
    const auto take = [&](std::map<std::string, std::string>::iterator entry)
    {
        const std::string& instanceName = entry->first;
        gRoxLumen.LazyDebugMessage("",
                                   [&] {
                                       return "Use instance name >" + instanceName +
                                              "< for Rep3DInst-AsmLink pointing to >" + fileName + "<";
                                   });
        // The entry is overwritten and not erased: erasing it would invalidate the iterator the
        // index holds for it.
        entry->second = UNSET;
        names[instanceName] = "1";
    };
    if (mInstanceNamesByFile.empty())
    {
        for (auto it = mInstanceNames.begin(); it != mInstanceNames.end(); ++it)
            if (it->second == fileName)
                take(it);
        return names;
    }
    // The index holds the names in name order; a name taken before no longer records the file.
    const auto found = mInstanceNamesByFile.find(fileName);
    if (found != mInstanceNamesByFile.end())
        for (auto it : found->second)
            if (it->second == fileName)
                take(it);
    return names;
}

// Does nothing for a null node, so callers can pass on a reader's result without testing it first.
// A null product, by contrast, is reported as an internal error.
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
    // Only the value 2 is passed on; any other document encoding counts as 1.
    const int encoding = mDocumentEncoding == 2 ? 2 : 1;
    node->SetMetaDataEncoding(encoding);
    for (const ZynXMLEntity* child : product->GetChildren())
    {
        std::string name;
        std::string value;
        // Origin 1 marks a value taken from an ordinary child element, origin 2 one from a
        // <Property>, whose name is in an attribute and whose value is in a child.
        int origin = 1;
        if (child->GetNameRef() == "Property")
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
        // An attribute that fails validation has not been handed to the node yet, so it must be
        // deleted here.
        if (!attribute->Validate())
        {
            delete attribute;
            continue;
        }
        attribute->SetOrigin(origin);
        // A node can come through here twice, for instance when <FileRef> and <Rep3DAggr> lead to
        // the same one. If the node still holds an earlier attribute of that name, the lookup
        // gives a different pointer and the new object is freed.
        node->AddMetaAttributePerOption(attribute);
        // The node keeps only what it took; anything else is still ours.
        if (node->FindMetaAttribute(name) != attribute)
            delete attribute;
    }
}
