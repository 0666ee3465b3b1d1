#include "ZYNNXObjectList.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSession.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXCSTTools.h"
#include "ZynNXExport.h"
#include "ZynNXExportAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <map>
#include <memory>
#include <string>
#include <utility>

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
const int kTypeAll = 127;
const int kJtWrapperPart = 1;
const int kStatsAttrChanged = 10;

bool Switch(const std::string& name)
{
    return ZynSystemTools::TestSwitchIsSetTo(name) != 0;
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

std::map<std::string, std::string> TimeStamps()
{
    std::map<std::string, std::string> stamps;
    auto parts = ManagedParts();
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        if (!part)
            continue;
        // A missing file has no time stamp: one look at the disk answers both.
        const std::string path = ZynNXPDMTools::GetFullPath(part);
        if (std::string stamp = ZynFileTools::GetModificationTime(path); !stamp.empty())
            stamps[path] = std::move(stamp);
    }
    return stamps;
}

void CheckAfterSaving(const std::map<std::string, std::string>& before)
{
    auto parts = ManagedParts();
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        if (!part)
            continue;
        const std::string path = ZynNXPDMTools::GetFullPath(part);
        if (!part->HasMarker(kMarkerNoTimeCheck, 1) && part->IsJTWrapper() != kJtWrapperPart)
        {
            const auto earlier = before.find(path);
            if (earlier != before.end() && !earlier->second.empty() &&
                earlier->second == ZynFileTools::GetModificationTime(path))
                gRoxLumen.Message("Time stamp >" + earlier->second + "< of >" +
                                  ZynNXPDMTools::GetFileName(part) + "< did not change after Save() !");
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
        if (Switch("DumpManagedNXObjects"))
            ZYNNXObjectManager::GetInstance().Dump(0, 1);
    }
    if (Switch("OmitWriteAllFiles"))
    {
        gRoxLumen.InfoMessage("Do NOT save all files as per test switch");
        return;
    }
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    if (!access.CurrentModeRequires(3))
        return;
    access.StartTask(kWriteAllFiles);
    gRoxLumen.ForcedInfo(std::string("Start    ") + kSaving);
    DumpWorkingDir();
    const std::map<std::string, std::string> before = TimeStamps();
    ZynNXPDMTools::SetSaveFailureTolerations();
    if (ZYNNXPart* root = ZYNNXPart::GetRootPart())
    {
        root->SetDisplay();
        root->SetWork();
    }
    if (detailed || Switch("DumpLoadedParts"))
        ZYNNXSession::Dump(1, 1, 0);
    if (Switch("SaveAllPartsInOne"))
        ZYNNXObjectManager::GetInstance().SaveAllParts(kTypeAll);
    else
    {
        struct Pass
        {
            int type, marker;
            const char* onlyWith;
        };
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
            if (!pass.onlyWith || Switch(pass.onlyWith))
                SaveAllParts(pass.type, pass.marker, 1);
    }
    gRoxLumen.ForcedInfo(std::string("Finished ") + kSaving);
    DumpWorkingDir();
    DumpDrawingViews();
    CheckAfterSaving(before);
    access.FinishTask(kWriteAllFiles, 1);
    if (Switch("ExitAfterWriteAllFiles"))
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

void ZynNXExport::SaveAllParts(int partType, int marker, int filtering)
{
    const std::map<int, std::pair<const char*, const char*>> omissions = {
        {kTypeProduct, {"OmitSaveOfProducts", "Do not save products!"}},
        {kTypePart, {"OmitSaveOfParts", "Do not save geo parts!"}},
        {kTypeDrawing, {"OmitSaveOfDrawings", "Do not save drawings!"}},
    };
    if (const auto omit = omissions.find(partType); omit != omissions.end() && Switch(omit->second.first))
    {
        gRoxLumen.Message(omit->second.second);
        return;
    }
    auto parts = ManagedParts(marker, filtering);
    for (int i = 0; parts && i < parts->Size(); ++i)
    {
        auto* part = static_cast<ZYNNXPart*>(parts->Get(i));
        if (!part)
        {
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXExport::SaveAllParts", __LINE__,
                                                           "ZynNXExport", "NULL pPart"));
            return;
        }
        if (partType != kTypeAll && !part->IsTypeOf(partType))
            continue;
        ZynEngineServices::UpdateTachometerFile();
        const bool dumpViews = Switch("DumpDrawingViewsFull");
        if (dumpViews)
            DumpDrawingViews();
        part->Save();
        if (dumpViews)
            DumpDrawingViews();
        ZynNXCSTTools::DumpConstraints(part, 0);
    }
}
