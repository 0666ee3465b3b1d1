/*
 * Writes and reads the text lines that describe assembly instances, and rewrites revision texts.
 * GetInstancesFromFile drives the reading: it parses each tagged line, looks up the father node in
 * the main structure and passes the instance to CreateInstanceLists. That calls the function set
 * by RegisterInstanceLists, so registration has to come first. MakeInstancesInfoLine and
 * ParseInstancesInfoLine share the separator and the order of fields, and a change to one needs
 * the same change in the other.
 */
#include "ZynPDMTools.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynNXScanAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <vector>

namespace
{
// Fields are joined without escaping, so none of them may contain this text.
const std::string kSeparator = "|%|";
ZynPDMTools::InstanceLists gInstanceLists = nullptr;

bool Debug()
{
    // Read once, at the first call; switches changed later in the run have no effect here.
    static const bool on =
        ZynSystemTools::TestSwitchIsSetTo("ZynPDMTools") || ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

// Turns 12 numbers into the 16 of a 4x4 matrix by closing each group of three with a fourth value:
// 0 after indices 2, 5 and 8, and 1 after index 11. The numbers 1 to 12 come out in the order 1 2
// 3 0 4 5 6 0 7 8 9 0 10 11 12 1.
std::string PlacementField(const double placement[12])
{
    std::string field = " ";
    for (int i = 0; i < 12; ++i)
    {
        field += std::string(ZynSystemTools::Ftoa(placement[i])) + " ";
        if (i == 2 || i == 5 || i == 8)
            field += "0 ";
    }
    return field + "1 ";
}
} // namespace

void ZynPDMTools::RegisterInstanceLists(InstanceLists create)
{
    gInstanceLists = create;
}

std::string ZynPDMTools::MakeInstancesInfoLine(const std::string& fatherFile, const std::string& kind,
                                               const std::string& childType, const std::string& instanceName,
                                               const std::string& partNumber, const double placement[12],
                                               const std::string& tail)
{
    return std::string(INSTANCES_TAG) + kSeparator + fatherFile + kSeparator + kind + kSeparator + childType +
           kSeparator + instanceName + kSeparator + partNumber + kSeparator + PlacementField(placement) +
           kSeparator + tail;
}

int ZynPDMTools::ParseInstancesInfoLine(const std::string& line, std::string& fatherFile, std::string& kind,
                                        std::string& childType, std::string& instanceName,
                                        std::string& partNumber, std::string& tail)
{
    if (!ZynStringTools::StartsWith(line, INSTANCES_TAG, true))
    {
        gRoxLumen.SevereWarning("Invalid token line >" + line + "<");
        return 1;
    }
    // Left in place, the carriage return would stick to the last field, and a tail of
    // VXR_TO_BB_ROOT would no longer match the comparison in GetInstancesFromFile.
    const bool crlf = !line.empty() && line.back() == '\r';
    const std::vector<std::string> pieces =
        ZynStringTools::TokenizeToVector(crlf ? line.substr(0, line.size() - 1) : line, kSeparator, 0);
    // A full line has eight pieces: the tag at 0, the placement at 6, which is not handed out, and
    // the tail at 7. Seven are enough, and the tail is then empty.
    if (pieces.size() < 7)
    {
        gRoxLumen.SevereWarning("Invalid too short token line >" + line + "<");
        return 1;
    }
    fatherFile = pieces[1];
    kind = pieces[2];
    childType = pieces[3];
    instanceName = pieces[4];
    partNumber = pieces[5];
    tail = pieces.size() >= 8 ? pieces[7] : std::string();
    return 0;
}

// The first match wins; nodes without a usable name and those flagged as comp are passed over. On
// a match fileName is overwritten with the node's new external name, which matters when the search
// went by the old one. Without a match node is null and fileName stays as it was.
void ZynPDMTools::FindNodeByFileName(int useNewName, std::string& fileName, AsmNode*& node)
{
    node = nullptr;
    for (AsmNode* candidate : AsmStruct::GetMainStruct()->GetNodes())
    {
        if (!candidate)
            continue;
        const std::string name = useNewName ? candidate->GetExternalNameNew() : candidate->GetExternalName();
        if (!name.empty() && name != "/NULL" && name == fileName && !candidate->GetIsComp())
        {
            node = candidate;
            fileName = candidate->GetExternalNameNew();
            return;
        }
    }
    gRoxLumen.DebugMessage("", "[DBGWARNING] Cannot properly log instance(s) for file " + fileName,
                           "This is okay for black box sub nodes");
}

void ZynPDMTools::GetInstancesFromFile()
{
    const bool debug = Debug();
    const std::string file = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    if (!ZynFileTools::Exists(file))
    {
        gRoxLumen.SevereWarning("Cannot properly pick up instance info, I lack " + file);
        return;
    }
    gRoxLumen.DebugMessage("",
                           "Picking up instance info from the file " + file + " with these inst contents:");
    ZynFileTools::AppendFileToLog(file, "[INFOFILE-INST]", nullptr, INSTANCES_TAG);
    for (const auto& [line, unused] : ZynFileTools::ReadLinesAsMap(file))
    {
        if (!ZynStringTools::StartsWith(line, INSTANCES_TAG, true))
            continue;
        if (debug)
            gRoxLumen.DebugMessage("", "current line  = >" + line + "<");
        std::string fatherFile, kind, childType, instanceName, partNumber, tail;
        if (ParseInstancesInfoLine(line, fatherFile, kind, childType, instanceName, partNumber, tail))
        {
            gRoxLumen.SevereWarning("Cannot parse V5 instance information from line", ">" + line + "<");
            continue;
        }
        if (debug)
            gRoxLumen.DebugMessage("", "current pName   = " + fatherFile);
        AsmNode* node = nullptr;
        FindNodeByFileName(1, fatherFile, node);
        // A missing father costs only this one instance; the structure is dumped to help find out
        // why, and reading goes on.
        if (!node)
        {
            AsmStruct::GetMainStruct()->Dump(1);
            gRoxLumen.SevereWarning("Cannot get node matching >" + fatherFile +
                                    "<, instance list info may be incomplete");
            continue;
        }
        if (kind != "pCP")
            continue;
        // False means that no builder is registered. That would be the same for each further line,
        // so reading stops after one error.
        if (!CreateInstanceLists(node, childType == "PRODUCT", tail == "VXR_TO_BB_ROOT", instanceName,
                                 partNumber))
            return;
    }
}

bool ZynPDMTools::CreateInstanceLists(AsmNode* node, bool isProduct, bool isBlackBoxRoot,
                                      const std::string& instanceName, const std::string& partNumber)
{
    if (!gInstanceLists)
    {
        ZynNXScanAccess::NotAvailable("The instance lists of the master data");
        return false;
    }
    gInstanceLists(node, isProduct, isBlackBoxRoot, instanceName, partNumber);
    return true;
}

// Changes the comma in the part before the first blank to a dot and pads a one-character minor to
// two: "A,1 x" becomes "A.01 x" and "B,12" becomes "B.12". A text with no comma before its first
// blank, such as "A 1,2", comes back unchanged.
std::string ZynPDMTools::ConvertRevision(const std::string& revision)
{
    if (revision.empty())
        return revision;
    const size_t blank = revision.find(' ');
    const std::string head = revision.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : revision.substr(blank);
    const size_t comma = head.find(',');
    if (comma == std::string::npos)
        return revision;
    std::string minor = head.substr(comma + 1);
    if (minor.size() == 1)
        minor = "0" + minor;
    return head.substr(0, comma) + "." + minor + rest;
}
