/*
 * Shortens the underscore-separated names of a structure's CATPart, model and cgr nodes and, when
 * asked, moves their files to match. The phases have a fixed order: new names and paths are
 * planned, the names change, the files move one by one, and last the revision and label of the
 * file that won a name go to the nodes carrying it. Several old names can shrink to one, so the
 * moves remember which source last took a target.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <map>
#include <vector>

namespace
{
const char* const kModule = "AsmStructUtils::ShrinkFileNames";

// Going by the cases in SelfTest, the first and last tokens stay and a middle one stays only if it
// fits a pattern: A123456_FP123_XY_001 with (FP###) is expected to give A123456_FP123_001.
std::string Shortened(const std::string& name, const std::string& patterns)
{
    return ZynStringTools::Shrink(name, "_", 1, patterns);
}

void SelfTest()
{
    struct Case
    {
        const char* name;
        const char* expected;
        const char* patterns;
    };
    static const Case cases[] = {
        {"A123456", "A123456", "(FP###)"},
        {"A123456_001", "A123456_001", "(FP###)"},
        {"A123456__XY_001", "A123456_001", "(FP###)"},
        {"A123456_XY_7_001", "A123456_001", "(FP###)"},
        {"A123456_FP123_XY_001", "A123456_FP123_001", "(FP###)"},
        {"FP123_FP456_XY_001", "FP123_FP456_001", "(FP###)"},
        {"A123456_A12_XY_001", "A123456_A12_001", "(FP###)(A*)(H*)"},
        {"A123456_H7_XY_001", "A123456_H7_001", "(FP###)(A*)(H*)"},
    };
    // Result and expectation are only logged side by side; a mismatch does not stop the renaming
    // that follows.
    for (const Case& test : cases)
        gRoxLumen.DebugMessage(kModule,
                               "[" + Shortened(test.name, test.patterns) + "] =?= [" + test.expected + "]");
}

// One planned rename. The paths are built while the node still has its old name and stay empty
// when no files are to move.
struct ShrinkStep
{
    AsmNode* node;
    std::string name;
    std::string nameNew;
    std::string oldPath;
    std::string newPath;
};

// The names changed before the files move: a target counts as owned when another node now carries it. A
// target no node owns is refused with a severe warning.
bool OwnedByAnotherNode(AsmStruct& structure, const AsmNode* mover, const std::string& target)
{
    // True means the move may go ahead, so a free target passes although no node need carry it.
    if (!ZynFileTools::Exists(target))
        return true;
    // The mover is left out because it already carries the shortened name and would otherwise
    // vouch for its own target.
    for (AsmNode* node : structure.GetNodes())
        if (node != mover && node->GetUniqueExternalFullPath() == target)
            return true;
    gRoxLumen.SevereWarning(std::string(kModule) + ": refused to overwrite >" + target +
                                "<, which no node of the structure owns",
                            "Input error: the file is left as it is.");
    return false;
}

bool Selected(AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, "CATPart", false) || AsmStructUtils::NodeIsA(node, "model", false) ||
           AsmStructUtils::NodeIsA(node, "cgr", false);
}
} // namespace

// The names of every selected node change before the files move, so that a shortened path counts as owned
// by each node that carries it; no message comes from the renaming itself.
void AsmStructUtils::ShrinkFileNames(AsmStruct& structure, int moveFiles)
{
    if (!ZynOptionList::Bool("RoxLumenCutPartNameUnderscores"))
        return;
    const std::string patterns = ZynOptionList::Text("RoxLumenKeepPartNameTokenPatterns");
    if (ZynSystemTools::TestSwitchIsSetTo("Test::ZynStringTools::Shrink"))
        SelfTest();
    std::vector<ShrinkStep> steps;
    bool refused = false;
    for (AsmNode* node : structure.GetNodes())
    {
        if (!Selected(node))
            continue;
        ShrinkStep step{node, Shortened(node->GetExternalName(), patterns),
                        Shortened(node->GetExternalNameNew(), patterns), "", ""};
        // A path that cannot be built only sets the flag here; the return after the loop then
        // drops the whole batch before a name or file has changed.
        if (moveFiles)
            refused |= !StructureFilePath(node->GetExternalPath(), node->GetExternalName(), step.oldPath) ||
                       !StructureFilePath(node->GetExternalPath(), step.name, step.newPath);
        steps.push_back(step);
    }
    if (refused)
        return;
    for (const ShrinkStep& step : steps)
    {
        step.node->SetExternalName(step.name, 0);
        step.node->SetExternalNameNew(step.nameNew, 0);
    }
    std::map<std::string, std::string> movedTo;
    std::map<std::string, std::string> revisions;
    std::map<std::string, std::string> nomenclatures;
    // Without moveFiles this runs over an empty list, so the maps stay empty and the promotion at
    // the end changes nothing.
    for (const ShrinkStep& step : moveFiles ? steps : std::vector<ShrinkStep>())
    {
        const std::string& from = step.oldPath;
        const std::string& to = step.newPath;
        if (!ZynFileTools::Exists(from))
            continue;
        bool move = true;
        auto former = movedTo.find(to);
        if (former != movedTo.end())
        {
            gRoxLumen.DebugMessage(kModule, "formerOldName = >" + former->second + "<");
            // Of two sources with one target, the path that compares greater as text wins. With
            // A1_XY_001 already moved to A1_001, a later A1_XZ_001 overwrites it, while a later
            // A1_XA_001 is deleted.
            move = from > former->second;
            gRoxLumen.DebugMessage(kModule,
                                   std::string(move ? "has lower prio then" : "has higher  prio then") +
                                       " oldName = >" + from + "<");
        }
        else
            gRoxLumen.DebugMessage(kModule, "Nothing was yet moved to >" + to + "<");
        if (!move)
        {
            gRoxLumen.DebugMessage(kModule, "Start    deleting >" + from + "<");
            ZynFileTools::RemoveFile(from);
            continue;
        }
        const bool onItself = ZynSystemTools::GetUniquePath(from) == ZynSystemTools::GetUniquePath(to);
        if (!onItself && !OwnedByAnotherNode(structure, step.node, to))
            continue;
        if (ZynFileTools::Exists(to))
            gRoxLumen.Message(std::string(kModule) + ": Target file >" + to +
                              "< already exists and will be overwritten");
        gRoxLumen.InfoMessage("Start    moving >" + from + "<", "             to >" + to + "<");
        ZynFileTools::ZynCopyFile(from, to, 1);
        // Keyed by the shortened name, so a later winner replaces the entry of the file it
        // overwrote. Both maps get the same keys, which the lookup in the last loop relies on.
        revisions[step.name] = step.node->GetProductRevision();
        nomenclatures[step.name] = step.node->GetProductLabel();
        movedTo[to] = from;
    }
    ZynSTLTools::DumpMap(revisions, "[REV MAP]", 1, "");
    ZynSTLTools::DumpMap(nomenclatures, "[NOM MAP]", 1, "");
    // Runs after all moves, so that the values collected above come from nodes not yet changed.
    // Each node with the name takes them over, even one whose own file was deleted or overwritten.
    for (AsmNode* node : structure.GetNodes())
    {
        auto revision = revisions.find(node->GetExternalName());
        if (revision == revisions.end())
            continue;
        const std::string& nomenclature = nomenclatures[node->GetExternalName()];
        gRoxLumen.DebugMessage(kModule, "Promoting rev/nom for  = >" + node->GetExternalName() + "<");
        gRoxLumen.DebugMessage(kModule, "Changing revision from = >" + node->GetProductRevision() + "< to >" +
                                            revision->second + "< (" + node->GetAddressString() + ")");
        gRoxLumen.DebugMessage(kModule, "Changing nomncltr from = >" + node->GetProductLabel() + "< to >" +
                                            nomenclature + "< (" + node->GetAddressString() + ")");
        node->SetProductRevision(revision->second);
        node->SetProductLabel(nomenclature);
    }
}
