/*
 * Lists the files an NX part references, compares the WAVE link state of a part with its last
 * named check and runs the mirror steps over the loaded parts. Both path-based link queries go
 * through one helper that opens the part and hands it to the part overload, which appends to the
 * caller's three parallel lists. The check takes its status from GetWaveLinkStatus, which answers
 * from a cached query document, so a change in the parts shows only after ResetWaveLinkStatus or
 * ReleaseWaveQuery. RegisterMirrorAccess hands the meta-data tools an object through which they
 * call back into these link tools.
 */
#include "ZynNXMMLTools.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynFileTools.h"
#include "ZynMMLTools.h"
#include "ZynMMLToolsInternal.h"
#include "ZynNXMetaDataMgr.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynXMLReaderGeneric.h"
#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kClassPart = 2;
constexpr int kAllPartTypes = 127;
const char* const kLinkedDocuments = "ZynNXMMLTools::GetLinkedDocuments";
const char* const kCheckWave = "ZynNXMMLTools::CheckWaveLinkStatus";
const char* const kToleratedMarker = "ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED";

bool DebugOn()
{
    // The switches are read once, at the first call; setting them later in the process has no
    // effect here.
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("ZynNXMMLTools") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

// A debug line; its text is made only when debugging is on (the link query passes here per part).
template <typename MakeText> void Trace(MakeText makeText)
{
    if (DebugOn())
        gRoxLumen.InfoMessage(makeText());
}

// The link tools' answers to the meta-data tools below them.
class MirrorLinkAccess final : public ZynNXMirrorLinkAccess
{
public:
    int GetMirrorWaveLinkStatus(ZYNNXPart* part) override
    {
        // A listed part without any mirror link yields WAVE_UP_TO_DATE, because the status starts
        // at 0 and only matching links raise it.
        return ZynNXMMLTools::GetWaveLinkStatus(part, "mirror");
    }
    std::string GetMirrorMMLInfoLine(const std::string& partFileName,
                                     const std::string& mirrorSource) override
    {
        if (!ZynMMLToolsInternal::CanCarry({partFileName, mirrorSource}))
            return "";
        return ZynMMLTools::GetMirrorMMLInfoLine(partFileName, mirrorSource);
    }
};
} // namespace

int ZynNXMMLTools::GetLinkedDocuments(const std::string& path, int refType,
                                      std::vector<std::string>& fromList, std::vector<std::string>& toList,
                                      std::vector<int>& statusList)
{
    Trace([&] { return std::string("Entering ") + kLinkedDocuments; });
    // A missing file ends quietly with 0, while a part that cannot be opened gives -1. With lists
    // that came in empty, 0 can also mean a part without links.
    if (!ZynFileTools::Exists(path))
    {
        Trace([&] { return "Exiting 0"; });
        return 0;
    }
    return OpenAndGetLinkedDocuments(path, refType, fromList, toList, statusList);
}

int ZynNXMMLTools::GetLinkedDocumentsOfExistingFile(const std::string& path, int refType,
                                                    std::vector<std::string>& fromList,
                                                    std::vector<std::string>& toList,
                                                    std::vector<int>& statusList)
{
    Trace([&] { return std::string("Entering ") + kLinkedDocuments; });
    return OpenAndGetLinkedDocuments(path, refType, fromList, toList, statusList);
}

int ZynNXMMLTools::OpenAndGetLinkedDocuments(const std::string& path, int refType,
                                             std::vector<std::string>& fromList,
                                             std::vector<std::string>& toList, std::vector<int>& statusList)
{
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    if (part)
    {
        const int result = GetLinkedDocuments(part, refType, fromList, toList, statusList);
        Trace([&] { return std::string("Exiting ") + kLinkedDocuments; });
        return result;
    }
    // The warning is dropped only when the main structure has a node for this file name, looked up
    // without its directory, that carries the tolerated marker. The caller gets -1 either way.
    const AsmStruct* main = AsmStruct::GetMainStruct();
    const AsmNode* node = main ? main->GetNodeByExtName(ZynFileTools::GetFileName(path), 0, 0) : nullptr;
    if (!node || !node->HasMarker(kToleratedMarker))
        gRoxLumen.SevereWarning("Accessing >" + path + "< for link analysis failed");
    return -1;
}

