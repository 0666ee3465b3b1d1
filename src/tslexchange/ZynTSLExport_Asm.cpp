/*
 * Writes the assembly form of the export: an envelope around groups for nodes and links, walked
 * depth first from the root nodes. Both entry points clear the shared set of written nodes, hold
 * the special serialisation settings until they return, and pass their roots to the node writer.
 * That one recurses through the child links and writes a link once its child's sub-tree is out.
 * The set is keyed by address string, so a node reached by several links gets one group.
 */
#include "AsmLink.h"
#include "AsmLinkSerialize.h"
#include "AsmNode.h"
#include "AsmNodeSerialize.h"
#include "AsmStruct.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLTypeUtils.h"

namespace
{
const char* const kStructModule = "ZynTSLExport::OutAsmStructAsAsm";

// The special serialisation settings are on exactly while the file body is written.
class SpecialSettings
{
public:
    SpecialSettings()
    {
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
        // Texts held in ISO 8859-1 are written in the file's UTF-8, as in every TSL file.
        ZynStringTools::SetUTF8Conversion(1);
    }
    ~SpecialSettings() { ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0); }
    SpecialSettings(const SpecialSettings&) = delete;
    SpecialSettings& operator=(const SpecialSettings&) = delete;
};
} // namespace

void ZynTSLExport::OutAsmStructAsAsm(AsmStruct* structure)
{
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(kStructModule, "Entering");
        structure->Dump(1);
    }
    std::ostream* out = AsmStream();
    if (!out)
        return;
    if (!mWriteAsm)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kStructModule);
        return;
    }
    mWrittenNodes.Clear();
    SpecialSettings special;
    ZynTSLExportUtils::WriteHeader(out, mAsmFileName);
    int number = 0;
    // The roots come from the main structure, not from the argument. The set was cleared once
    // before the loop, so a sub-tree shared by two roots is written under the first one only.
    for (AsmNode* root : AsmStruct::GetMainStruct()->GetRootNodes())
    {
        const std::string label = std::to_string(++number) + " / " + root->GetProductIdentifier();
        gRoxLumen.DebugMessage(kStructModule, "Start    processing root node " + label);
        OutAsmNodeAsAsm(root);
        gRoxLumen.DebugMessage(kStructModule, "Finished processing root node " + label);
    }
    ZynTSLExportUtils::WriteFooter(out);
    if (IsDebug())
        gRoxLumen.DebugMessage(kStructModule, "Exiting");
}

// A missing stream or a null root aborts here, whereas the overload above returns silently without
// a stream.
void ZynTSLExport::OutAsmStructAsAsm(AsmNode* root)
{
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(kStructModule,
                               "Entering for " + (root ? root->GetAddressString() : std::string()),
                               "and the following global asm");
        AsmStruct::GetMainStruct()->Dump(1);
    }
    std::ostream* out = AsmStream();
    if (!out || !root)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kStructModule);
        return;
    }
    if (!mWriteAsm)
    {
        gRoxLumen.Abort(std::string("Internal error II in ") + kStructModule);
        return;
    }
    SpecialSettings special;
    mWrittenNodes.Clear();
    ZynTSLExportUtils::WriteHeader(out, mAsmFileName);
    gRoxLumen.DebugMessage(kStructModule, "Start    processing root node " + root->GetProductIdentifier());
    OutAsmNodeAsAsm(root);
    gRoxLumen.DebugMessage(kStructModule, "Finished processing root node " + root->GetProductIdentifier());
    ZynTSLExportUtils::WriteFooter(out);
    if (IsDebug())
        gRoxLumen.DebugMessage(kStructModule, "Exiting");
}

void ZynTSLExport::OutAsmNodeAsAsm(AsmNode* node)
{
    const char* const module = "ZynTSLExport::OutAsmNodeAsAsm";
    if (IsDebug())
        gRoxLumen.DebugMessage(module, "Entering for " + node->GetAddressString());
    std::ostream* out = AsmStream();
    // The node is marked before its children are visited, so even a cycle ends here. With two
    // links from A to B, the output is A, B, link, link: the second visit to B returns at once.
    if (!out || !mWrittenNodes.Insert(node->GetAddressString()))
        return;
    CountNode(100, " assembly nodes (as asm)");
    {
        // The block ends the group's life before the recursion, so deep structures don't keep one
        // group per level.
        AsmNodeSerialize group(node);
        group.SynchFromNode();
        group.Serialize(out);
    }
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
    {
        AsmLink* link = node->GetChildLink(i);
        OutAsmNodeAsAsm(link->GetChild());
        OutAsmLinkAsAsm(link);
    }
    if (IsDebug())
        gRoxLumen.DebugMessage(module, "Exiting for " + node->GetAddressString());
}

void ZynTSLExport::OutAsmLinkAsAsm(AsmLink* link)
{
    const char* const module = "ZynTSLExport::OutAsmLinkAsAsm";
    if (IsDebug())
        gRoxLumen.DebugMessage(module, "Entering with " + link->GetAddressString());
    // The stream is not tested here: the node writer calls this only after finding it present.
    AsmLinkSerialize group(link);
    group.SynchFromLink();
    group.Serialize(AsmStream());
    if (IsDebug())
        gRoxLumen.DebugMessage(module, "Exiting for " + link->GetAddressString());
}
