/*
 * Opens the root part of an NX export and supplies the small services around it: creation by
 * format name, the adapter through which the structure passes call the exporter, and the switches
 * and entry and exit messages of the detailed log. OutOpen carries the main flow. It preprocesses
 * the closed subtree, loads parts where the mode requires it, opens the root and registers it
 * before its own preprocessing starts.
 */
#include "ZynNXExport.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynGlobalFunctions.h"
#include "ZynNXExportAccess.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <utility>

namespace
{
const char* const kOutOpen = "ZynNXExport::OutOpen";
const char* const kArtificialTopFile = "ARR00000000.prt";
const char* const kTransientCreationMarker = "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM";
const int kMarkerRootPart = 10;
const int kMarkerArtificialTop = 11;

class StructureAccess final : public AsmStructNXExportAccess
{
public:
    int GetClassificationAndValidation() override
    {
        return ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    }
    void PreProcessClosed(AsmNode* node) override { ZynNXExport::PreProcessClosed(node); }
    void TransientifyAll(int apply, int removeFiles) override
    {
        ZynNXExport::TransientifyAll(apply, removeFiles);
    }
    bool CanBeOpened(const std::string& path, int mustExist) override
    {
        return ZynNXPDMTools::CanBeOpened(path, mustExist) != 0;
    }
};
} // namespace

ZynNXExport::ZynNXExport() = default;

ZynNXExport::~ZynNXExport() = default;

ZynSpecExport* ZynNXExport::Create()
{
    return new ZynNXExport();
}

void ZynNXExport::RegisterStructureAccess()
{
    // The registry receives a bare pointer, so the object is static and stays valid after this
    // function returns.
    static StructureAccess access;
    AsmStructNXExportAccess::Register(&access);
}

bool ZynNXExport::AcceptsFormat(const std::string& formatName)
{
    return KeywordEquals(formatName, "NX");
}

bool ZynNXExport::FullDebug()
{
    // Both switches are read on the first call only; later changes to them have no effect in this
    // process.
    static const bool full = ZynSystemTools::TestSwitchIsSetTo("ZynNXExportFull") ||
                             ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return full;
}

bool ZynNXExport::DetailedLogIsOn(const std::string& logName)
{
    return FullDebug() || ZynSystemTools::TestSwitchIsSetTo(logName);
}

void ZynNXExport::DetailedLogEntry(const std::string& logName)
{
    gRoxLumen.InfoMessage("Entering " + logName);
    ZYNNXPart::DumpRootPart();
    if (ZynSystemTools::TestSwitchIsSetTo("DumpManagedNXObjects"))
        ZYNNXObjectManager::GetInstance().Dump(0, 1);
}

void ZynNXExport::DetailedLogExit(const std::string& logName)
{
    gRoxLumen.InfoMessage("Exiting  " + logName);
    ZYNNXPart::DumpRootPart();
}

int ZynNXExport::OutOpen(AsmNode* root, const std::string&)
{
    if (!root)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kOutOpen);
        return 0;
    }
    const std::string path = root->GetExternalFullPath();
    // A missing file is only logged here; the open below is still tried and decides about success.
    if (!ZynFileTools::Exists(path))
        gRoxLumen.InfoMessage(">" + path + "< does not yet exist");
    const ZYN_CLASSIFY_VALIDATE_MODE mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    AsmStructUtils::PreProcessClosedSubTree(root);
    access.StartTask(kOutOpen);
    if (access.CurrentModeRequires(0))
    {
        // Parts to be created as transient assemblies first, from the template; then all the others.
        for (const char* marker : {kTransientCreationMarker, ""})
            AsmStructUtils::LoadSubTree(
                root, mode, ZynSystemTools::TestSwitchIsSetTo("dontLoadSubTreeWithJTs") ? 0 : 1, marker);
    }
    access.LoadKins(AsmStruct::GetMainStruct());
    ZYNNXPart* part =
        ZYNNXPart::Open(path.c_str(), root->GetRevisionTag().c_str(), 0, 0, mode, "", root->GetNXOpenType());
    if (!part)
    {
        const std::string text = "Failed to open >" + path + "<";
        // A tolerated failure closes the task with 0 and returns 0 with mRootOpened still false,
        // so no root part is set. Otherwise the run aborts with code 220.
        if (ZynNXPDMTools::CheckLoadFailureToleration(path))
        {
            gRoxLumen.SevereWarning(text);
            access.FinishTask(kOutOpen, 0);
            return 0;
        }
        gRoxLumen.AbortWithCode(220, text);
        return 0;
    }
    // The function's own name serves as the switch name, so setting "ZynNXExport::OutOpen" dumps
    // the opened part.
    if (ZynSystemTools::TestSwitchIsSetTo(kOutOpen))
    {
        gRoxLumen.InfoMessage(">" + path + "< in " + kOutOpen);
        part->Dump(0, 2);
    }
    access.FinishTask(kOutOpen, 1);
    if (ZynSystemTools::TestSwitchIsSetTo("DumpManagedNXObjects"))
    {
        gRoxLumen.InfoMessage(">" + path + "< in " + kOutOpen);
        ZynNXPDMTools::DumpMagicInfo(part);
    }
    part->SetMarker(kMarkerRootPart);
    // The artificial top file ARR00000000.prt gets marker 11 in addition to the call with 10 that
    // every opened root receives.
    if (ZynNXPDMTools::GetFileName(part) == kArtificialTopFile)
        part->SetMarker(kMarkerArtificialTop);
    gRoxLumen.SetRootPart(part);
    mRootOpened = true;
    root->RelookupNXPart(0);
    // Preprocessing comes last, when the part is already registered as root and the node has
    // looked up its part again.
    PreProcessOpen(part, root);
    return 1;
}
