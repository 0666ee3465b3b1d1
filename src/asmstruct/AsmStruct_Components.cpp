#include "AsmFolderListings.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
const char* const kModule = "AsmStruct::ScanForRoxLumenComponents";
constexpr int kStatsFileExists = 0;
constexpr int kStatsFileExistsNot = 1;
constexpr int kSubProcModeDrawingRename = 12;

void TraceDump(AsmStruct& structure, bool trace, const std::string& module, const std::string& text)
{
    if (!trace)
        return;
    gRoxLumen.DebugMessage(module, text);
    structure.Dump(1);
}

// Compared as views, the lengths first: a name of another length is not read.
bool IsNoFileName(const std::string& name)
{
    return std::string_view(name) == "/NULL" || name.empty();
}

// Leaves are files of their own. The suffixes are compared in exact letter case.
void MarkLeafPhysical(AsmNode* node)
{
    const std::string_view name = node->ExternalName();
    for (const std::string_view suffix : {"CATPart", "cgr", "vrml", "model", "CATDrawing"})
        if (name.ends_with(suffix))
        {
            node->SetIsComp(0);
            break;
        }
}

void MarkLeavesPhysical(const std::vector<AsmNode*>& nodes)
{
    for (AsmNode* node : nodes)
        MarkLeafPhysical(node);
}

// A product without a file of its own that will not be provided otherwise.
bool IsMissingProduct(AsmNode* node, bool switched)
{
    const std::string& name = switched ? node->ExternalNameNew() : node->ExternalName();
    // The path is built only for a product.
    if (!ZynStringTools::EndsWith(name, "CATProduct") ||
        ZynFileTools::Exists(switched ? node->GetExternalFullPathNew() : node->GetExternalFullPath()) ||
        node->GetIsLU() != 0)
        return false;
    if (AsmSubAssAccess::Get().GetSubProcMode() == kSubProcModeDrawingRename)
    {
        const std::string delimiter = ZynSystemTools::PathDelimStr();
        const std::string kept =
            ZynSystemTools::GetUniquePath(ZynSystemTools::GetUniquePath(node->GetExternalPath()) + delimiter +
                                          "tmp_keep_for_drawing_sendto_" + "1" + delimiter + name);
        const bool exists = ZynFileTools::Exists(kept) != 0;
        gRoxLumen.DebugMessage(kModule, "To be restored file >" + kept +
                                            (exists ? "< does exist" : "< does NOT exist"));
        if (exists)
            return false;
    }
    return !(node->GetTslFileEntity() &&
             node->GetTslFileEntityOptAttr("J0largecomment") == "TO BE CREATED; INVALID DUMMY.");
}

void MakeMissingProductsComponents(const std::vector<AsmNode*>& nodes)
{
    const bool switched = ZynOptionList::Bool("RoxLumenSwitchExtNames");
    for (AsmNode* node : nodes)
    {
        if (!node || !IsMissingProduct(node, switched))
            continue;
        if (ZynSystemTools::TestSwitchIsSetTo("NeverUseComponents"))
        {
            AsmSubAssAccess::Get().MakePhysical(node);
            AsmSubAssAccess::Get().RetrieveDummyProduct(node);
            continue;
        }
        const bool mainProcess = ZynOptionList::Int("RoxLumenSubProcLevel") < 1;
        gRoxLumen.Message("Did not find >" + ZynSystemTools::GetUniquePath(node->GetExternalFullPath()) + "<",
                          "Create a component for SNR >" + node->GetProductIdentifier() + "<",
                          mainProcess ? ZynRoxLumen::MSG_WARNING : ZynRoxLumen::MSG_INFO);
        node->SetIsComp(1);
    }
}

void DecideNodesWithoutFile(const std::vector<AsmNode*>& nodes, int custMode)
{
    const bool createProducts = ZynOptionList::Bool("RoxLumenCreateProducts");
    for (AsmNode* node : nodes)
    {
        if (!node)
            continue;
        const std::string& name = node->ExternalName();
        if (custMode == 1 && !createProducts && IsNoFileName(name))
        {
            gFileLog << ZynLog::Always
                     << "@@ WARNING : node has no extref and will be considered a component:" << std::endl
                     << "@@ WARNING : " << node->GetFilename() << std::endl;
            node->SetIsComp(1);
        }
        if (custMode != 2)
            continue;
        if (createProducts)
            node->SetIsComp(0);
        else if ((IsNoFileName(name) || ZynStringTools::EndsWith(name, "CATProduct")) &&
                 !ZynFileTools::Exists(node->GetExternalFullPath()))
            node->SetIsComp(1);
    }
}

