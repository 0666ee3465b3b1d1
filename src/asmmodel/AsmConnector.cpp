/*
 * Holds the two ends of a relation and turns them into names, debug lines and a STEP document
 * relationship. The constructor stores both variants of each node's unique path, so the setters
 * change these texts without touching the nodes, whereas GetFromName and GetToName ask the node or
 * link at each call. The end kinds in mFromTo decide for each end whether its node or its link
 * counts. Only a reference-to-reference connector with both nodes present goes to STEP.
 */
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStepAccess.h"
#include "ZYNNXPartDependencies.h"
#include "ZynRoxLumen.h"

AsmConnector::AsmConnector(AsmNode* from, AsmNode* to)
    : mFromNode(from), mToNode(to), mFromName(from ? from->GetUniqueExternalFullPath() : "<unknown target>"),
      mFromNameNew(from ? from->GetUniqueExternalFullPathNew() : "<unknown target>"),
      mToName(to ? to->GetUniqueExternalFullPath() : "<unknown source>"),
      mToNameNew(to ? to->GetUniqueExternalFullPathNew() : "<unknown source>")
{
}

// The result is the address of either an AsmNode or an AsmLink, so a caller must know the end's
// kind before casting it back. Null means that the end has no object of its kind.
const void* AsmConnector::GetFromObject() const
{
    if (FromIsReference() && mFromNode)
        return mFromNode;
    if (FromIsInstance() && mFromLink)
        return mFromLink;
    return nullptr;
}

const void* AsmConnector::GetToObject() const
{
    if (ToIsReference() && mToNode)
        return mToNode;
    if (ToIsInstance() && mToLink)
        return mToLink;
    return nullptr;
}

std::string AsmConnector::GetFromNodeName(int useNew) const
{
    // An instance end only draws a warning here and the stored text is still returned, while the
    // setters warn and leave the text as it was.
    if (FromIsInstance())
        gRoxLumen.SevereWarning("Internal error in AsmConnector::GetFromNodeName", "");
    return useNew ? mFromNameNew : mFromName;
}

std::string AsmConnector::GetToNodeName(int useNew) const
{
    if (ToIsInstance())
        gRoxLumen.SevereWarning("Internal error in AsmConnector::GetToNodeName", "");
    return useNew ? mToNameNew : mToName;
}

void AsmConnector::SetFromNodeName(const std::string& name, int useNew)
{
    if (FromIsInstance())
    {
        gRoxLumen.SevereWarning("Internal error in AsmConnector::SetFromNodeName", "");
        return;
    }
    (useNew ? mFromNameNew : mFromName) = name;
}

void AsmConnector::SetToNodeName(const std::string& name, int useNew)
{
    if (ToIsInstance())
    {
        gRoxLumen.SevereWarning("Internal error in AsmConnector::SetToNodeName", "");
        return;
    }
    (useNew ? mToNameNew : mToName) = name;
}

std::string AsmConnector::GetFromName() const
{
    if (FromIsReference() && mFromNode)
        return mFromNode->GetExternalName();
    if (FromIsInstance() && mFromLink)
        return mFromLink->GetInstanceName();
    return "<unknown>";
}

std::string AsmConnector::GetToName() const
{
    if (ToIsReference() && mToNode)
        return mToNode->GetExternalName();
    if (ToIsInstance() && mToLink)
        return mToLink->GetInstanceName();
    return "<unknown>";
}

std::string AsmConnector::GetFromToString() const
{
    static const char* texts[] = {"Inst-to-Inst", "Inst-to-Ref", "Ref-to-Inst", "Ref-to-Ref"};
    // The codes start at 1 and the array at 0, so 4 reads texts[3], "Ref-to-Ref"; the range check
    // keeps other values off the array.
    return mFromTo >= 1 && mFromTo <= 4 ? texts[mFromTo - 1] : "<unknown>";
}

std::string AsmConnector::GetTypeString() const
{
    static const char* texts[] = {"MML", "Assembly Constraint", "Drawing"};
    // ASM_CONNECTOR_SUBTYPE_NONE is 0 and falls outside the range, so an untyped connector reads
    // "<unknown>".
    return mType >= 1 && mType <= 3 ? texts[mType - 1] : "<unknown>";
}

std::string AsmConnector::GetSubTypeString() const
{
    // Zeroed beforehand, so the result is an empty string if nothing is written.
    char buffer[256] = {0};
    ZYNNXPartDependencies::RefTypeToStringC(mSubType, buffer);
    return buffer;
}

void AsmConnector::Dump() const
{
    const std::string ruler = " " + std::string(34, '-');
    gRoxLumen.DebugMessage("", ruler, "");
    gRoxLumen.DebugMessage("", " Connector Type       : " + GetFromToString(), "");
    gRoxLumen.DebugMessage("", "           SubType    : " + GetTypeString(), "");
    if (mType == ASM_CONNECTOR_SUBTYPE_MML)
        gRoxLumen.DebugMessage("", "           MMLType    : " + GetSubTypeString(), "");
    gRoxLumen.DebugMessage("", "           FromName   : " + mFromName, "");
    gRoxLumen.DebugMessage("", "           FromNameNew: " + mFromNameNew, "");
    gRoxLumen.DebugMessage("", "           ToName     : " + mToName, "");
    gRoxLumen.DebugMessage("", "           ToNameNew  : " + mToNameNew, "");
    gRoxLumen.DebugMessage("", ruler, "");
}

void AsmConnector::CreateStepDocumentRelationship() const
{
    AsmStepAccess* step = AsmStepAccess::Get();
    if (mFromTo != ASM_CONNECTOR_REF_TO_REF || !mFromNode || !mToNode || !step)
        return;
    // For a drawing the text reads "Ref-to-Ref (Drawing) relation detected by KOR/VAL".
    step->CreateDocumentRelationship(mFromNode->GetExternalName(), mToNode->GetExternalName(),
                                     GetFromToString() + " (" + GetTypeString() +
                                         ") relation detected by KOR/VAL");
}
