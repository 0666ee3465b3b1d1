/*
 * Saves the managed NX parts and checks the result. WriteAllFiles records the time of each part's
 * file, runs SaveAllParts in a fixed order of part types, then compares the times and reports
 * files that did not change. Failed saves are collected by name over all passes and abort the run
 * only at the end, so that one message can list them all. Test switches can leave out passes, add
 * some or skip saving altogether.
 */
#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynFileSystem.h"
#include "ZynFolderTools.h"
#include "ZynNXCSTTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
const char* const kWriteAllFiles = "ZynNXExport::WriteAllFiles";
const char* const kSaving = "saving all modified NX files";
const int kClassIdPart = 2;
const int kMarkerRootPart = 10;
const int kMarkerNoTimeCheck = 14;
const int kMarkerAttributesChanged = 18;
const int kTypePart = 1;
const int kTypeProduct = 2;
const int kTypeDrawing = 4;
// SaveAllParts treats this value as no restriction on the type, and no omission switch belongs to
// it.
const int kTypeAll = 127;
const int kJtWrapperPart = 1;
const int kStatsAttrChanged = 10;

// The files whose save failed in this run (a tolerated failure answers as a save), by name, in order.
std::vector<std::string>& FailedSaves()
{
    // SaveAllParts fills this list and WriteAllFiles reads it after the last pass.
    static std::vector<std::string> failed;
    return failed;
}

// The managed parts, marker 0 meaning any.
std::unique_ptr<ZYNNXObjectList> ManagedParts(int marker = 0, int filtering = 1)
{
    return std::unique_ptr<ZYNNXObjectList>(
        ZYNNXObjectManager::GetInstance().Get(kClassIdPart, marker, filtering));
}

void DumpWorkingDir()
{
    // No working directory stands for the current one.
    const std::string dir = gRoxLumen.GetWorkingDir();
    ZynFolderTools::DumpDirectory(dir.empty() ? "." : dir, "*", 0, 1);
}

// A part's file time before saving: one small record per part, its text made only for a warning.
struct SavedStamp
{
    // Serves as the sort key, and EarlierTime also asks it for its path, so the part must still
    // exist when the times are compared.
    const ZYNNXPart* part;
    timespec time; // tv_nsec -1: no file
};

// The mixed arguments let the binary search compare a record with a bare part pointer. std::less
// gives a total order even for pointers to unrelated objects, which the plain operator does not
// promise.
bool Before(const SavedStamp& a, const ZYNNXPart* b)
{
    return std::less<const ZYNNXPart*>()(a.part, b);
}

timespec FileTime(const std::string& path)
{
    struct stat status;
    // A real nanosecond value lies between 0 and 999999999, so -1 cannot be mistaken for a time.
    if (!ZynFileSystem::Stat(path, status))
        return {0, -1};
    return status.st_mtim;
}

// The same text as the file tools give for a modification time.
std::string StampText(const timespec& time)
{
    // The fraction is padded to nine digits: 5000 nanoseconds become 000005000, where the bare
    // number would read as half a second. The minimum keeps the unsigned subtraction from wrapping
    // if the text is longer than nine.
    std::string nanoseconds = std::to_string(time.tv_nsec);
    nanoseconds.insert(0, 9 - std::min<size_t>(9, nanoseconds.size()), '0');
    return ZynTime(time.tv_sec).GetDateTimeString(true) + "." + nanoseconds;
}

// Whether the texts of the two times are the same; they are made only when the nanoseconds agree.
bool SameStamp(const timespec& earlier, const timespec& now)
{
    if (now.tv_nsec != earlier.tv_nsec)
        return false;
    // Seconds that differ still count as the same if both times give the same text, because the
    // text is what a message shows.
    return now.tv_sec == earlier.tv_sec || StampText(now) == StampText(earlier);
}

// Sorted by part.
std::vector<SavedStamp> TimeStamps()
{
    std::vector<SavedStamp> stamps;
    auto parts = ManagedParts();
    stamps.reserve(parts ? static_cast<size_t>(parts->Size()) : 0);
    for (int i = 0; parts && i < parts->Size(); ++i)
        if (auto* part = static_cast<ZYNNXPart*>(parts->Get(i)))
            stamps.push_back({part, FileTime(ZynNXPDMTools::GetFullPath(part))});
    // EarlierTime searches with the same Before(), so the order must come from it.
    std::sort(stamps.begin(), stamps.end(),
              [](const SavedStamp& a, const SavedStamp& b) { return Before(a, b.part); });
    return stamps;
}

