/*
 * Keeps the registered access to the post-scan steps and supplies the fallback for when there is
 * none. The fallback looks at the loaded parts, and for some steps also at the structure's nodes,
 * the working directory or an option, and calls NotAvailable only if it finds work that a step
 * would have to do.
 */
#include "ZynNXPostScanAccess.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynFolderTools.h"
#include "ZynNXScanAccess.h"
#include "ZynOptionList.h"
#include <functional>

namespace
{
constexpr int kDrawingClassId = 1012;

// Null and closed parts are skipped before their data is read, and the search ends at the first
// part that meets the condition.
bool AnyLoadedPart(const std::function<bool(const ZYNNXPartData&)>& holds)
{
    for (ZYNNXPart* part : ZYNNXObjectManager::GetInstance().LoadedParts())
        if (part && !part->IsClosed() && holds(part->Data()))
            return true;
    return false;
}

// What runs while no subsystem has registered the steps.
class Unregistered : public ZynNXPostScanAccess
{
public:
    void AddDrawings(AsmStruct& structure) override
    {
        bool drawingNode = false;
        for (AsmNode* node : structure.GetNodes())
            drawingNode = drawingNode || (node && node->IsClass(kDrawingClassId));
        // Either sign is enough: a drawing node in the structure, or an open part with sheet
        // records. The parts are searched only if no node was found.
        if (drawingNode || AnyLoadedPart([](const ZYNNXPartData& d) { return !d.Records().sheets.empty(); }))
            ZynNXScanAccess::NotAvailable("The drawing analysis of NX parts");
    }
    void AddDesignTables(AsmStruct&) override
    {
        if (AnyLoadedPart([](const ZYNNXPartData& d) { return !d.Records().designTables.empty(); }))
            ZynNXScanAccess::NotAvailable("The design-table processing of NX parts");
    }
    void ProcessKinematics(const std::string& workingDir, AsmStruct&) override
    {
        // The directory is scanned only when no loaded part is a simulation, so files not loaded
        // count as well.
        const bool simulation =
            AnyLoadedPart([](const ZYNNXPartData& d) { return d.kind == ZYNNX_KIND_SIMULATION; }) ||
            !ZynFolderTools::ScanDir(workingDir, "sim$", ZynFolderTools::SCAN_ALL, 1).empty();
        if (simulation)
            ZynNXScanAccess::NotAvailable("The NX kinematics scan");
    }
    // Part files of this platform carry no feature-extension data: there is nothing to read.
    void ReadFeatureExtensions(AsmStruct&) override {}
    void SynchToNodes(AsmStruct&) override
    {
        if (AnyLoadedPart([](const ZYNNXPartData& d) { return !d.Records().invalidations.empty(); }))
            ZynNXScanAccess::NotAvailable("The synchronisation of NX classification records");
    }
    void CheckAllForDisallowedNXPrts() override
    {
        // A missing option reads as "No"; any other text asks for the check. Here closed parts
        // count too, as only the emptiness of the list is tested.
        if (ZynOptionList::Text("RoxLumenScanDisallowed", "No") != "No" &&
            !ZYNNXObjectManager::GetInstance().LoadedParts().empty())
            ZynNXScanAccess::NotAvailable("The check for disallowed NX parts");
    }
};

Unregistered gUnregistered;
ZynNXPostScanAccess* gAccess = nullptr;
} // namespace

void ZynNXPostScanAccess::Register(ZynNXPostScanAccess* access)
{
    gAccess = access;
}

ZynNXPostScanAccess& ZynNXPostScanAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}
