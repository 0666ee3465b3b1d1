/*
 * Prints an assembly tree to the log, one indented line per node with its state and two sizes.
 * VerticalAsmDump recurses through the child links and builds each line from LinePrefix, NodeText
 * and SizeText. Its stopAtClassified flag governs both the recursion and the size sums, so the
 * figures match the part of the tree that is shown.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"

namespace
{
// Without the stop at classified nodes every line sums its whole sub-tree: the dump grows with the square of
// the node count, so large structures are dumped only on request.
constexpr int kDeepDumpNodeLimit = 1000;
constexpr int kNodeTextWidth = 75;
constexpr int kSizeWidth = 12;

std::string SizeText(AsmNode* node, asmnode_type type, int stopAtClassified)
{
    // Digits are grouped in threes and the text is padded to the column width: 1234567 becomes
    // "1.234.567", plus three fill characters.
    const int64_t size = AsmStructUtils::GetAssemblySize(node, 1, type, stopAtClassified, "");
    return ZynStringTools::FillUp(ZynStringTools::GroupDigits(std::to_string(size), ".", 3), kSizeWidth,
                                  true);
}

std::string LinePrefix(AsmNode* node, int level)
{
    std::string prefix = std::to_string(level) + " ";
    if (ZynSystemTools::TestSwitchIsSetTo("VerticalAsmDumpWAddr"))
        prefix += node->GetAddressString() + " ";
    // Level 1 gets no connector, as the loop does not run; level 3 gives "3 | |-".
    for (int k = 2; k <= level; ++k)
        prefix += k == level ? "|-" : "| ";
    return prefix;
}

std::string NodeText(AsmNode* node)
{
    std::string text = node->GetExternalName();
    // Parentheses mark a node whose file is not on disk.
    if (!ZynFileTools::Exists(node->GetExternalFullPath()))
        text = "(" + text + ")";
    text += node->IsRootVisible() ? "*" : " ";
    text += node->GetIsComp() ? " [COMP:" + node->GetProductIdentifier() + "] " : " ";
    // Classification 2 is shown as by type, any other value as by size.
    if (node->IsClassified())
        text += std::string(" [ISCLASSIFIED ") +
                (node->GetNodeClassification() == 2 ? "BY TYPE" : "BY SIZE") + "] ";
    else
        text += " ";
    return text;
}

std::string GenericTestSwitchShortName()
{
    ZynOption* option = ZynOptionList::Find("RoxLumenGenericTestSwitch");
    return option ? option->GetShortName() : "RoxLumenGenericTestSwitch";
}
} // namespace

void ZynSubAssManager::VerticalAsmDump(AsmNode* node, int level, int stopAtClassified)
{
    // The null test also covers the recursion, where a link may deliver no child.
    if (!node || ZynSystemTools::TestSwitchIsSetTo("OmitVerticalAsmDump"))
        return;
    // The count is that of the main structure, even when the dumped node belongs to a pruned copy.
    // The limit itself is still dumped: 1000 nodes pass, 1001 do not.
    const int numNodes = AsmStruct::GetMainStruct()->GetNumNodes();
    if (!stopAtClassified && numNodes > kDeepDumpNodeLimit &&
        !ZynSystemTools::TestSwitchIsSetTo("EnforceVerticalAsmDump"))
    {
        gRoxLumen.InfoMessage("Omit the deep dump for huge structure with >" + std::to_string(numNodes) +
                              "< nodes (unless -" + GenericTestSwitchShortName() +
                              "=EnforceVerticalAsmDump is set)");
        return;
    }
    // The legend appears once per dump, provided that callers start with level 1.
    if (level == 1)
    {
        gRoxLumen.InfoMessage("[first size = incl. ASM-PRTs] [second size = without ASM-PRTs]");
        gRoxLumen.InfoMessage("Only for generic LDH: nodes with an asterisk (*) 'can be seen from the root'");
    }
    const std::string prefix = LinePrefix(node, level);
    gRoxLumen.InfoMessage(ZynStringTools::FillUp(prefix + NodeText(node), kNodeTextWidth) + "[" +
                          SizeText(node, ASMNODE_TYPE_NX, stopAtClassified) + "][" +
                          SizeText(node, ASMNODE_TYPE_NX_GEOMETRY, stopAtClassified) + "]");
    const bool classified = node->IsClassified() != 0;
    // The classified node has its own line already; only what lies below it is left out.
    if (stopAtClassified && classified)
    {
        gRoxLumen.InfoMessage(prefix + "-- stopAtClassifieds=TRUE, omit prune section --");
        return;
    }
    if (classified)
        gRoxLumen.InfoMessage(prefix + "----------- Start of prune section -----------");
    // No record of visited nodes is kept, so a child reached over two links is printed twice with
    // its sub-tree.
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
        VerticalAsmDump(node->GetChildLink(i)->GetChild(), level + 1, stopAtClassified);
    if (classified)
        gRoxLumen.InfoMessage(prefix + "----------- End   of prune section -----------");
}
