/*
 * Turns the token lines of the info file into connectors and mirror attributes. GetMMLFromFile
 * first collects the unverified links whose two files are in the working directory, has child runs
 * look at their targets in batches, and only then reads the file for the verified lines, so that
 * lines added by those runs are included. Here the "from" end of a line is the target and the "to"
 * end the source. Nodes are looked up by file name without directory. Mirror lines carry no
 * verification flag and are applied directly.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmSubAssAccess.h"
#include "ZynFileTools.h"
#include "ZynMMLTools.h"
#include "ZynMMLToolsInternal.h"
#include "ZynNXExportAccess.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynOptionList.h"
#include "ZynOptionListItf.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>

namespace
{
const char* const kMMLTag = "<MML       INFO>";
const char* const kMirrorTag = "<MIRRORMML INFO>";
const char* const kPairSeparator = "~~~~~~~~~~";
const char* const kLogPrefix = "[INFOFILE-MML]";
const char* const kGetMML = "ZynMMLTools::GetMMLFromFile";

std::string InfoFilePath()
{
    // Without the option the placeholder is looked up like a path, so the warning about a missing
    // file shows that no path was set.
    return ZynOptionList::Text("RoxLumenLogSubProcInfoFile", "<unknown>");
}

bool InfoFileIsThere(const std::string& path)
{
    if (ZynFileTools::Exists(path))
        return true;
    gRoxLumen.SevereWarning("Cannot properly pick up MML info, I lack " + path);
    return false;
}

std::string OldOrNew(int useNewNames)
{
    return useNewNames ? "new" : "old";
}

// A parsed MML info line; false (reported) for a line that does not parse.
struct MMLLine
{
    // A failed parse leaves the defaults in place, since ParseMMLInfoLine assigns nothing then;
    // the flag "LV_UNDEF" therefore counts as not verified.
    std::string host, from, to, flag = "LV_UNDEF";
    int synchStatus = -1, constant = 0, linkType = 0;

    bool Parse(const std::string& line)
    {
        if (ZynMMLTools::ParseMMLInfoLine(line, host, from, to, synchStatus, constant, linkType, flag) == 0)
            return true;
        gRoxLumen.SevereWarning("Cannot parse MML information from line", ">" + line + "<");
        return false;
    }
    // Needs the exact text; "LV_FALSE" and any other value send the link to verification.
    bool Verified() const { return flag == "LV_TRUE"; }
};

// Lines of the info file that carry the tag, each distinct line once, in byte order.
std::vector<std::string> TaggedLines(const std::string& path, const char* tag)
{
    std::vector<std::string> lines;
    for (const auto& [line, unused] : ZynFileTools::ReadLinesAsMap(path))
        if (line.rfind(tag, 0) == 0)
            lines.push_back(line);
    return lines;
}

// A name read back from the info file, which an outside tool writes, names a file of the working directory
// only when it is a plain file name without any control character.
bool IsReadBackFileName(const std::string& name)
{
    // The parameter is an unsigned char on purpose. With a signed char, bytes from 0x80 up would
    // be negative, fall below 0x20 and make names with such letters fail.
    return ZynFileTools::IsPlainFileName(name) &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool ExistsInWorkingDir(const std::string& name)
{
    std::string joined;
    // The name is checked before it is joined, and the existence test sees only the path that
    // SafeJoin produced.
    return IsReadBackFileName(name) && ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), name, joined) &&
           ZynFileTools::Exists(joined);
}

void LogTaggedLines(const std::string& path, const char* tag)
{
    ZynFileTools::AppendFileToLog(path, kLogPrefix, nullptr, tag, 1);
}
} // namespace

void ZynMMLTools::GetMMLFromFile(AsmStruct* structure, int useNewNames)
{
    const std::string path = InfoFilePath();
    if (!structure || !InfoFileIsThere(path))
        return;
    if (ZynMMLToolsInternal::DebugOn())
    {
        gRoxLumen.DebugMessage(kGetMML, "Picking up MML info from the file",
                               ">" + path + "< with these MML contents:");
        LogTaggedLines(path, kMMLTag);
    }
    std::vector<std::string> targets;
    std::vector<std::string> sources;
    // Has to come before the loop below, which reads the file anew. Lines written by the
    // verification runs would be missed if the lines were read only once up here.
    GetUnverifiedMMLFromFile(path, targets, sources);
    if (!targets.empty())
        ProcessUnverifiedMMLs(path, targets);
    for (const std::string& text : TaggedLines(path, kMMLTag))
    {
        MMLLine line;
        // Lines still unverified after the child runs stay in the file and are passed over here,
        // so they make no connector.
        if (!line.Parse(text) || !line.Verified())
            continue;
        const std::string targetName = ZynFileTools::GetFileName(line.from);
        const std::string sourceName = ZynFileTools::GetFileName(line.to);
        AsmNode* target = structure->GetFileNodeByExtName(targetName, useNewNames);
        if (!target)
            gRoxLumen.Message("Cannot get (target) node matching " + OldOrNew(useNewNames) + " name >" +
                              targetName + "<, MML info may be incomplete");
        AsmNode* source = structure->GetFileNodeByExtName(sourceName, useNewNames);
        if (!source)
            gRoxLumen.Message("Cannot get (source) node matching " + OldOrNew(useNewNames) + " name >" +
                              sourceName + "<, MML info may be incomplete");
        // Both lookups are done first, so a link with two unknown ends reports both names before
        // it is left out.
        if (!target || !source)
            continue;
        if (ZynMMLToolsInternal::DebugOn())
            gRoxLumen.DebugMessage(kGetMML,
                                   "MML of type >" + GetLinkTypeText(line.linkType) + "< was read from file ",
                                   ">" + target->GetExternalName() + "< -> >" + source->GetExternalName() +
                                       "< " + GetSynchStatusText(line.synchStatus));
        // Lines that differ only in their host name the same pair. The first one makes the
        // connector and gives it its synch status; AddConnector drops the later ones.
        AddConnector(structure, target, source, line.linkType, line.synchStatus);
    }
}

void ZynMMLTools::GetMirrorMMLFromFile(AsmStruct* structure, int useNewNames)
{
    const std::string path = InfoFilePath();
    if (!structure || !InfoFileIsThere(path))
        return;
    if (ZynMMLToolsInternal::DebugOn())
    {
        gRoxLumen.DebugMessage("ZynMMLTools::GetMirrorMMLFromFile",
                               "Picking up Mirror MML info from the file", ">" + path + "<");
        LogTaggedLines(path, kMirrorTag);
    }
    for (const std::string& line : TaggedLines(path, kMirrorTag))
    {
        std::string partFileName;
        std::string mirrorSource;
        if (ParseMirrorMMLInfoLine(line, partFileName, mirrorSource) != 0)
        {
            gRoxLumen.SevereWarning("Cannot parse MML information from line", ">" + line + "<");
            // A bad line costs only its own mirror source; the remaining lines are still applied.
            continue;
        }
        AsmNode* node = structure->GetFileNodeByExtName(partFileName, useNewNames);
        if (node)
            ZynNXMetaDataMgr::SetOrUnsetTslMirrorAttribute(node, 1, mirrorSource);
        else
            gRoxLumen.Message("Cannot get (target) node matching " + OldOrNew(useNewNames) + " name >" +
                              partFileName + "<, mirror MML info may be incomplete");
    }
}

void ZynMMLTools::GetUnverifiedMMLFromFile(const std::string& infoFile, std::vector<std::string>& targets,
                                           std::vector<std::string>& sources)
{
    if (!InfoFileIsThere(infoFile))
        return;
    if (ZynMMLToolsInternal::DebugOn())
        gRoxLumen.DebugMessage("ZynMMLTools::GetUnverifiedMMLFromFile",
                               "Picking up MML info from the file >" + infoFile +
                                   "< with these MML contents:");
    // Goes to the log even when debugging is off, and shows the lines as they were before the
    // verification runs.
    LogTaggedLines(infoFile, kMMLTag);
    std::vector<std::string> entries;
    for (const std::string& text : TaggedLines(infoFile, kMMLTag))
    {
        MMLLine line;
        if (!line.Parse(text) || line.Verified())
            continue;
        const std::string target = ZynFileTools::GetFileName(line.from);
        const std::string source = ZynFileTools::GetFileName(line.to);
        // Both ends must be in the working directory. A link with one end elsewhere is left out
        // without a message and so is not put up for verification.
        if (!ExistsInWorkingDir(target) || !ExistsInWorkingDir(source))
            continue;
        if (ZynMMLToolsInternal::DebugOn())
            gRoxLumen.DebugMessage("ZynMMLTools::GetUnverifiedMMLFromFile",
                                   "Found a yet unverified link pointing",
                                   "from >" + target + "< to >" + source + "<");
        entries.push_back(target + kPairSeparator + source);
    }
    // Brings the links of one target together, which matters because a batch is later described by
    // its first and last name only. There is one entry per link: a target with two sources comes
    // up twice.
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries)
    {
        const std::vector<std::string> pair = ZynStringTools::TokenizeToVector(entry, kPairSeparator, 0);
        // A name that contains the separator itself would give more than two parts. The method
        // then stops, and the pairs added so far remain in the lists.
        if (pair.size() != 2)
        {
            gRoxLumen.SevereWarning("Internal error in MML analysis, MML info will be incomplete");
            return;
        }
        // Target and source are added together, so the same position in both lists belongs to one
        // link.
        targets.push_back(pair[0]);
        sources.push_back(pair[1]);
    }
}

std::vector<ZynMMLTools::Batch> ZynMMLTools::FormVerificationBatches(const std::vector<std::string>& targets,
                                                                     uint64_t threshold)
{
    std::vector<Batch> batches;
    Batch current;
    bool open = false;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const std::string& name = targets[i];
        std::string path;
        if (!IsReadBackFileName(name) || !ZynFileTools::SafeJoin(gRoxLumen.GetWorkingDir(0), name, path) ||
            !ZynFileTools::Exists(path))
        {
            gRoxLumen.SevereWarning("I'm expecting the missing file " + gRoxLumen.GetWorkingDir(1) + name,
                                    "MML info may be incomplete");
            continue;
        }
        // A batch starts at the first file found after the last one closed, so a missing file is
        // never its first name.
        if (!open)
            current = Batch{name, name, 0};
        open = true;
        current.size += ZynFileTools::GetFileSize(path);
        current.last = name;
        // The size is tested after adding, so a batch can exceed the threshold. With a threshold
        // of 300 and sizes 200, 150 and 50, the first batch takes two files at 350, and the third
        // file forms the second batch as the end of the list.
        if (current.size >= threshold || i + 1 == targets.size())
        {
            batches.push_back(current);
            open = false;
        }
    }
    // Needed when the last target is missing: the loop skips it before the end-of-list test, and
    // the batch begun earlier would be lost.
    if (open)
        batches.push_back(current);
    return batches;
}

void ZynMMLTools::ProcessUnverifiedMMLs(const std::string&, const std::vector<std::string>& targets)
{
    if (ZynOptionList::Text("RoxLumenMMLAnalysis", "Yes") == "No")
        return;
    // Only the file-rename run at level 1 may start verification runs. The child runs use another
    // mode, so they cannot come through here and start more of their own.
    if (ZynMMLToolsInternal::SubProcLevel() != 1 ||
        AsmSubAssAccess::Get().GetSubProcMode() != ZynMMLToolsInternal::kSubProcModeFileRename)
    {
        gRoxLumen.Abort("Unexpected flow in ZynMMLTools::ProcessUnverifiedMMLs");
        return;
    }
    const long long threshold =
        std::strtoll(ZynOptionList::Text("RoxLumenCritAssSizeMDUpdate", "300000000").c_str(), nullptr, 10);
    for (const Batch& batch :
         FormVerificationBatches(targets, static_cast<uint64_t>(std::max(threshold, 0LL))))
    {
        ZynOptionListItf* options = ZynOptionList::Get();
        // Set before the run is started, because RunSubProcess itself is given only the mode, not
        // the range of files.
        options->SwitchOption("RoxLumenSubProcMinFile", batch.first);
        options->SwitchOption("RoxLumenSubProcMaxFile", batch.last);
        gRoxLumen.InfoMessage("Trigger a subprocess for MML verification, first part = >" + batch.first +
                              "<, lastpart = >" + batch.last + "<");
        // A failed run is reported and the next batch still starts; links it did not verify are
        // then left out by GetMMLFromFile.
        if (ZynNXExportAccess::Get().RunSubProcess(ZynMMLToolsInternal::kSubProcModeOnlyMML) != 0)
            gRoxLumen.SevereWarning("Subprocess for MML verification failed, MML info may be incomplete");
    }
}
