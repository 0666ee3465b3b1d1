/*
 * Copies the files of a node and of the structure below it from one folder to another, as input
 * for a child run. CopyData handles the node first and then calls itself for each child that
 * SkipReason lets through, while CopyDataInternal decides by mode whether a file is copied and
 * does the copying. The map and the counter in the state from GetState are shared by the whole
 * recursion and are reset by the call with topLevel set, so each copy job has to start with such a
 * call.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include "ZynSystemTools.h"

namespace
{
// The comparison is strict: a file of exactly this size does not count as large.
constexpr unsigned long long kLargeFileBytes = 10000000ull;
// These are the same mode numbers that GetModeShortDesc gets when the child runs are planned.
// Modes 2, 3 and 4 have no name here and are compared directly in CopyDataInternal.
constexpr int kModeAsmMetaData = 5;
constexpr int kModeFileRename = 6;
constexpr int kModeRoof = 8;

// The copy's own detailed log: the manager's flag, or test switch SAMCopyData alone.
bool CopyDetail()
{
    return ZynSubAssManager::UpdateDebug() != 0 || ZynSystemTools::TestSwitchIsSetTo("SAMCopyData");
}

void Detail(bool on, const std::string& message, const std::string& detail = "")
{
    if (on)
        gRoxLumen.InfoMessage(message, detail);
}

// Looks at the whole path, so a parent folder such as tmp_1 is enough. The answer changes log
// texts only, not what is copied.
bool IsSubAssDir(const std::string& dir)
{
    return ZynStringTools::Contains(dir, "subassy_") || ZynStringTools::Contains(dir, "tmp_");
}

// Shortens a path for the log: of /data/job/out the text .../out remains.
std::string LastElement(const std::string& dir)
{
    return "..." + ZynSystemTools::PathDelimStr() + ZynFileTools::GetLastPathElement(dir);
}

bool RoofOrStructureMode(int mode)
{
    return mode == kModeAsmMetaData || mode == kModeRoof;
}

// Directory listings and the structure, asked for by setting the console log prefix as a test switch.
bool ListingsWanted()
{
    return ZynSystemTools::TestSwitchIsSetTo(ZynOptionList::Text("RoxLumenConsoleLogPrefix"));
}

void LogTopLevelDetail(const std::string& srcdir, const std::string& tgtdir, int copyOtherDt, int useOldNames)
{
    gRoxLumen.InfoMessage("srcdir      = " + srcdir);
    gRoxLumen.InfoMessage("tgtdir      = " + tgtdir);
    gRoxLumen.InfoMessage("copyOtherDt = " + std::to_string(copyOtherDt));
    gRoxLumen.InfoMessage("useOldNames = " + std::to_string(useOldNames));
    if (!ListingsWanted())
        return;
    gRoxLumen.InfoMessage("The current srcdir:");
    ZynFolderTools::DumpDirectory(srcdir, "*", 0, 1);
    gRoxLumen.InfoMessage("The current tgtdir:");
    ZynFolderTools::DumpDirectory(tgtdir, "*", 0, 1);
    gRoxLumen.InfoMessage("The current Asm:");
    ZynSubAssManager::VerticalAsmDump(AsmStruct::GetMainStruct()->GetRootNode(), 1, 0);
}

// Copies the file of one name from srcdir to tgtdir; a name that would leave either directory is refused.
void CopyNamed(int mode, AsmNode* node, const std::string& srcdir, const std::string& tgtdir,
               const std::string& name, int useOldNames)
{
    std::string source;
    std::string target;
    // Both paths must be accepted before anything is touched. A refusal skips this one file;
    // CopyData still goes on with the children.
    if (!ZynFileTools::SafeJoin(srcdir, name, source) || !ZynFileTools::SafeJoin(tgtdir, name, target))
    {
        gRoxLumen.SevereWarning("Refused to copy the file >" + name + "< for a child run",
                                "It is absolute or climbs out of its folder; no file is copied");
        return;
    }
    ZynSubAssManager::CopyDataInternal(mode, node, source, target, useOldNames);
}

// Why a child of the node is not copied, "" when it is.
std::string SkipReason(AsmNode* node, AsmNode* child, int skipClassified, bool restricted, int classified)
{
    // A reason also drops everything below the child, because CopyData does not enter it. The node
    // at the top is not tested, so it is handled even when it is classified.
    if (skipClassified && child->IsClassified())
        return "Do not copy classified child >" + child->GetExternalName() + "<";
    // In the restricted part geometry is left out while products still go along to keep the
    // structure. The test switch extends this to every kind of child. The line break separates the
    // message from its detail text for CopyData.
    if (restricted && (AsmStructUtils::NodeIsA(child, ASMNODE_TYPE_NX_GEOMETRY) ||
                       ZynSystemTools::TestSwitchIsSetTo("DontCopyProductsUCRN")))
        return "Do not copy non-product file >" + child->GetExternalName() + "<\n" + "underneath node >" +
               node->GetExternalName() + "</>" + node->GetProductIdentifier() +
               "< which is child of a classified node" +
               (classified == 2 ? " (which also is a child of a cl.node)" : "");
    return "";
}
} // namespace

// The node must not be null. underClassf counts the classified nodes above it on the current path,
// so callers outside the recursion normally begin with 0. The return value is 0 in all cases;
// problems are reported through the log or Abort.
int ZynSubAssManager::CopyData(int mode, int topLevel, int copyOtherDt, AsmNode* node,
                               const std::string& srcdir, const std::string& tgtdir, int useOldNames,
                               int underClassf, int skipClassified)
{
    const bool detail = CopyDetail();
    ZynSubAssState& state = GetState();
    if (topLevel)
    {
        state.mNumCopiedFiles = 0;
        gRoxLumen.ForcedInfo("Start    to copy data from " + LastElement(srcdir),
                             IsSubAssDir(tgtdir) ? "" : "                        to " + LastElement(tgtdir));
    }
    Detail(detail, "Entering for node " + node->GetExternalName());
    if (detail && topLevel)
        LogTopLevelDetail(srcdir, tgtdir, copyOtherDt, useOldNames);
    else if (detail && underClassf)
        gRoxLumen.InfoMessage("underClassf = " + std::to_string(underClassf));
    if (topLevel)
        state.mCopiedFiles.clear();
    // Runs once per job, since the recursive calls pass 0 for both topLevel and copyOtherDt. These
    // files belong to the folder and not to a node, so the walk over the nodes would not find
    // them.
    if (topLevel && RoofOrStructureMode(mode) && copyOtherDt && !ZynOptionList::Bool("RoxLumenTslExport"))
        CopyAnalysisFiles(srcdir, tgtdir);

    const std::string name = useOldNames ? node->GetExternalName() : node->GetExternalNameNew();
    CopyNamed(mode, node, srcdir, tgtdir, name, useOldNames);
    // Such a node has a second file, whose name is derived from the first; both go through the
    // same checks.
    if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT))
        CopyNamed(mode, node, srcdir, tgtdir, ZynNXPDMTools::GetJtPrtName(name), useOldNames);

    // The node itself is counted in. In mode 8 one classified node on the path is enough to
    // restrict its children. In mode 5 it takes two: a classified start node gives 1 and keeps its
    // geometry, and a classified node further down gives 2 and loses it. In the other modes the
    // node adds nothing and no restriction applies.
    const int classified = underClassf + (RoofOrStructureMode(mode) && node->IsClassified() ? 1 : 0);
    const bool restricted =
        (mode == kModeRoof && classified > 0) || (mode == kModeAsmMetaData && classified > 1);
    for (int i = 0; i < node->GetNumChildLinks(); ++i)
    {
        AsmNode* child = node->GetChildLink(i)->GetChild();
        const std::string reason = SkipReason(node, child, skipClassified, restricted, classified);
        if (!reason.empty())
        {
            const size_t split = reason.find('\n');
            Detail(detail, reason.substr(0, split),
                   split == std::string::npos ? "" : reason.substr(split + 1));
            continue;
        }
        if (detail)
            ZynRoxLumen::IncreaseIndent();
        CopyData(mode, 0, 0, child, srcdir, tgtdir, useOldNames, classified, skipClassified);
        if (detail)
            ZynRoxLumen::DecreaseIndent();
    }
    Detail(detail, "Exiting  for node " + node->GetExternalName());
    if (detail && topLevel && ListingsWanted())
    {
        gRoxLumen.InfoMessage("The final tgtdir:");
        ZynFolderTools::DumpDirectory(tgtdir, "*", 0, 1);
    }
    return 0;
}

int ZynSubAssManager::CopyDataInternal(int mode, AsmNode* node, const std::string& srcFullPath,
                                       const std::string& tgtFullPath, int useOldNames)
{
    const bool detail = CopyDetail();
    ZynSubAssState& state = GetState();
    std::string logName = useOldNames ? node->GetExternalName() : node->GetExternalNameNew();
    // In these modes geometry alone is needed. Modes 5, 6 and 8 take any kind of node, and an
    // unknown mode is an internal error.
    if (mode == 2 || mode == 3 || mode == 4)
    {
        if (!AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_GEOMETRY))
        {
            Detail(detail, "No need to copy file " + ZynFileTools::GetFileNamePart(srcFullPath) +
                               " to subdir for this update mode");
            return 0;
        }
    }
    else if (!RoofOrStructureMode(mode) && mode != kModeFileRename)
    {
        gRoxLumen.Abort("Internal error V in ZynSubAssManager::CopyDataInternal");
        return 0;
    }
    // A missing source is no error, just a line in the detailed log.
    if (!ZynFileTools::Exists(srcFullPath))
    {
        Detail(detail, "Source file >" + srcFullPath + "< does not exist");
        return 0;
    }
    const auto copied = state.mCopiedFiles.find(srcFullPath);
    // The same source and target are copied once, however many nodes use the file. A different
    // target for a known source leads to a new copy, and the map then remembers the latest target.
    if (copied != state.mCopiedFiles.end() && copied->second == tgtFullPath)
        Detail(detail, "Source file >" + srcFullPath + "< was already copied to >" + tgtFullPath + "<");
    else if (node->GetIsComp())
    {
        // A component is expected to share a file that was copied for another node earlier in the
        // walk. Meeting it first breaks that order.
        gRoxLumen.Abort("Internal error for >" + srcFullPath +
                        "< which was not yet copied but is encountered in component >" +
                        node->GetAddressString() + "|" + node->GetProductIdentifier() + "<");
        return 0;
    }
    else
    {
        ++state.mNumCopiedFiles;
        // Shows the kind of file instead of its name: a name ending in .log becomes <log file>.
        // Adding 1 to the suffix skips its dot.
        for (const char* suffix : {".opt", ".log", ".tsl"})
            if (ZynStringTools::EndsWith(logName, suffix, true))
                logName = "<" + std::string(suffix + 1) + " file>";
        const std::string line = ZynStringTools::CounterTag(state.mNumCopiedFiles, -1) +
                                 " Start    to copy " + ZynStringTools::FillUp(">" + logName + "<", 30);
        const unsigned long long size = ZynFileTools::GetFileSize(srcFullPath);
        // Large files and every tenth copy are shown in any case, so that a long job visibly moves
        // on. The counter covers real copies, not repeated ones.
        if (size > kLargeFileBytes)
            gRoxLumen.ForcedInfo(line + "  " + ZynFileTools::GetFileSizeString(srcFullPath) + " bytes");
        else if (state.mNumCopiedFiles % 10 == 0)
            gRoxLumen.ForcedInfo(line);
        else
            gRoxLumen.InfoMessage(line);
        ZynFileTools::ZynCopyFile(srcFullPath, tgtFullPath);
        state.mCopiedFiles[srcFullPath] = tgtFullPath;
    }
    // Checked for a repeated file too, so a target that has vanished since its first copy is also
    // noticed.
    if (!ZynFileTools::Exists(tgtFullPath))
        gRoxLumen.Abort("ZynSubAssManager::CopyDataInternal - Target file >" + tgtFullPath +
                        "< does not exist after copy");
    return 0;
}

int ZynSubAssManager::CopyAnalysisFiles(const std::string& srcdir, const std::string& tgtdir)
{
    const std::string infoFile = ZynOptionList::Text("RoxLumenLogSubProcInfoFile");
    // All txt files of the folder are copied below as design tables, so an info file with this
    // ending would be taken for one of them.
    if (ZynStringTools::EndsWith(infoFile, "txt", true))
        gRoxLumen.SevereWarning("RoxLumenLogSubProcInfoFile = " + infoFile,
                                "This will mess up MML/DT/TBSV info");
    int result = 0;
    if (ZynOptionList::Text("RoxLumenMMLAnalysis") != "No" &&
        ZynSystemTools::TestSwitchIsSetTo("CopyPartsForMMLAnalysis"))
        result += CopyAllFilesWithSuffix("CATPart", "for MML analysis", srcdir, tgtdir);
    // Each suffix is matched at the end of the name, so xls does not cover xlsx and every variant
    // has to be listed.
    for (const char* suffix : {"txt", "xls", "xlsx", "xlsm"})
        result += CopyAllFilesWithSuffix(suffix, "for Design Table analysis", srcdir, tgtdir);
    return result;
}

int ZynSubAssManager::CopyAllFilesWithSuffix(const std::string& suffix, const std::string& purpose,
                                             const std::string& srcdir, const std::string& tgtdir)
{
    // The target is shortened for the log only. A sub-assembly folder is shown as subdir whatever
    // its length.
    std::string shown = tgtdir.size() > 30 ? LastElement(tgtdir) : tgtdir;
    if (IsSubAssDir(tgtdir))
        shown = "subdir";
    gRoxLumen.InfoMessage("Start    to copy ALL " + suffix + " files (if any) " + purpose + " to " + shown);
    const size_t copied = ZynFolderTools::CopyDirRec(srcdir, tgtdir, "", 0, suffix + "$", 0, 1).size();
    gRoxLumen.InfoMessage("Finished to copy " + std::to_string(copied) + " " + suffix + " file" +
                          (copied == 1 ? "" : "s"));
    return 0;
}
