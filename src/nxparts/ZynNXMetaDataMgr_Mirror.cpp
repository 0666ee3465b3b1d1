/*
 * Derives the source of an exact mirror part and carries it on to the structure's TSL side.
 * AddMirrorAttributes takes the source from the part's dependencies, builds a text of part number,
 * sequence and model number from the source entity's attributes or, failing that, from its file
 * name, and hands it to SetMirrorSource. SynchTslMirrorAttribute reads the property "NX Mirror
 * Source" from the part and either sets or unsets the node's attribute or writes an info line to a
 * stream. It uses whatever the part holds at that moment, so the property has to be up to date
 * before it runs.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <ostream>

namespace
{
const char* const kMirrorPartType = "MirrorPartType";
const char* const kExactMirror = "ExactMirror";
const char* const kMirrorSource = "NX Mirror Source";
const char* const kTslMirrorSource = "j0NXMirrorSource";
const char* const kAddMirror = "ZynNXMetaDataMgr::AddMirrorAttributes";
const char* const kUnit = "ZynNXMetaDataMgr";
constexpr int kLineUnreadableType = 470;
constexpr int kLineMissingEntity = 524;
constexpr int kAllPartTypes = 127;
constexpr int kWaveReferences = 100;

void InternalError(int line, const std::string& text)
{
    gRoxLumen.SevereWarning(ZynRoxLumen::InternalErrorText(kAddMirror, line, kUnit, text));
}

// Source part number, sequence and model number of a mirror part's source.
struct MirrorSource
{
    // Value() joins the three with underscores, so "A100", "x" and "7" give "A100_x_7"; "x" stands
    // for a sequence that is not confirmed.
    std::string partNumber, sequence, modelNumber;
    std::string Value() const { return partNumber + "_" + sequence + "_" + modelNumber; }
};

// From a source file name "<part number>_<model number>.prt"; the sequence is not known.
bool FromFileName(std::string fileName, MirrorSource& source)
{
    const std::vector<std::string> pieces =
        ZynStringTools::TokenizeToVector(ZynFileTools::RemoveSuffix(fileName), "_", 0);
    // Exactly two pieces are accepted, the second made of digits only: "A100_7.prt" gives part
    // number "A100" and model number "7", while "A100_B_7.prt" has three pieces and is refused.
    // The empty check is needed because all_of is true for an empty range.
    if (pieces.size() != 2 || pieces[1].empty() ||
        !std::all_of(pieces[1].begin(), pieces[1].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    source = {pieces[0], "x", pieces[1]};
    return true;
}
// The node that holds the part: found through the part's path first, since a walk over every node for each
// loaded part would grow with the square of the assembly.
AsmNode* NodeOf(ZYNNXPart* part)
{
    if (const AsmStruct* main = AsmStruct::GetMainStruct())
        if (AsmNode* node = main->GetFileNodeByPath(ZynNXPDMTools::GetFullPath(part), 0);
            node && node->GetNXPart() == part)
            return node;
    // Reached when there is no main structure, when the path leads to no node, or when its node
    // holds a different part object.
    return AsmStructUtils::GetNodeByNXPart(part);
}
} // namespace

int ZynNXMetaDataMgr::CheckMirrorSourceAttr(ZynTSLEntity* entity, const std::string& name)
{
    if (entity->HasAttr(name))
        return 1;
    gRoxLumen.SevereWarning("Entity >" + entity->GetPrefixedId() + "< does not have the attribute >" + name +
                            "<, cannot add attribute >" + kMirrorSource + "<");
    return 0;
}

void ZynNXMetaDataMgr::AddMirrorAttributes(ZYNNXPart* part)
{
    if (!part || part->HasAttribute(kMirrorPartType) == 0)
        return;
    const std::string shortName = ZynNXObjectUtils::GetShortObjectName(part);
    const std::string objectName = ZynNXObjectUtils::GetObjectName(part);
    std::string type;
    // Only 1 counts as a successful read; HasAttribute above has already sorted out parts without
    // the attribute, so another result is reported as an internal error.
    if (ZynNXObjectUtils::GetProperty(part, kMirrorPartType, type, 0, ZynNXPropertyOptions()) != 1)
    {
        InternalError(kLineUnreadableType, "Cannot read the mirror prtType");
        return;
    }
    if (type != kExactMirror)
    {
        gRoxLumen.InfoMessage(std::string(kMirrorPartType) + " is set, but the value is not >" +
                              kExactMirror + "<");
        return;
    }
    const std::list<std::string> dependencies =
        ZynNXPDMTools::GetDependentPrts(objectName, 1, 1, 1, 1, kAllPartTypes, kWaveReferences, 1);
    // One entry is expected to be the mirror part itself and the other its source. With another
    // count the source is not clear, so CleanupProperty is called to drop an old value; the other
    // early returns leave the property as it is.
    if (dependencies.size() != 2)
    {
        gRoxLumen.Message("Mirror target part >" + shortName + "< has an unexpected number (" +
                          std::to_string(dependencies.size()) + ") of Wave dependencies, I would expect [2]");
        ZynNXObjectUtils::CleanupProperty(part, kMirrorSource);
        return;
    }
    std::string sourceName;
    AsmNode* sourceNode = nullptr;
    auto other = std::find_if(dependencies.begin(), dependencies.end(),
                              [&objectName](const std::string& entry) { return entry != objectName; });
    if (other != dependencies.end())
    {
        sourceName = ZynFileTools::GetFileName(*other);
        gRoxLumen.InfoMessage("Mirror target part >" + shortName + "< is a copy from source part >" +
                              sourceName + "<");
        if (const AsmStruct* main = AsmStruct::GetMainStruct())
            sourceNode = main->GetNodeByExtName(sourceName, 0, 0);
    }
    MirrorSource source;
    bool known = false;
    if (sourceNode)
    {
        ZynTSLEntity* entity = sourceNode->GetTslFileEntity();
        // A node without an entity ends the work here, with no fallback to the file name; a
        // missing node or attribute does fall back.
        if (!entity)
        {
            InternalError(kLineMissingEntity, "Missing tsl entity");
            return;
        }
        // The chain stops at the first missing attribute, so at most one of these warnings is
        // written per call.
        known = CheckMirrorSourceAttr(entity, "j0CTModSnr") && CheckMirrorSourceAttr(entity, "Sequence") &&
                CheckMirrorSourceAttr(entity, "j0CTModNumber");
        if (known)
            source = {entity->GetAttrVal("j0CTModSnr"), entity->GetAttrVal("Sequence"),
                      entity->GetAttrVal("j0CTModNumber")};
    }
    if (!known && !FromFileName(sourceName, source))
    {
        gRoxLumen.Message("For mirror target part >" + shortName + "<, the source part name >" + sourceName +
                          "< does not qualify to set " + kTslMirrorSource +
                          " (impossible filename tokenization)");
        return;
    }
    // Only a mirror link known to be up to date confirms the source's sequence.
    if (ZynNXMirrorLinkAccess::MirrorWaveLinkStatus(part) != 0)
        source.sequence = "x";
    ZynNXPDMTools::SetMirrorSource(part, source.Value(), 0);
    gRoxLumen.InfoMessage(std::string("Updated the mirror src pseudo attr >") + kMirrorSource + "< to >" +
                          source.Value() + "<");
}

void ZynNXMetaDataMgr::SynchTslMirrorAttribute(ZYNNXPart* part, std::ostream* infoFile)
{
    if (!part)
        return;
    std::string value;
    // Failure codes are folded into 0, because the result is passed on as the set flag: 1 sets the
    // attribute, 0 unsets it.
    const int found = ZynNXObjectUtils::GetProperty(part, kMirrorSource, value) == 1 ? 1 : 0;
    if (!found)
        value.clear();
    AsmNode* node = NodeOf(part);
    if (!node)
    {
        gRoxLumen.DebugMessage("ZynNXMetaDataMgr::SynchTslMirrorAttribute",
                               "Did not find a master node for NX part >" +
                                   ZynNXObjectUtils::GetShortObjectName(part) + "<");
        return;
    }
    if (!infoFile)
    {
        SetOrUnsetTslMirrorAttribute(node, found, value);
        return;
    }
    if (!found)
        return;
    const std::string line =
        ZynNXMirrorLinkAccess::MirrorMMLInfoLine(ZynNXPDMTools::GetFileName(part), value);
    if (!line.empty())
        *infoFile << line << "\n";
}

void ZynNXMetaDataMgr::SetOrUnsetTslMirrorAttribute(AsmNode* node, int set, const std::string& value)
{
    // The structure's passes hold the one implementation, which they also use while no upper layer is there.
    if (node)
        AsmStructPrep::SetOrUnsetTslMirrorAttribute(node, set, value);
}
