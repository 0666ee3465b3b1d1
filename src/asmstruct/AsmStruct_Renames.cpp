#include "AsmNode.h"
#include "AsmNodePaths.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOption.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <unordered_map>
#include <vector>

namespace
{
const char* const kSaveAsPass = "AsmStruct::PrepareForSaveAs";

// The structure is made of NX drawings only.
bool DrawingsOnly(const std::vector<AsmNode*>& nodes)
{
    for (AsmNode* node : nodes)
        if (node && !AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_DRAWING))
            return false;
    return !nodes.empty();
}
} // namespace

void AsmStruct::CheckRenameMethod()
{
    const std::string method = ZynOptionList::Text("RoxLumenRenameMethod");
    // Given at start-up, not switched there by an earlier call.
    ZynOption* option = ZynOptionList::Find("RoxLumenRenameMethod");
    if (option && option->IsSpecified() && option->GetState() != ZynOption::STATE_SWITCHED &&
        method != "Smart")
        return;
    for (AsmNode* node : GetNodes())
    {
        const std::string& source = node->ExternalName();
        const std::string& target = node->ExternalNameNew();
        bool troubled = false;
        const bool sourceClean = ZynStringTools::HasNoUmlauts(source);
        const bool targetClean = ZynStringTools::HasNoUmlauts(target);
        if (!sourceClean)
        {
            gRoxLumen.Message("Asm contains a file with character(s) in the source name, which make trouble "
                              "in UF_Clone() : >" +
                              source + "<");
            troubled = true;
        }
        if (!targetClean)
        {
            gRoxLumen.Message("Asm contains a file with character(s) in the target name, which make trouble "
                              "in UF_Clone() : >" +
                              target + "<");
            troubled = true;
        }
        if (troubled)
            break;
    }
    if (method != "Smart")
        return;
    gRoxLumen.InfoMessage("Lumo build, switch the rename method to >" + std::string("UF_Clone") + "<");
    if (option)
        option->SwitchValue("UF_Clone");
}

void AsmStruct::CreateSendtoMappings()
{
    if (!ZynOptionList::Bool("RoxLumenActivateSendTo") || ZynOptionList::Bool("RoxLumenRenameBySaveAs"))
        return;
    for (AsmNode* node : GetNodes())
    {
        AsmStructUtils::AddSendtoMapping(node->ExternalName(), node->ExternalNameNew(), 0);
        if (ZynFileTools::Exists(node->UniqueExternalFullPath()) &&
            node->UniqueExternalFullPathNew() != node->UniqueExternalFullPath())
            gRoxLumen.SetFilesRenamed(1);
    }
}

// A conflict is a node B that is really renamed onto the file another node A reads: B's unique new full path
// equals A's unique current full path. Nodes of one name in two folders, or not renamed at all, pass. The
// renamed nodes are looked up by their new path, so the first conflict in the order of A, then B is found in
// one walk.
void AsmStruct::CheckForRenameConflicts()
{
    const std::vector<AsmNode*> nodes = GetNodes();
    std::unordered_map<std::string, std::vector<AsmNode*>> renamedTo;
    for (AsmNode* b : nodes)
        if (!b->GetIsComp() && b->GetUniqueExternalFullPathNew() != b->GetUniqueExternalFullPath())
            renamedTo[b->GetUniqueExternalFullPathNew()].push_back(b);
    for (AsmNode* a : nodes)
    {
        AsmStructUtils::AddSendtoMapping(a->GetExternalName(), a->GetExternalNameNew(), 0);
        if (a->GetIsComp())
            continue;
        auto found = renamedTo.find(a->GetUniqueExternalFullPath());
        if (found == renamedTo.end())
            continue;
        for (AsmNode* b : found->second)
            if (b != a)
            {
                gRoxLumen.AbortWithCode(300,
                                        "src/tgt naming conflict: SaveAs[ " + b->GetExternalName() + " => " +
                                            b->GetExternalNameNew() + " ] would overwrite the original >" +
                                            a->GetExternalName() + "<",
                                        1);
                return;
            }
    }
}

void AsmStruct::PrepareForSaveAs()
{
    if (gRoxLumen.IsReverse())
        return;
    CheckForRenameConflicts();
    const std::vector<AsmNode*> nodes = GetNodes();
    // Every file this pass moves or deletes, checked before any is touched.
    std::vector<AsmNode*> moves;
    std::vector<std::string> deletions;
    bool refused = false;
    for (AsmNode* node : nodes)
        if (node->GetExternalName() != node->GetExternalNameNew() &&
            (AsmStructUtils::NodeIsA(node, "model", false) || AsmStructUtils::NodeIsA(node, "cgr", false)))
            refused |= !AsmStructPrep::PlanMove(node, moves);
    for (AsmNode* node : nodes)
    {
        if (node->GetIsComp() || node->GetExternalName() == node->GetExternalNameNew() ||
            ZynStringTools::EndsWith(node->GetExternalName(), "CATDrawing", true) ||
            AsmStructUtils::NodeIsA(node, "model", false) || AsmStructUtils::NodeIsA(node, "cgr", false))
            continue;
        std::string path;
        refused |= !AsmStructUtils::StructureFilePath(node->GetExternalPath(), node->GetExternalName(), path);
        deletions.push_back(path);
    }
    if (refused)
        return;
    AsmStructPrep::RunMoves(moves, kSaveAsPass);
    const bool drawingsOnly = DrawingsOnly(nodes);
    for (AsmNode* node : nodes)
    {
        if (node->GetIsComp() || node->GetExternalName() == node->GetExternalNameNew() ||
            !ZynStringTools::EndsWith(node->GetExternalName(), "CATDrawing", true))
            continue;
        if (!drawingsOnly)
            gRoxLumen.Message(
                "Renaming a CATDrawing via SaveAs (when not using PX1 as per -RoxLumenDisallowPX1=Yes) is "
                "not yet implemented",
                node->GetExternalName() + " will not be renamed/rerouted !");
        if (!ZynSystemTools::TestSwitchIsSetTo("EnforceDrawingRename"))
        {
            gRoxLumen.Message(
                "You may programmatically rename the drawing via "
                "-RoxLumenGenericTestSwitch=EnforceDrawingRename , but the drawing links may be broken");
            continue;
        }
        const std::string folder = gRoxLumen.GetWorkingDir(0);
        AsmStructUtils::MoveStructureFile(folder, node->GetExternalName(), folder,
                                          node->GetExternalNameNew());
    }
    for (const std::string& path : deletions)
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
}
