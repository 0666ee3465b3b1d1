/*
 * Walks an NX product tree and records the component instances under each visited part, as lines
 * in an instance file, as instance lists, or both. LogInstancesRH and LogInstances read the two
 * options through DoLogInstances, and LogInstancesBelow recurses with those answers passed down.
 * SkipInstance filters the components in both loops of the walk, so what is recorded and what is
 * descended into agree. The caller's set of visited parts keeps a shared part from being expanded
 * twice, and the call that opens the instance file also closes it.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZYNNXTransform.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

#include <fstream>
#include <memory>

namespace
{
const char* const kModule = "ZynNXPDMTools::LogInstances";
// Set on every component a link of the structure uses, and on broken ones.
constexpr int kMarkerStructureLink = 40;
constexpr int kMarkerBroken = 41;
// GetChildCount and GetChild must be asked for the same kind, or the index would run over the
// wrong list.
constexpr int kChildKind = 3;
constexpr int kStatsHasChildFile = 70;

// Counts calls for the whole process and is not set back between walks, so the debug dump of the
// product appears for the first part of the process only.
int gCalls = 1;

// The instance file's name for the top call of the walk.
std::string InstanceFileName(const std::string& given)
{
    // A given name wins. The option is honoured at sub-process level 1 or deeper; at level 0 the
    // name is NXInstances.txt in the output folder even if the option is set.
    if (!given.empty())
        return given;
    if (ZynOptionList::IsSpecified("RoxLumenLogSubProcInfoFile") &&
        ZynOptionList::Int("RoxLumenSubProcLevel") >= 1)
        return ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    return ZynFolderTools::GetOutFileDir() + ZynSystemTools::PathDelimStr() + "NXInstances.txt";
}
} // namespace

// Both flags are overwritten on each call, and the result is 1 when at least one output is wanted.
// A non-empty RoxLumenWriteTslFile is enough to ask for the lists; the text itself is not used
// here.
int ZynNXPDMTools::DoLogInstances(int& logInstances, int& writeTsl)
{
    logInstances = ZynOptionList::Bool("RoxLumenLogInstances") ? 1 : 0;
    writeTsl = ZynOptionList::Text("RoxLumenWriteTslFile").empty() ? 0 : 1;
    if (logInstances || writeTsl)
        return 1;
    gRoxLumen.DebugMessage("ZynNXPDMTools::DoLogInstances", "No output is requested, returning");
    return 0;
}

// Returns 1 for a component to leave out. Null is accepted, so the loops can pass the result of
// their cast unchecked. The link marker is tested first, so a broken component without a link is
// reported as having no equivalent.
int ZynNXPDMTools::SkipInstance(ZYNNXComponent* component, int debug)
{
    if (!component)
    {
        gRoxLumen.SevereWarning(std::string("Unexpected NULL ptr in ") + kModule);
        return 1;
    }
    if (!component->HasMarker(kMarkerStructureLink, 1))
    {
        if (debug)
            gRoxLumen.DebugMessage(kModule, "has no master equiv");
        return 1;
    }
    if (component->HasMarker(kMarkerBroken, 1))
    {
        if (debug)
            gRoxLumen.DebugMessage(kModule, "is broken");
        return 1;
    }
    return 0;
}

// Starts a walk of its own: the visited set is new, the empty name leaves the choice to
// InstanceFileName, and the null stream makes the walk open its file itself.
void ZynNXPDMTools::LogInstancesRH(ZYNNXPart* part)
{
    const char* module = "ZynNXPDMTools::LogInstancesRH";
    Debug(module, "Entering");
    if (!part)
    {
        Debug(module, "Exiting I");
        return;
    }
    int logInstances = 0;
    int writeTsl = 0;
    if (DoLogInstances(logInstances, writeTsl) == 0)
    {
        Debug(module, "Exiting III");
        return;
    }
    const ZynEngineServices::TaskScope task(module);
    gRoxLumen.ForcedInfo("Start    to log instance info of root product");
    std::set<const ZYNNXPart*> visited;
    LogInstances(part, "", nullptr, visited);
    gRoxLumen.InfoMessage("Finished to log instance info");
}

// The visited set belongs to the caller and is only added to, so several calls sharing it expand a
// common part once. The options are read here and stay fixed for the whole walk.
void ZynNXPDMTools::LogInstances(ZYNNXPart* part, const std::string& fileName, std::ostream* out,
                                 std::set<const ZYNNXPart*>& visited)
{
    int logInstances = 0;
    int writeTsl = 0;
    if (DoLogInstances(logInstances, writeTsl) == 0)
        return;
    LogInstancesBelow(part, fileName, out, visited, logInstances, writeTsl, true);
}

// Handles one part in two passes: a record for each usable child, then the descent into the
// children's prototypes. A child used several times yields one record per use, while its own
// children are recorded once. With a wheel mounted 4 times under a car and 5 bolts in the wheel,
// the file gets 4 + 5 = 9 lines, not 4 + 20 = 24.
void ZynNXPDMTools::LogInstancesBelow(ZYNNXPart* part, const std::string& fileName, std::ostream* out,
                                      std::set<const ZYNNXPart*>& visited, int logInstances, int writeTsl,
                                      bool top)
{
    const bool debug = DebugOn();
    if (debug && gCalls == 1)
    {
        gRoxLumen.DebugMessage(kModule, "Entering with the following product:");
        part->Dump(0, 2);
    }
    if (++gCalls % 100 == 0)
        gRoxLumen.ForcedInfo("Finished processing the logging for the first " +
                             ZynStringTools::FillUp(std::to_string(gCalls), 4, true) + " instances");

    // The top call owns the instance file and hands it down; a walk whose file could not be opened tries
    // again on each part. Without an instance file the option is switched once, to the same name.
    std::unique_ptr<std::ofstream> owned;
    std::string file;
    // With logging off, only the top call enters here, to switch the option. A stream handed in
    // stays the caller's, and the else branch clears top so that this call does not treat it as
    // its own.
    if (out == nullptr && (top || logInstances))
    {
        top = true;
        file = InstanceFileName(fileName);
        ZynOptionList::Get()->SwitchOption("RoxLumenLogSubProcInfoFile", file);
        if (logInstances)
        {
            gRoxLumen.DebugMessage(kModule, "(Append-)opening Inst output file " + file);
            owned.reset(ZynFileTools::OpenOutputStream(file));
            if (!owned || !*owned)
            {
                owned.reset();
                gRoxLumen.SevereWarning(
                    "Cannot open file for logging, NX instances info will be incomplete : ", file);
            }
            out = owned.get();
        }
    }
    else
        top = false;

    const std::string path = GetFullPath(part);
    const std::string extName = ZynFileTools::GetFileName(path);
    if (debug)
    {
        gRoxLumen.DebugMessage(kModule, "extname        = " + extName);
        gRoxLumen.DebugMessage(kModule, "partNumber     = " + GetPartNumber(part, 0));
    }
    // The insert tests and registers in one step. Registering before the descent also ends the
    // recursion if a part turns up again below itself.
    if (!visited.insert(part).second)
    {
        if (debug)
            gRoxLumen.DebugMessage(kModule, "already visited, return");
        return;
    }

    // A part unknown to the structure is still walked: the node is needed for the records of its
    // direct children, not for reaching deeper parts that may have nodes of their own.
    AsmNode* node = AsmStruct::GetMainStruct()->GetFileNodeByPath(path, 0);
    if (!node)
        gRoxLumen.SevereWarning(
            "Did not find an asm node for >" + extName + "<, subass lists will be incomplete", "");
    else if (debug)
        gRoxLumen.DebugMessage(kModule, "extname (II)      = " + extName);
    const std::string parentName = node ? node->GetExternalNameNew() : "";

    const int count = part->GetChildCount(kChildKind);
    if (debug)
        gRoxLumen.DebugMessage(kModule, "Starting first loop, numchildren = " + std::to_string(count));
    // The cast gives null for a child that is no component, which SkipInstance then reports and
    // drops.
    const auto child = [part](int i) { return dynamic_cast<ZYNNXComponent*>(part->GetChild(kChildKind, i)); };
    for (int i = 0; i < count; ++i)
    {
        ZYNNXComponent* component = child(i);
        if (SkipInstance(component, debug))
            continue;
        const std::string instanceName = GetInstanceName(component);
        if (debug)
            gRoxLumen.DebugMessage(kModule, "instname       = " + instanceName);
        ZYNNXPart* prototype = component->GetPrototype();
        if (!prototype)
        {
            gRoxLumen.SevereWarning(std::string("Unexpected NULL prototype in ") + kModule);
            continue;
        }
        const std::string childNumber = GetPartNumber(prototype, 0);
        const std::string childFile = GetFileName(prototype);
        std::string childType = "<UNKNOWN>";
        if (debug)
            gRoxLumen.DebugMessage(kModule, "cname          = " + childFile);
        // Statistics are taken before the node test, so they include children of a part the
        // structure does not know. Without a file name the type keeps its placeholder and the
        // record is still written.
        if (!childFile.empty())
        {
            childType = GetBestTypeAsString(prototype);
            ZynEngineServices::AddStats(extName, kStatsHasChildFile,
                                        ZynFileTools::GetFileNamePart(childFile));
        }
        if (!node)
            continue;
        if (debug)
            gRoxLumen.DebugMessage(kModule, "instance gets looged");
        // The stream is null when the file could not be opened; the lists below are created
        // regardless.
        if (logInstances && out)
        {
            double values[12];
            component->GetTransform().GetCatiaTrafo(values);
            *out << ZynPDMTools::MakeInstancesInfoLine(parentName, "pCP", childType, instanceName,
                                                       childNumber, values, "")
                 << std::endl;
        }
        if (writeTsl)
            ZynPDMTools::CreateInstanceLists(node, prototype->IsProduct() != 0, false, instanceName,
                                             childNumber);
    }

    if (debug)
        gRoxLumen.DebugMessage(kModule, "Starting second loop ");
    // Starts after all records of this part are out, which keeps the lines of one parent together
    // in the file.
    for (int i = 0; i < count; ++i)
    {
        ZYNNXComponent* component = child(i);
        if (SkipInstance(component, debug))
            continue;
        if (ZYNNXPart* prototype = component->GetPrototype())
            LogInstancesBelow(prototype, "", out, visited, logInstances, writeTsl, false);
        else
            gRoxLumen.SevereWarning(std::string("Unexpected NULL prototype in ") + kModule);
    }

    // Closing comes before AppendFileToLog, which works on the file by name and needs its complete
    // content.
    if (top && owned)
    {
        owned->close();
        owned.reset();
        gRoxLumen.DebugMessage(kModule, "Info file >" + file + "< after instance analysis");
        ZynFileTools::AppendFileToLog(file, "[INFOFILE-INST]");
    }
}