// The time a part's file had before saving; a part loaded while saving takes that of a part of the same
// file, the last one listed.
const timespec* EarlierTime(const std::vector<SavedStamp>& before, const ZYNNXPart* part, const std::string& path)
{
    // A part found here answers for itself: if it had no file before saving, the result is null
    // and no other part is asked. Only a part missing from the records goes on to the search by
    // path.
    const auto found = std::lower_bound(before.begin(), before.end(), part, Before);
    if (found != before.end() && found->part == part)
        return found->time.tv_nsec >= 0 ? &found->time : nullptr;
    const timespec* earlier = nullptr;
    for (const SavedStamp& stamp : before)
        if (stamp.time.tv_nsec >= 0 && ZynNXPDMTools::GetFullPath(const_cast<ZYNNXPart*>(stamp.part)) == path)
            earlier = &stamp.time;
    return earlier;
}

void CheckAfterSaving(const std::vector<SavedStamp>& before)
{
    // The list is fetched anew, so parts loaded during the saving are checked as well.
    auto parts = ManagedParts();
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        if (!part)
            continue;
        const std::string path = ZynNXPDMTools::GetFullPath(part);
        // Parts with the marker and JT wrappers of kind 1 are exempt from the time check, but not
        // from the statistics below.
        if (!part->HasMarker(kMarkerNoTimeCheck, 1) && part->IsJTWrapper() != kJtWrapperPart)
        {
            const timespec* earlier = EarlierTime(before, part, path);
            // Null means that there is nothing to compare with, such as a file that did not exist
            // before, and gives no message.
            if (earlier)
            {
                // An unchanged time is only reported and does not fail the run.
                if (SameStamp(*earlier, FileTime(path)))
                    gRoxLumen.Message("Time stamp >" + StampText(*earlier) + "< of >" +
                                      ZynNXPDMTools::GetFileName(part) + "< did not change after Save() !");
            }
        }
        if (part->HasMarker(kMarkerAttributesChanged, 1))
            ZynEngineServices::AddStats(path, kStatsAttrChanged);
    }
}
} // namespace

void ZynNXExport::WriteAllFiles()
{
    const bool detailed = DetailedLogIsOn(kWriteAllFiles);
    if (detailed)
    {
        gRoxLumen.InfoMessage(std::string("Entering ") + kWriteAllFiles);
        ZYNNXPart::DumpRootPart();
        if (ZynSystemTools::TestSwitchIsSetTo("DumpManagedNXObjects"))
            ZYNNXObjectManager::GetInstance().Dump(0, 1);
    }
    if (ZynSystemTools::TestSwitchIsSetTo("OmitWriteAllFiles"))
    {
        gRoxLumen.InfoMessage("Do NOT save all files as per test switch");
        return;
    }
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    if (!access.CurrentModeRequires(3))
        return;
    if (WritesNoCadFiles())
    {
        gRoxLumen.ForcedInfo("Pure check mode: no NX file is saved");
        return;
    }
    access.StartTask(kWriteAllFiles);
    gRoxLumen.ForcedInfo(std::string("Start    ") + kSaving);
    DumpWorkingDir();
    // Must be taken before the first save, as CheckAfterSaving compares the files with these
    // times.
    const std::vector<SavedStamp> before = TimeStamps();
    // The tolerations have to be set before any Save(), because a tolerated failure is then
    // answered as a save and not collected.
    ZynNXPDMTools::SetSaveFailureTolerations();
    if (ZYNNXPart* root = ZYNNXPart::GetRootPart())
    {
        root->SetDisplay();
        root->SetWork();
    }
    if (detailed || ZynSystemTools::TestSwitchIsSetTo("DumpLoadedParts"))
        ZYNNXSession::Dump(1, 1, 0);
    if (ZynSystemTools::TestSwitchIsSetTo("SaveAllPartsInOne"))
        ZYNNXObjectManager::GetInstance().SaveAllParts(kTypeAll);
    else
    {
        struct Pass
        {
            // A null onlyWith means that the pass always runs; otherwise it needs the test switch
            // of that name.
            int type, marker;
            const char* onlyWith;
        };
        // The first four rows only pull a group forward when their switch is set. Without switches
        // the order is products with marker 19, those with 20, drawings, products, parts, then
        // everything. A part can match several rows: a product with marker 19 meets Save() in the
        // pass for 19, in that for all products and in the last one.
        const Pass passes[] = {
            {kTypeProduct, kMarkerRootPart, "SaveAsmRootFirst"},
            {kTypePart, 0, "SavePartsBeforeProducts"},
            {kTypeProduct, 0, "SaveProductsBeforeDrawings"},
            {kTypeDrawing, 0, "SaveDrawingsBeforeProducts"},
            {kTypeProduct, 19, nullptr},
            {kTypeProduct, 20, nullptr},
            {kTypeDrawing, 0, nullptr},
            {kTypeProduct, 0, nullptr},
            {kTypePart, 0, nullptr},
            {kTypeAll, 0, nullptr},
        };
        for (const Pass& pass : passes)
            if (!pass.onlyWith || ZynSystemTools::TestSwitchIsSetTo(pass.onlyWith))
                SaveAllParts(pass.type, pass.marker, 1);
    }
    gRoxLumen.ForcedInfo(std::string("Finished ") + kSaving);
    DumpWorkingDir();
    DumpDrawingViews();
    CheckAfterSaving(before);
    access.FinishTask(kWriteAllFiles, 1);
    // A part NX did not save is not what the structure asks for: the run fails, and the TSL file is not
    // written as if it were.
    if (!FailedSaves().empty())
    {
        std::string names;
        // Two names a.prt and b.prt give >a.prt<, >b.prt< in the message.
        for (const std::string& name : FailedSaves())
            names += (names.empty() ? ">" : ", >") + name + "<";
        gRoxLumen.Abort("Cannot save the NX file(s) " + names);
        return;
    }
    if (ZynSystemTools::TestSwitchIsSetTo("ExitAfterWriteAllFiles"))
    {
        gRoxLumen.Abort("TESTSWITCH(ExitAfterWriteAllFiles)");
        return;
    }
    if (detailed)
    {
        gRoxLumen.InfoMessage(std::string("Exiting  ") + kWriteAllFiles);
        ZYNNXPart::DumpRootPart();
    }
}