// Customer mode 1: the three decisions above, each in its turn over the nodes, but from one read of the
// names. The walk marks the leaves and picks the few nodes the other two may change: a product name for the
// missing products; a missing name, or a product the first step handled, for the nodes without a file. Both
// steps then run on their picks in list order, as they would on every node, since they pass over the others.
void DecideComponentsInOneWalk(const std::vector<AsmNode*>& nodes, bool missingProducts)
{
    const bool switched = ZynOptionList::Bool("RoxLumenSwitchExtNames");
    const bool noFileTaken = !ZynOptionList::Bool("RoxLumenCreateProducts");
    std::vector<AsmNode*> products;
    std::vector<AsmNode*> withoutFile;
    for (size_t at = 0; at < nodes.size(); ++at)
    {
        AsmNode* node = nodes[at];
        if (!node)
            continue;
        MarkLeafPhysical(node);
        const bool product =
            missingProducts && std::string_view(switched ? node->ExternalNameNew() : node->ExternalName())
                                   .ends_with("CATProduct");
        if (product)
            products.push_back(node);
        if ((noFileTaken && IsNoFileName(node->ExternalName())) || product)
            withoutFile.push_back(node);
    }
    if (missingProducts)
        MakeMissingProductsComponents(products);
    DecideNodesWithoutFile(withoutFile, 1);
}

// Whether the break-up of ambiguities and the propagation of component names may change anything or trace:
// without a component they change nothing, so one look at the flags answers for both, where each would look
// at every node.
bool MayChangeComponents(const AsmStruct& structure)
{
    if (ZynSystemTools::TestSwitchIsSetTo("AsmStructBreakupAmbiguities") ||
        ZynSystemTools::TestSwitchIsSetTo("PropagateComponentNames"))
        return true;
    // The names are propagated over the main structure.
    if (&structure != AsmStruct::GetMainStruct())
        return true;
    const std::vector<AsmNode*>& nodes = structure.GetNodes();
    return std::any_of(nodes.begin(), nodes.end(),
                       [](const AsmNode* node) { return node && node->GetIsComp(); });
}

// Records for the run statistics whether each node's file exists.
void RecordFileStats(const std::vector<AsmNode*>& listed)
{
    // Without a statistics service nothing keeps the answers: the one call that tells so is all the walk
    // would do.
    if (!ZynEngineServices::HasRunStats())
    {
        if (!listed.empty())
            ZynEngineServices::AddStats(listed.front()->GetExternalFullPath(), kStatsFileExistsNot);
        return;
    }
    // Nodes share few folders: one listing of each answers for all their files.
    AsmFolderListings files;
    for (size_t at = 0; at < listed.size(); ++at)
    {
        AsmNode* node = listed[at];
        const std::string path = node->GetExternalFullPath();
        ZynEngineServices::AddStats(path, files.Exists(path) ? kStatsFileExists : kStatsFileExistsNot);
    }
}
} // namespace

void AsmStruct::ScanForRoxLumenComponents()
{
    if (!gRoxLumen.IsActive())
        return;
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("ScanForRoxLumenComponents");
    TraceDump(*this, trace, kModule, "Asm in the beginning of ScanForRoxLumenComponents");
    const int custMode = gRoxLumen.GetCustMode();
    const bool tslExport = ZynOptionList::Bool("RoxLumenTslExport");
    const bool recoverUuids = ZynOptionList::Bool("RoxLumenRecoverUUIDImport");
    // The decisions change flags, never the list: they read it in place.
    const std::vector<AsmNode*>& nodes = GetNodes();
    if (custMode == 1)
        DecideComponentsInOneWalk(nodes, !recoverUuids && !tslExport);
    else
    {
        MarkLeavesPhysical(nodes);
        DecideNodesWithoutFile(nodes, custMode);
    }
    AsmNode* root = GetMainStruct()->GetRootNode();
    if (root && root->GetIsComp())
    {
        std::string action;
        if (ZynOptionList::Bool("RoxLumenCreateArtificialFather"))
        {
            action = "Add an artificial new top node atop of the component";
            mArtificialRoot = CreateArtificialTopNode(root, 0, -1);
        }
        else
        {
            action = "Make the component a non-component -> create CATProduct";
            root->SetIsComp(0);
            if (ZynFileTools::Exists(root->GetExternalFullPath()))
                gRoxLumen.SevereWarning("Unexpected flow within Asm preparation, continuing anyway", "");
            else
            {
                AsmSubAssAccess::Get().RetrieveDummyProduct(root);
                root->SetMarker("ZYN_NON_EXISTING_ROOT_PRODUCT_IN_MS", action);
            }
        }
        gRoxLumen.InfoMessage("Top assembly node is a component node in the master structure!", action);
    }
    ExternalizeRoofComps();
    if (MayChangeComponents(*this))
    {
        BreakupAmbiguities(0);
        PropagateComponentNames();
    }
    if (ZynOptionList::Bool("RoxLumenSwitchExtNames"))
        ChangeSendtoName();
    if (recoverUuids && custMode == 1)
        CreateParallelTree();
    if (custMode == 1)
    {
        const std::string handling = ZynOptionList::Text("RoxLumenV4V5Handling");
        if ((handling == "Not specified" && !tslExport) || handling == "KeepV5Only")
            AsmStructUtils::DeleteInhomV4Children(GetMainStruct());
        if (!gRoxLumen.IsReverse())
            AdjustLowerCaseConflicts();
    }
    RecordFileStats(GetNodes());
    TraceDump(*this, trace, kModule, "Asm in the end of ScanForRoxLumenComponents");
}
