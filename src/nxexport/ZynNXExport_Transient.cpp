/*
 * Turns assembly nodes whose NX product has nothing but JT or assembly children into transient
 * ones, in two kinds of pass over the main structure. With effective 0, TransientifyAll marks the
 * nodes that qualify; with effective set, it collects candidates again, the marked ones included,
 * and hands each attached part to Transientify, which may delete the part file before it sets the
 * target transience. IsJtOnlyNXProduct has the last word in both. The markers on the nodes carry
 * the result from one pass to the next, so marks count only if the checking pass ran first.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kTransientifyAll = "ZynNXExport::TransientifyAll";
const char* const kParked = "ASM-NODE-IS-PARKED-PRODUCT";
const char* const kTurnsTransient = "ZYN_NXPART_TURNS_TRANSIENT";
constexpr int kStatsWasTransientified = 76;
constexpr int kStatsWasPersistified = 77;
constexpr int kMarkerOwnTransience = 20;
constexpr int kCopyCollectionRepair = 3;

// Part files are removed only inside the trees the run works in.
bool MayRemove(const std::string& path)
{
    // An empty input folder is ruled out before ContainsPath is asked, so an unset folder never
    // widens the area where files may be deleted.
    const std::string inDir = ZynFolderTools::GetInFileDir();
    return gRoxLumen.IsInWorkingDirOrSubDir(path) ||
           (!inDir.empty() && ZynFolderTools::ContainsPath(inDir, path));
}
} // namespace

void ZynNXExport::TransientifyAll(int effective, int removeFiles)
{
    // Each of these conditions alone switches off both passes, so no node is marked and no part is
    // changed.
    if (!ZYNNXSession::MultiCADIsEnabled() || ZynOptionList::Bool("RoxLumenTslExport") ||
        ZynOptionList::Text("RoxLumenMMLAnalysis") == "Only" ||
        ZynSystemTools::TestSwitchIsSetTo("OmitTransientification"))
        return;
    const std::string description = effective ? "setting transience (effectively), where appropriate"
                                              : "to check for where to set transience";
    if (effective)
    {
        // Only the effective pass is left to the subprocess; the checking pass has no such exit
        // and still sets its marks here.
        if (ZynNXExportAccess::Get().TrsfcnSubprocIsNeeded())
        {
            gRoxLumen.DebugMessage(kTransientifyAll,
                                   "Omit     " + description + ", this needs to done in a subproc");
            return;
        }
        gRoxLumen.DebugMessage(kTransientifyAll, "Start    " + description);
    }
    AsmStruct* structure = AsmStruct::GetMainStruct();
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        if (!node)
            continue;
        const std::string name = node->GetExternalName();
        // The three tests below are independent and a node may meet several of them; one is enough
        // to make it a candidate.
        bool candidate = false;
        if (node->HasMarker(kParked))
        {
            gRoxLumen.DebugMessage(kTransientifyAll, name + " is parked");
            candidate = true;
        }
        // A newly created file counts only while the process kind is 3; in other runs new products
        // stay as they are unless parked or marked.
        if (gRoxLumen.IsNewlyCreatedFile(node->GetExternalFullPath()) &&
            gRoxLumen.GetTslProcessKind() == kCopyCollectionRepair)
        {
            gRoxLumen.DebugMessage(kTransientifyAll,
                                   name + " is a new product within copy collection repair");
            ZynEngineServices::AddStats(name, kStatsWasPersistified);
            candidate = true;
        }
        // This picks up the mark that an earlier checking pass left on the node.
        if (node->HasMarker(kTurnsTransient))
        {
            gRoxLumen.DebugMessage(kTransientifyAll, name + " is marked to turn transient");
            candidate = true;
        }
        // Being a candidate is not enough, the children must fit too. The order of the two tests
        // also keeps the debug message of IsJtOnlyNXProduct away from nodes that are no
        // candidates.
        if (!candidate || !ZynNXExport::IsJtOnlyNXProduct(node))
            continue;
        if (!effective)
        {
            // The checking pass leaves the part and its file alone; the marker is its lasting
            // result.
            node->SetMarker(kTurnsTransient, "This node will turn into a transient ASM");
            ZynEngineServices::AddStats(name, kStatsWasTransientified);
        }
        else if (ZYNNXPart* part = node->GetNXPart())
            Transientify(part, removeFiles);
        else
            gRoxLumen.SevereWarning(std::string(kTransientifyAll) + " >" + name +
                                    "< does not have an attached NX prt");
    }
    if (effective)
        gRoxLumen.DebugMessage(kTransientifyAll, "Finished " + description);
}

void ZynNXExport::Transientify(ZYNNXPart* part, int removeFile)
{
    const std::string name = ZynNXPDMTools::GetFileName(part);
    // When the run writes no CAD files, none is deleted either, whatever removeFile says.
    if (removeFile && !WritesNoCadFiles())
    {
        const std::string path = ZynNXPDMTools::GetFullPath(part);
        if (!ZynFileTools::Exists(path))
            gRoxLumen.InfoMessage("No need to remove non-existing >" + name + "< in order to set transience");
        else if (!MayRemove(path))
            gRoxLumen.SevereWarning(
                "Will not remove >" + path +
                "< in order to set transience: it lies outside the working and input folders");
        else
        {
            ZynFileTools::RemoveFile(path);
            // Success is judged by looking for the file again, not by what RemoveFile reports.
            if (ZynFileTools::Exists(path))
                gRoxLumen.SevereWarning(
                    "Cannot remove >" + name +
                    "< - setting transience will fail, and MML will potentially be corrupted");
            else
            {
                gRoxLumen.InfoMessage("Successfully removed >" + name + "<, in order to set transience");
                ZynEngineServices::AddStats(path, kStatsWasTransientified);
                ZynEngineServices::AddStats(AsmStructUtils::GetOldSendtoName(path), kStatsWasTransientified);
            }
        }
    }
    // This step does not depend on removeFile. A part for which the marker test holds keeps its
    // present setting.
    if (!part->HasMarker(kMarkerOwnTransience, 1))
        part->SetTargetTransience(1);
}

bool ZynNXExport::IsJtOnlyNXProduct(const AsmNode* node)
{
    // Products are in the list themselves, so a product made of sub-products qualifies as well as
    // one made of JT parts. Only direct children are looked at, not what lies below them.
    static const std::vector<asmnode_type> jtOrAssembly = {ASMNODE_TYPE_NX_JT, ASMNODE_TYPE_NX_JT_ASSEMBLY,
                                                           ASMNODE_TYPE_NX_PRODUCT, ASMNODE_TYPE_NON_NX,
                                                           ASMNODE_TYPE_XLS};
    if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
        !AsmStructUtils::HasOnlyChildrenOfTypes(node, jtOrAssembly))
        return false;
    gRoxLumen.DebugMessage("", node->GetExternalName() + " has only direct JT/ASM children");
    // Both root tests must give 0: the top product of the structure, present or original, does not
    // qualify even if its children fit.
    return node->GetIsOrigRoot() == 0 && node->IsRoot() == 0;
}
