/*
 * Opens or preprocesses the parts of a node and of everything below it, and answers two questions
 * about the main structure: how many nodes turn transient, and whether kinematics must be loaded
 * beforehand. Both walks go through WalkSubTreeOnce, which sets the order, while the callers
 * supply the frame and the work done on entering or leaving a node. The visited maps are static,
 * so a call made during another one shares its map, and only the call that found the map empty
 * clears it. The two answers are kept until they are reset.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "AsmSubAssAccess.h"
#include "ZYNNXDrawing.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <string>
#include <utility>
#include <vector>

std::map<AsmNode*, int> AsmStructUtils::s_LoadSubTreeVisited;
std::map<AsmNode*, int> AsmStructUtils::s_PreProcessVisited;
// Minus one means not yet decided. Zero is a valid answer and is kept like any other, hence the
// tests for >= 0 below.
int AsmStructUtils::s_NumTransientifications = -1;
int AsmStructUtils::s_KinematicLoadAndSave = -1;

namespace
{
const char* const kLoadModule = "AsmStructUtils::LoadSubTree";
const char* const kCreationMarker = "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM";
const char* const kTransientMarker = "ZYN_NXPART_TURNS_TRANSIENT";
const int kStatsFileExists = 0;

// Walks the sub-tree below node depth first, each node once as `visited` records it, with the path on the
// heap so that a chain of any depth is walked. make gives a node's frame (with the node and its next child
// to take, 0); entered and left take the frame as it is entered and once its children are done, with the
// depth of the path (1 for node itself).
template <typename Frame, typename Make, typename Entered, typename Left>
void WalkSubTreeOnce(AsmNode* node, std::map<AsmNode*, int>& visited, Make make, Entered entered, Left left)
{
    std::vector<Frame> path;
    auto enter = [&](AsmNode* child)
    {
        if (visited.count(child))
            return;
        // Marked on entry, before the children are looked at, so a node reached again by a second
        // link or a cycle is not entered twice. With A over B and C, and both over D, the nodes
        // are entered as A, B, D, C and left as D, B, C, A.
        visited[child] = 1;
        path.push_back(make(child));
        entered(path.back(), path.size());
    };
    enter(node);
    while (!path.empty())
    {
        Frame& frame = path.back();
        if (frame.next < frame.node->ChildLinks().size())
        {
            // The index must advance before enter runs: enter may grow the vector and leave the
            // frame reference dangling, so nothing may touch frame after this call.
            enter(frame.node->ChildLinks()[frame.next++]->GetChild());
            continue;
        }
        left(frame, path.size());
        path.pop_back();
    }
}
const int kStatsFileExistsNot = 1;
// Not recorded by OpenNodePart, which passes on just the two codes above;
// NeedsKinematicLoadAndSave asks whether it has been recorded.
const int kStatsWasPersistified = 77;

// Opens or creates the node's NX part as the marker asks; the part, or null when nothing was opened.
ZYNNXPart* OpenNodePart(AsmNode* node, const std::string& path, const std::string& revision, int mode,
                        int withJTs, const std::string& marker, bool outermost)
{
    // An empty marker lets every node through. A node without the marker is not opened, but the
    // walk still goes on to its children.
    if (!marker.empty() && !node->HasMarker(marker))
        return nullptr;
    ZYNNXPart* part = nullptr;
    int stats = kStatsFileExists;
    if (AsmStructPrep::CanBeOpened(path, 1))
    {
        if (!withJTs && ZynStringTools::EndsWith(path, ".jt", true))
            return nullptr;
        part = ZYNNXPart::Open(path.c_str(), revision.c_str(), 0, 0, mode, nullptr, node->GetNXOpenType());
    }
    else if (node->HasMarker(kCreationMarker))
    {
        // Reached only when the path cannot be opened and the node is marked for creation: the
        // part is then made from the product template and counted under the other code.
        const std::string templatePath = AsmSubAssAccess::ProductTemplate();
        part = ZYNNXPart::Open(path.c_str(), revision.c_str(), 0, 1, mode, templatePath.c_str(), 2);
        stats = kStatsFileExistsNot;
    }
    else
        return nullptr;
    // Measured for the top node of the outermost call only. When loading bottom-up that node is
    // opened last, so the figure then covers the parts below it too.
    if (outermost)
        ZynSystemTools::TrackMemoryUsage("After opening >" + ZynFileTools::GetFileNamePart(path) + "<");
    ZynEngineServices::AddStats(path, stats);
    return part;
}

// Searches the main structure by file name. A miss is logged and gives null, on which the callers
// skip their work and still return 0.
AsmNode* NodeOfFile(const std::string& path, const char* module)
{
    const std::string name = ZynFileTools::GetFileName(path);
    AsmNode* node = AsmStruct::GetMainStruct()->GetNodeByExtName(name, 0, 0);
    if (!node)
        gRoxLumen.Message(std::string(module) + " - cannot find node for >" + name + "<");
    return node;
}
} // namespace

void AsmStructUtils::DumpLocalComponentTagMap()
{
    // The two vectors run in parallel: tags[i] belongs to links[i], so they must be filled and
    // cleared together.
    const ComponentTagLinks& map = s_LocalOccComponentTagMap;
    for (size_t i = 0; i < map.tags.size(); ++i)
        gRoxLumen.InfoMessage("TAGMAP[" + std::to_string(map.tags[i]) + "] = [" +
                              map.links[i]->GetAssembledInstanceName(0, 0) + "]");
}

int AsmStructUtils::LoadSubTree(const std::string& path, ZYN_CLASSIFY_VALIDATE_MODE mode, int withJTs)
{
    if (AsmNode* node = NodeOfFile(path, kLoadModule))
        LoadSubTree(node, mode, withJTs, "");
    return 0;
}

int AsmStructUtils::LoadSubTree(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode, int withJTs,
                                const std::string& marker)
{
    // Has to be read before the walk, which puts the first node into the map.
    const bool outermost = s_LoadSubTreeVisited.empty();
    const bool bottomUp = ZynSystemTools::TestSwitchIsSetTo("LoadBottomUp") != 0;
    const bool debug = ZynSystemTools::TestSwitchIsSetTo(kLoadModule) != 0;
    // Depth first, each node once, opened before its children or after them; the path lives on the heap, so
    // that a chain of any depth is loaded.
    struct Frame
    {
        AsmNode* node;
        std::string path;
        std::string revision;
        ZYNNXPart* part;
        size_t next;
    };
    auto open = [&](Frame& frame, size_t depth)
    {
        if (debug)
        {
            gRoxLumen.ForcedInfo(std::string(kLoadModule) + " before (eventually) opening " + frame.path);
            ZYNNXSession::Dump(0, 0, 0);
        }
        frame.part = OpenNodePart(frame.node, frame.path, frame.revision, mode, withJTs, marker,
                                  outermost && depth == 1);
        if (debug)
        {
            gRoxLumen.ForcedInfo(std::string(kLoadModule) + " after  (eventually) having opened " +
                                 frame.path);
            ZYNNXSession::Dump(0, 0, 0);
        }
    };
    auto make = [](AsmNode* child)
    {
        // Called once for each node as it is entered. Path and revision are fixed at that moment,
        // so a bottom-up open uses the values from before the children were opened.
        ZynEngineServices::UpdateTachometerFile();
        std::string revision = child->GetRevisionTag();
        return Frame{child, child->GetExternalFullPath(), std::move(revision), nullptr, 0};
    };
    WalkSubTreeOnce<Frame>(
        node, s_LoadSubTreeVisited, make,
        [&](Frame& frame, size_t depth)
        {
            if (!bottomUp)
                open(frame, depth);
        },
        [&](Frame& frame, size_t depth)
        {
            if (bottomUp)
                open(frame, depth);
            // The part stays null when the node was skipped. The dump waits until the children are
            // done, whichever order the parts are opened in.
            if (frame.part && ZynSystemTools::TestSwitchIsSetTo("DumpDrawingViews"))
                ZYNNXDrawing(frame.part).Dump(0);
        });
    if (outermost)
        s_LoadSubTreeVisited.clear();
    return 0;
}

void AsmStructUtils::LoadComplete(AsmStruct& structure)
{
    const int mode = AsmStructPrep::GetClassificationAndValidation();
    // The visited map is emptied after each outermost call, so a node shared by two roots is
    // walked again for the second one.
    for (AsmNode* root : structure.GetRootNodes())
        LoadSubTree(root, mode, ZynSystemTools::TestSwitchIsSetTo("dontLoadSubTreeWithJTs") ? 0 : 1, "");
}

int AsmStructUtils::PreProcessClosedSubTree(const std::string& path)
{
    if (AsmNode* node = NodeOfFile(path, "AsmStructUtils::PreProcessClosedSubTree"))
        PreProcessClosedSubTree(node);
    return 0;
}

int AsmStructUtils::PreProcessClosedSubTree(AsmNode* node)
{
    const bool outermost = s_PreProcessVisited.empty();
    // Children first, each node once, with the path on the heap; a node's path is taken as it is entered.
    struct Frame
    {
        AsmNode* node;
        std::string path;
        size_t next;
    };
    WalkSubTreeOnce<Frame>(
        node, s_PreProcessVisited,
        [](AsmNode* child) {
            return Frame{child, child->GetExternalFullPath(), 0};
        },
        [](Frame&, size_t) {},
        [](Frame& frame, size_t)
        {
            // Done on leaving, so the children have had their turn before their father. A file
            // that cannot be opened is passed over without a message.
            if (AsmStructPrep::CanBeOpened(frame.path, 1))
                AsmStructPrep::PreProcessClosed(frame.node);
        });
    if (outermost)
        s_PreProcessVisited.clear();
    return 0;
}

int AsmStructUtils::NeedsTransientifications()
{
    if (s_NumTransientifications >= 0)
        return s_NumTransientifications;
    // Has to come before the count, which reads the markers as they stand afterwards. Markers set
    // later do not change the kept answer.
    AsmStructPrep::TransientifyAll(0, 0);
    s_NumTransientifications = GetNumNodesWithMarker(*AsmStruct::GetMainStruct(), kTransientMarker);
    gRoxLumen.InfoMessage("Found " + std::to_string(s_NumTransientifications) +
                          (s_NumTransientifications == 1 ? " node which is " : " nodes which are ") +
                          "subject to transientification");
    return s_NumTransientifications;
}

int AsmStructUtils::NeedsKinematicLoadAndSave()
{
    if (s_KinematicLoadAndSave >= 0)
        return s_KinematicLoadAndSave;
    // Without a kinematic archive the answer is 0 at once, with no message and without starting
    // the transientification.
    if (!HasNodesOfType(*AsmStruct::GetMainStruct(), ASMNODE_TYPE_NX_KIN_ARCHIVE))
        return s_KinematicLoadAndSave = 0;
    std::string reason;
    if (ZynOptionList::Bool("RoxLumenTslExport"))
    {
        // Looks at the statistics gathered up to the first call and keeps that answer, so asking
        // too early would fix a 0.
        s_KinematicLoadAndSave = AsmStructPrep::HasStats(kStatsWasPersistified) ? 1 : 0;
        reason = s_KinematicLoadAndSave ? "(at least one persistification is in place)"
                                        : "(no persistification is in place)";
    }
    else
    {
        // This branch keeps the count itself, not 0 or 1: three transient nodes give 3. Callers
        // should test for non-zero.
        s_KinematicLoadAndSave = NeedsTransientifications();
        reason = s_KinematicLoadAndSave ? "(at least one transientification is in place)"
                                        : "(no transientification is in place)";
    }
    gRoxLumen.InfoMessage(std::string("Pre-load (+save) of kinematics will") +
                          (s_KinematicLoadAndSave ? " " : " not ") + "be necessary " + reason);
    return s_KinematicLoadAndSave;
}

void AsmStructUtils::ResetSubTreeDecisionsForTests()
{
    // Both go back together, because the kinematic answer can be derived from the count.
    s_NumTransientifications = -1;
    s_KinematicLoadAndSave = -1;
}

void AsmStructUtils::ForgetComponentTagsForTests()
{
    for (ComponentTagLinks* map : {&s_LocalOccComponentTagMap, &s_LocalInstComponentTagMap})
    {
        map->tags.clear();
        map->links.clear();
    }
}