int ZynNXMMLTools::GetLinkedDocuments(ZYNNXPart* part, int refType, std::vector<std::string>& fromList,
                                      std::vector<std::string>& toList, std::vector<int>& statusList)
{
    Trace([&] { return "Entering with ltypes = " + std::to_string(refType); });
    if (!part)
    {
        gRoxLumen.SevereWarning(std::string("Internal error in ") + kLinkedDocuments);
        return -1;
    }
    const std::string path = ZynNXPDMTools::GetFullPath(part);
    const std::string workingDir = gRoxLumen.GetWorkingDir(0);
    // The flag is 1 when either text occurs anywhere in the working directory's path, so a
    // directory such as /data/tmp_7/run counts too.
    const int inWorkDir =
        ZynStringTools::Contains(workingDir, "subassy_") || ZynStringTools::Contains(workingDir, "tmp_") ? 1
                                                                                                         : 0;
    for (const std::string& file :
         ZynNXPDMTools::GetDependentPrts(path, 1, 1, inWorkDir, inWorkDir, kAllPartTypes, refType, 0))
    {
        // Entries at the same index of the three lists belong together, so each dependent file
        // must add exactly one to every list.
        fromList.push_back(path);
        toList.push_back(file);
        statusList.push_back(1);
    }
    // The loop adds evenly, so a mismatch means the caller passed in lists of different lengths.
    if (fromList.size() != toList.size() || fromList.size() != statusList.size())
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kLinkedDocuments);
        return -1;
    }
    // Entries from earlier calls count as well: a list that held 3 entries and gains 2 gives 5.
    const int result = static_cast<int>(fromList.size());
    Trace([&] { return "Exiting with ret = " + std::to_string(result); });
    return result;
}

void ZynNXMMLTools::CheckWaveLinkStatus(ZYNNXPart* part, const std::string& checkName)
{
    if (ZynSystemTools::TestSwitchIsSetTo("OmitCheckWaveLinkStatus") || !part || !part->IsPart() ||
        part->IsJTWrapper() != 0)
        return;
    // The file name is read only for a debug line that is shown: the check runs for every part.
    std::string fileName;
    // Both debug lines share the file name through the reference capture, so the second one reuses
    // what the first has read.
    const auto named = [&](const char* text)
    {
        if (fileName.empty())
            fileName = ZynNXPDMTools::GetFileName(part);
        return text + fileName + "<";
    };
    gRoxLumen.LazyDebugMessage(kCheckWave, [&] { return named("Start    checking wave link status for >"); });
    if (DebugOn())
        ZYNNXSession::DumpLoadedParts(0);
    // The empty filter takes in links of every kind, and the worst of them decides.
    const int status = GetWaveLinkStatus(part, "");
    // A status that could not be read is no news: it neither improves nor worsens the record of the check.
    if (status != WAVE_UNDEFINED)
    {
        // Statuses 1 to 4 are recorded as they are and grow with severity; up-to-date becomes 0. A
        // new status outside this range would be recorded as up-to-date unless the bounds are
        // widened.
        const int validity = status >= WAVE_OUT_OF_DATE && status <= WAVE_BROKEN_EXISTING_SRC ? status : 0;
        const int answer = part->TrackValidity(checkName.c_str(), validity);
        const std::string text =
            "(Some) wave links of " +
            ZynStringTools::FillUp(">" + ZynNXObjectUtils::GetShortObjectName(part) + "<", 30) + " are " +
            GetWaveLinkStatusAsString(status);
        // Answer 0 is an improvement and 1 a regression; other answers log nothing. A regression
        // to a missing source is only an info line unless the option reads "No", since cleaning up
        // broken links can cause it. A regression to status 4, for example, stays a severe
        // warning.
        if (answer == 0)
            gRoxLumen.InfoMessage(text, "This is an improvement since the last check");
        else if (answer == 1 && status == WAVE_BROKEN_MISSING_SRC &&
                 ZynOptionList::Text("RoxLumenCleanBrokenLinks", "PerMaster") != "No")
            gRoxLumen.InfoMessage(text,
                                  "This is a regression since the last check within this processing, but "
                                  "most likely due to deletion of (broken) instance link(s)");
        else if (answer == 1)
            gRoxLumen.SevereWarning(text, "This is a regression since the last check within this processing");
        if (answer == 0 || answer == 1)
            part->ReportValidityChange(2);
    }
    gRoxLumen.LazyDebugMessage(kCheckWave, [&] { return named("Finished checking wave link status for >"); });
}

void ZynNXMMLTools::AddMirrorLinkInfos(std::ostream* infoFile)
{
    gRoxLumen.ForcedInfo("Start    processing mirror info for all prts");
    // The list object is owned here and freed on return. When none is delivered, the loop
    // condition fails at once and only the start and finish lines are logged.
    std::unique_ptr<ZYNNXObjectList> parts(ZYNNXObjectManager::GetInstance().Get(kClassPart, 0, 1));
    if (parts)
        parts->Sort();
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        // The cast gives null for an entry that is not a ZYNNXPart, and such entries are skipped.
        auto* part = dynamic_cast<ZYNNXPart*>(parts->Get(i));
        if (!part || !part->IsPart())
            continue;
        ZynNXMetaDataMgr::AddMirrorAttributes(part);
        ZynNXMetaDataMgr::SynchTslMirrorAttribute(part, infoFile);
    }
    gRoxLumen.ForcedInfo("Finished processing mirror info for all prts");
}

void ZynNXMMLTools::RegisterMirrorAccess()
{
    // The object is static because its address is handed out and must stay valid after this call;
    // registering again passes the same object.
    static MirrorLinkAccess access;
    ZynNXMirrorLinkAccess::Register(&access);
}
