/*
 * Writes a structure to the log as text: a header with counts, then the tree below each root node,
 * then the connectors. Verbosity and test switches decide first whether anything is written, and a
 * large assembly needs an extra switch. A structure that has nodes but no root falls back to a
 * flat list of its nodes, without links.
 */
#include "AsmConnector.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"

namespace
{
const char* const kShortRuler = " +--------------------------------+";
const char* const kLongRuler = " +------------------------------------------+";

bool DumpsWanted()
{
    const std::string verbosity = ZynOptionList::Text("RoxLumenVerbosity");
    return verbosity == "Trace" || verbosity == "Info" || ZynSystemTools::TestSwitchIsSetTo("EnforceDumpAsm");
}

// std::endl flushes after each line, so what was dumped before a later crash is already handed on.
void Line(const std::string& text)
{
    gFileLog << ZynLog::Always << text << std::endl;
}
} // namespace

// The unnamed argument has no effect. NeverDumpAsm is tested first and therefore wins even over
// EnforceDumpAsm.
void AsmStruct::Dump(int)
{
    if (ZynSystemTools::TestSwitchIsSetTo("NeverDumpAsm") || !DumpsWanted())
        return;
    const int64_t occurrences = AsmStructUtils::GetLinkCount(GetMainStruct());
    gRoxLumen.InfoMessage(std::string("Assembly has [") + ZynSystemTools::Itoa(occurrences) +
                          "] occurrences (in root ctxt)");
    // Exactly 500 occurrences are still dumped; 501 need EnforceDumpAsm, and the message appears
    // even when that switch is set.
    if (occurrences > 500)
    {
        gRoxLumen.InfoMessage(
            "This is fairly big, omit the asm structure dump unless TESTSWITCH -rlts=EnforceDumpAsm is set");
        if (!ZynSystemTools::TestSwitchIsSetTo("EnforceDumpAsm"))
            return;
    }
    const std::vector<AsmNode*> roots = GetRootNodes();
    Line("");
    Line(kShortRuler);
    Line(std::string(" AsmStruct #root nodes = ") + ZynSystemTools::Itoa(roots.size()));
    Line(std::string(" AsmStruct #nodes      = ") + ZynSystemTools::Itoa(GetNumNodes()));
    if (!mConnectors.empty())
        Line(std::string(" AsmStruct #connectors = ") + ZynSystemTools::Itoa(mConnectors.size()));
    Line(kShortRuler);
    // An empty structure also takes this branch: the loop over the roots then runs zero times.
    if (!roots.empty() || GetNumNodes() == 0)
    {
        if (mArtificialRoot)
        {
            Line(" AsmStruct root node   " + mArtificialRoot->GetExternalName() + " is artificial");
            Line(kShortRuler);
        }
        // AsmDumpOnlyConnectors drops the trees only; header and connectors are still written.
        if (!ZynSystemTools::TestSwitchIsSetTo("AsmDumpOnlyConnectors"))
            for (size_t k = 0; k < roots.size(); ++k)
            {
                Line(std::string(" AsmStruct Root [") + ZynSystemTools::Itoa(k + 1) +
                     "] = " + roots[k]->GetProductIdentifier());
                roots[k]->DumpWithChildLinks();
                Line(kLongRuler);
            }
        if (mConnectors.empty())
            Line("");
        else
        {
            Line(" Asm Connectors:");
            for (AsmConnector* connector : mConnectors)
                if (connector)
                    connector->Dump();
            Line(kLongRuler);
            Line("");
        }
        return;
    }
    gRoxLumen.Message("AsmStruct::Dump : NO root nodes ! Dumping the list of nodes without links...");
    DumpNodeVec();
}

void AsmStruct::DumpNodeVec()
{
    // Tested again for calls that do not come through Dump.
    if (!DumpsWanted())
        return;
    Line("");
    Line("AsmStruct::DumpNodeVec:   ");
    Line(kShortRuler);
    for (AsmNode* node : GetNodes())
        if (node)
            node->DumpInfo();
    Line(kShortRuler);
}
