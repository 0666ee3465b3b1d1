/*
 * Ties parked incoming files to their version entities, and derives additional properties and
 * shortened part numbers from option texts. AddParkedProductRelations scans the entities for the
 * parked comment, lets RelateParkedFile check the two file names and find the version, and then
 * adds the new relations to both the vector and the entity grid. GetAddtlProps and
 * RefreshPartNumber work on their own and keep no state between calls.
 */
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynMDManager.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityGrid.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLTSLEntityComparator.h"

namespace
{
const std::string kParked = "PARKED INCOMING FILE.";
const std::string kParkedModule = "ZynRoxLumenUtils::AddParkedProductRelations";
constexpr int kVersionCategory = 2;
constexpr int kTransientification = 7;

// The version entity of the part number: the last one in vector order (the look-up warns for further ones).
ZynTSLEntity* FindVersion(const std::vector<ZynTSLEntity*>& entities, const std::string& partNumber)
{
    ZynXMLAttributeComparator byPartNumber("Partnumber", partNumber, FULL_MATCH, FULL_MATCH);
    return ZynTSLEntity::GetEntityByAttrComparator(entities, ZynXMLTSLEntityComparator(byPartNumber),
                                                   kVersionCategory, "");
}

// The relation of one parked file entity to its version, or null with a severe warning.
ZynTSLEntity* RelateParkedFile(const std::vector<ZynTSLEntity*>& entities, ZynTSLEntity* file)
{
    const std::string incoming = file->GetAttrVal("J0originalfilename");
    const std::string working = file->GetAttrVal("Workingrelativepath");
    std::string partNumber = working;
    // The part number is the working name without its suffix, so 4711.prt belongs to part number
    // 4711.
    ZynFileTools::RemoveSuffix(partNumber);
    gRoxLumen.InfoMessage("Detected a [" + kParked + "] = [" + incoming + "|" + working + "]");
    // Both names come from the input: they may only name files of the working directory.
    std::string incomingPath;
    std::string workingPath;
    // The joined paths are not used further; the calls decide whether both names are acceptable
    // before a file is looked up.
    if (!ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), incoming, incomingPath) ||
        !ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), working, workingPath))
    {
        gRoxLumen.SevereWarning(
            "Parked file [" + incoming + "|" + working +
            "] does not name a file of the working directory, cannot handle part number " + partNumber);
        return nullptr;
    }
    if (!ZynFileTools::Exists(gRoxLumen.InWorkingDir(incoming)))
    {
        gRoxLumen.SevereWarning(incoming + " does NOT exist, this messes up handling of part number " +
                                partNumber);
        return nullptr;
    }
    // The incoming file must be there and the working name must still be free. Equal names are let
    // through, as the file found is then the incoming one itself.
    if (working != incoming && ZynFileTools::Exists(gRoxLumen.InWorkingDir(working)))
    {
        gRoxLumen.SevereWarning(working + " DOES exist, this messes up handling of part number " +
                                partNumber);
        return nullptr;
    }
    ZynTSLEntity* version = FindVersion(entities, partNumber);
    if (!version)
    {
        gRoxLumen.SevereWarning("Did not find version entity for part number [" + partNumber +
                                "], cannot properly handle 'parked file' " + incoming);
        return nullptr;
    }
    // The result may be null, which the caller filters out.
    ZynTSLEntity* relation = ZynMDManager::CreateDefaultRelEntity(nullptr, version, file);
    if (relation)
        gRoxLumen.DebugMessage(kParkedModule,
                               "Added an internal J2pbidti with ID >" + relation->GetPrefixedId() + "<");
    return relation;
}
} // namespace

void ZynRoxLumenUtils::AddParkedProductRelations(std::vector<ZynTSLEntity*>& entities)
{
    gRoxLumen.DebugMessage(kParkedModule, "Entering");
    if (ZynEngineOptions::SubProcMode() == kTransientification)
    {
        gRoxLumen.DebugMessage(kParkedModule, "Exiting in subass mode TRSFCN");
        return;
    }
    // Collected apart because pushing onto entities inside the loop could reallocate the vector
    // and invalidate the iterators of the range-for. It also keeps the new relations out of the
    // version look-ups.
    std::vector<ZynTSLEntity*> relations;
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->GetOptAttrVal("J0largecomment") == kParked)
            if (ZynTSLEntity* relation = RelateParkedFile(entities, entity))
                relations.push_back(relation);
    for (ZynTSLEntity* relation : relations)
    {
        // Vector and grid are filled together so that both know the same new relations.
        entities.push_back(relation);
        ZynTSLEntityGrid::GetInstance()->AddEntity(relation);
    }
    gRoxLumen.DebugMessage(kParkedModule, "Exiting");
}

// The file ending picks the option: CATPart and CATProduct have one each, and other names give an
// empty map. An empty option text gives an empty map too, without parsing.
std::map<std::string, std::string> ZynRoxLumenUtils::GetAddtlProps(const std::string& fileName)
{
    const bool verbose = DebugIsOn() || ZynSystemTools::TestSwitchIsSetTo("ScanAdditionalProps");
    std::string value;
    if (ZynStringTools::EndsWith(fileName, "CATPart", true))
        value = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsPart");
    else if (ZynStringTools::EndsWith(fileName, "CATProduct", true))
        value = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsProduct");
    if (verbose)
        gRoxLumen.DebugMessage("ZynRoxLumenUtils::GetAddtlProps", "mdap       = >" + value + "<");
    return value.empty() ? std::map<std::string, std::string>()
                         : ZynStringTools::ParsePairList(value, ":", 0);
}

// Cuts the part number at the earliest of the characters in RoxLumenTruncSNRChars, whatever their
// order there. A part number that starts with one of them becomes empty, and an empty option
// leaves it unchanged.
std::string ZynRoxLumenUtils::RefreshPartNumber(const std::string& partNumber)
{
    const std::string module = "ZynRoxLumenUtils::RefreshPartNumber";
    const bool verbose = DebugIsOn();
    if (verbose)
        gRoxLumen.DebugMessage(module, "Entering with >" + partNumber + "<");
    std::string result = partNumber;
    for (const char c : ZynOptionList::Text("RoxLumenTruncSNRChars"))
    {
        if (verbose)
        {
            gRoxLumen.DebugMessage(module, "I : ret       = >" + result + "<");
            gRoxLumen.DebugMessage(module, std::string("I : truncChar = >") + c + "<");
        }
        // The search runs on the original number, and its positions stay valid for the result,
        // which is always a prefix of it. For 12_34-5 and the characters "-_" the cut at 5 gives
        // 12_34 and the cut at 2 gives 12; with "_-" the result is 12 at once and position 5 is
        // ignored.
        const size_t position = partNumber.find(c);
        if (position != std::string::npos && position < result.size())
            result = result.substr(0, position);
        if (verbose)
            gRoxLumen.DebugMessage(module, "II: ret       = >" + result + "<");
    }
    if (result != partNumber)
        gRoxLumen.InfoMessage("Changing part number >" + partNumber + "< to >" + result + "<");
    if (verbose)
        gRoxLumen.DebugMessage(module, "Exiting  with >" + result + "<");
    return result;
}
