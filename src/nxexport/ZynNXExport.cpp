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
#include <unordered_set>
#include <utility>

namespace
{
const char* const kOutOpen = "ZynNXExport::OutOpen";
const char* const kArtificialTopFile = "ARR00000000.prt";
const char* const kTransientCreationMarker = "ZYN_NXPART_CREATION_AS_TRANSIENT_ASM";
const int kMarkerRootPart = 10;
const int kMarkerArtificialTop = 11;

bool Switch(const std::string& name)
{
    return ZynSystemTools::TestSwitchIsSetTo(name) != 0;
}

// While the closed sub-tree is pre-processed, a node's file is asked for right before the node is handled:
// the file found there is not looked for a second time. Only within that step, where nothing comes between
// the two; any other question looks at the disk again.
struct ClosedStep
{
    bool active = false;
    std::string found; // the file the last question of the step found on disk
};
ClosedStep gClosedStep;

// While the structure is opened, the closed pre-processing and then the loading ask for each node's file: a
// file found on disk in that step is not looked for again within it. What the step itself changes on disk
// makes it look again; every later step looks at the disk.
struct OpeningStep
{
    bool active = false;
    std::unordered_set<std::string> onDisk; // the files found so far, by the path they were asked by
};
OpeningStep gOpeningStep;

class OpeningStepScope
{
public:
    OpeningStepScope() { gOpeningStep.active = true; }
    ~OpeningStepScope() { gOpeningStep = {}; }
    OpeningStepScope(const OpeningStepScope&) = delete;
    OpeningStepScope& operator=(const OpeningStepScope&) = delete;
};

class ClosedStepScope
{
public:
    ClosedStepScope() { gClosedStep = {true, {}}; }
    ~ClosedStepScope() { gClosedStep = {}; }
    ClosedStepScope(const ClosedStepScope&) = delete;
    ClosedStepScope& operator=(const ClosedStepScope&) = delete;
};

class StructureAccess final : public AsmStructNXExportAccess
{
public:
    int GetClassificationAndValidation() override
    {
        return ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    }
    void PreProcessClosed(AsmNode* node) override
    {
        const std::string found = std::exchange(gClosedStep.found, std::string());
        if (ZynNXExport::PreProcessClosed(node, found))
            gOpeningStep.onDisk.clear();
    }
    void TransientifyAll(int apply, int removeFiles) override
    {
        ZynNXExport::TransientifyAll(apply, removeFiles);
    }
    bool CanBeOpened(const std::string& path, int mustExist) override
    {
        const bool keep = gOpeningStep.active && mustExist;
        const bool can =
            (keep && gOpeningStep.onDisk.count(path)) || ZynNXPDMTools::CanBeOpened(path, mustExist) != 0;
        if (keep && can)
            gOpeningStep.onDisk.insert(path);
        // A path without a file name is looked for in the working directory: not the node's own path.
        gClosedStep.found =
            gClosedStep.active && can && mustExist && !ZynFileTools::GetFileNamePart(path).empty()
                ? path
                : std::string();
        return can;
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
    static StructureAccess access;
    AsmStructNXExportAccess::Register(&access);
}

bool ZynNXExport::AcceptsFormat(const std::string& formatName)
{
    return KeywordEquals(formatName, "NX");
}

bool ZynNXExport::FullDebug()
{
    static const bool full = Switch("ZynNXExportFull") || Switch("ZYNROXLDEBUG");
    return full;
}

bool ZynNXExport::DetailedLogIsOn(const std::string& logName)
{
    return FullDebug() || Switch(logName);
}

void ZynNXExport::DetailedLogEntry(const std::string& logName)
{
    gRoxLumen.InfoMessage("Entering " + logName);
    ZYNNXPart::DumpRootPart();
    if (Switch("DumpManagedNXObjects"))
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
    if (!ZynFileTools::Exists(path))
        gRoxLumen.InfoMessage(">" + path + "< does not yet exist");
    const ZYN_CLASSIFY_VALIDATE_MODE mode = ZynNXSingleton::GetInstance().GetClassificationAndValidation();
    ZynNXExportAccess& access = ZynNXExportAccess::Get();
    {
        const OpeningStepScope opening;
        {
            const ClosedStepScope step;
            AsmStructUtils::PreProcessClosedSubTree(root);
        }
        access.StartTask(kOutOpen);
        if (access.CurrentModeRequires(0))
        {
            // Parts to be created as transient assemblies first, from the template; then all the others.
            for (const char* marker : {kTransientCreationMarker, ""})
                AsmStructUtils::LoadSubTree(root, mode, Switch("dontLoadSubTreeWithJTs") ? 0 : 1, marker);
        }
    }
    access.LoadKins(AsmStruct::GetMainStruct());
    ZYNNXPart* part =
        ZYNNXPart::Open(path.c_str(), root->GetRevisionTag().c_str(), 0, 0, mode, "", root->GetNXOpenType());
    if (!part)
    {
        const std::string text = "Failed to open >" + path + "<";
        if (ZynNXPDMTools::CheckLoadFailureToleration(path))
        {
            gRoxLumen.SevereWarning(text);
            access.FinishTask(kOutOpen, 0);
            return 0;
        }
        gRoxLumen.AbortWithCode(220, text);
        return 0;
    }
    if (Switch(kOutOpen))
    {
        gRoxLumen.InfoMessage(">" + path + "< in " + kOutOpen);
        part->Dump(0, 2);
    }
    access.FinishTask(kOutOpen, 1);
    if (Switch("DumpManagedNXObjects"))
    {
        gRoxLumen.InfoMessage(">" + path + "< in " + kOutOpen);
        ZynNXPDMTools::DumpMagicInfo(part);
    }
    part->SetMarker(kMarkerRootPart);
    if (ZynNXPDMTools::GetFileName(part) == kArtificialTopFile)
        part->SetMarker(kMarkerArtificialTop);
    gRoxLumen.SetRootPart(part);
    mRootOpened = true;
    root->RelookupNXPart(0);
    PreProcessOpen(part, root);
    return 1;
}