// Run mode 2 is the pure check. Saving, the preparation of closed files and the renaming at the
// end all ask here, so a new step that writes CAD files must ask as well.
bool ZynNXExport::WritesNoCadFiles()
{
    return gRoxLumen.GetRunMode() == 2;
}

void ZynNXExport::SaveAllParts(int partType, int marker, int filtering)
{
    const std::map<int, std::pair<const char*, const char*>> omissions = {
        {kTypeProduct, {"OmitSaveOfProducts", "Do not save products!"}},
        {kTypePart, {"OmitSaveOfParts", "Do not save geo parts!"}},
        {kTypeDrawing, {"OmitSaveOfDrawings", "Do not save drawings!"}},
    };
    // A type without an entry, such as kTypeAll, has no switch and goes straight on to the saving.
    if (const auto omit = omissions.find(partType);
        omit != omissions.end() && ZynSystemTools::TestSwitchIsSetTo(omit->second.first))
    {
        gRoxLumen.Message(omit->second.second);
        return;
    }
    auto parts = ManagedParts(marker, filtering);
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        // A null entry aborts the run here, while the time check and the recording of times just
        // skip it.
        if (!part)
        {
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXExport::SaveAllParts", __LINE__,
                                                           "ZynNXExport", "NULL pPart"));
            return;
        }
        if (partType != kTypeAll && !part->IsTypeOf(partType))
            continue;
        ZynEngineServices::UpdateTachometerFile();
        // DumpDrawingViews() tests its own switch too, so both switches must be set to get the
        // views before and after each save.
        const bool dumpViews = ZynSystemTools::TestSwitchIsSetTo("DumpDrawingViewsFull") != 0;
        if (dumpViews)
            DumpDrawingViews();
        // A non-zero result is a failure. The loop goes on, so the other parts are still saved and
        // WriteAllFiles can name every failed file.
        if (part->Save() != 0)
        {
            const std::string name = ZynNXPDMTools::GetFileName(part);
            // Several passes can meet the same part, so a name is looked up first and listed only
            // once.
            if (std::find(FailedSaves().begin(), FailedSaves().end(), name) == FailedSaves().end())
                FailedSaves().push_back(name);
        }
        if (dumpViews)
            DumpDrawingViews();
        ZynNXCSTTools::DumpConstraints(part, 0);
    }
}
