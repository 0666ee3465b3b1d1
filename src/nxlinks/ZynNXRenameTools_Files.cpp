/*
 * Does two side jobs of the renaming directly on the file system: it copies renamed design tables
 * to their new paths, and it gives files that keep their names the letter case the structure
 * expects. RenameDTs works on the structure passed in and returns its map for the caller's report,
 * while AdjustCasing takes the main structure and renames files in place.
 */
#include "ZynNXRenameTools.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

#include <cstdio>

std::map<std::string, std::string> ZynNXRenameTools::RenameDTs(AsmStruct& structure)
{
    const std::string op = "ZynNXRenameTools::RenameDTs";
    gRoxLumen.DebugMessage(op, "Entering");
    const auto tables = AsmStructUtils::GetNameMapping(&structure, 0, 1, ASMNODE_TYPE_XLS);
    if (tables.empty())
        gRoxLumen.DebugMessage(op, "...is unemployed (empty src/tgt map)");
    else
        ZynFileTools::CopyFiles(tables, 0);
    gRoxLumen.DebugMessage(op, "Exiting");
    return tables;
}

void ZynNXRenameTools::AdjustCasing()
{
    if (ZynSystemTools::TestSwitchIsSetTo("DontAdjustCasing"))
        return;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    if (!structure)
        return;
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node)
            continue;
        const std::string expected = node->GetUniqueExternalFullPath();
        // Nodes whose path changes are left to the renaming proper. The comparison is
        // case-sensitive, so a structure that turns A.prt into a.prt counts as a change and is
        // skipped here too.
        if (expected.empty() || expected != node->GetUniqueExternalFullPathNew())
            continue;
        std::string onDisk;
        if (!ZynFileTools::FileHasCaseConflict(expected, onDisk))
            continue;
        const std::string diskName = ZynFileTools::GetFileName(onDisk);
        const std::string expectedName = ZynFileTools::GetFileName(expected);
        gRoxLumen.InfoMessage("'Case-renaming' the physical file >" + diskName + "< to >" + expectedName +
                              "<");
        // Both names lie in the same directory: the conflict test found the disk name beside the expected
        // one.
        if (std::rename(onDisk.c_str(), expected.c_str()) != 0)
            gRoxLumen.SevereWarning("Error doing StdIO rename from >" + diskName + "< to >" + expectedName +
                                    "<");
    }
}
