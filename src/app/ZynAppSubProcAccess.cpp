/*
 * Connects the sub-assembly manager to its callers through four registered adapters and starts
 * single child runs on request. RunSubProcess translates a sub-process mode into the sub-assembly
 * mode that starts it and hands that to RunExternalSubAss, which sets the mode and lets the
 * manager process it. The info file adapter wraps the access registered before it for the
 * statistics, so RegisterAll belongs after that registration.
 */
#include "ZynAppSubProcAccess.h"
#include "AsmSubAssAccess.h"
#include "ZynChildRunAccess.h"
#include "ZynJtCloneMgr.h"
#include "ZynMDManager.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXSubProcInfoAccess.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSubAssManager.h"
#include <map>

namespace
{
class ChildRuns final : public ZynChildRunAccess
{
public:
    int SubAssHandlingIsNeeded() override { return ZynSubAssManager::SubAssHandlingIsNeeded(); }
    int ProcessSubAssemblies() override
    {
        // The child runs rename JT files each on their own; the simple method keeps them apart.
        ZynJtCloneMgr::GetInstance().SwitchBackToSimpleRename();
        // The caller gets this flag, while the return value of Process is dropped. It starts at 0,
        // so the answer stays 0 unless Process sets it.
        int proceed = 0;
        ZynSubAssManager::Process(&proceed, 1);
        return proceed;
    }
    int RunExternalSubAss(int subAssMode) override
    {
        // The mode goes in first because Process is not given it as an argument.
        ZynSubAssManager::SetExternalSubAssMode(subAssMode);
        // Here the roles are swapped: the return value of Process is the result, and this variable
        // only gives it a place to write to.
        int proceed = -1;
        return ZynSubAssManager::Process(&proceed, 1);
    }
};

class StructureAccess final : public AsmSubAssAccess
{
public:
    int GetSubProcMode() override { return ZynSubAssManager::GetSubProcMode(); }
    void MakePhysical(AsmNode* node) override { ZynSubAssManager::MakePhysical(node); }
    std::string RetrieveDummyProduct(AsmNode* node) override
    {
        return ZynSubAssManager::RetrieveDummyProduct(node);
    }
};

class PartToolsAccess final : public ZynNXPartsAccess
{
public:
    bool CurrentModeRequires(int step) override { return ZynSubAssManager::CurrentModeRequires(step) != 0; }
    std::string GetModeDescription(int mode) override { return ZynSubAssManager::GetModeLongDesc(mode); }
    // The NX part tools replace the artificial NX top node with both flags clear.
    bool CreateArtificialRoof(const std::string& partNumber) override
    {
        return ZynSubAssManager::CreateArtificialRoof(partNumber, 0, 0) != 0;
    }
    bool IsAtHome() override { return ZynRoxLumenUtils::IsAtHome() != 0; }
    // The part tools ask for a product's own master data.
    int GetPRTMDDataAttr(ZYNNXPart* part, const std::string& name, std::string& value) override
    {
        return ZynMDManager::GetPRTMDDataAttr(part, 1, name, value);
    }
    bool GetAllChildren(const std::string& productPath, std::list<std::string>& children) override
    {
        // The manager does not serve this question. It goes to the object from Unregistered, since
        // the registered access is this very object and would call itself without end.
        return Rest().GetAllChildren(productPath, children);
    }
    void ReportUnloadableFile(const std::string& path) override
    {
        ZynRoxLumenUtils::ReportUnloadableFile(path);
    }

private:
    static ZynNXPartsAccess& Rest() { return ZynNXPartsAccess::Unregistered(); }
};

class InfoFileAccess final : public ZynNXSubProcInfoAccess
{
public:
    // Only a reference is kept, so the wrapped access must stay alive as long as this object is
    // used.
    explicit InfoFileAccess(ZynNXSubProcInfoAccess& statistics) : mStatistics(statistics) {}
    std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string& title, std::string& path) override
    {
        return ZynSubAssManager::OpenSubProcInfoFile(title, path);
    }
    bool MatchStats(const std::string& file, int value) override
    {
        return mStatistics.MatchStats(file, value);
    }

private:
    ZynNXSubProcInfoAccess& mStatistics;
};

ChildRuns gChildRuns;
StructureAccess gStructure;
PartToolsAccess gPartTools;
} // namespace

void ZynAppSubProcAccess::RegisterAll()
{
    ZynChildRunAccess::Register(&gChildRuns);
    AsmSubAssAccess::Register(&gStructure);
    ZynNXPartsAccess::Register(&gPartTools);
    // The statistics keep answering as registered before.
    static InfoFileAccess infoFile(ZynNXSubProcInfoAccess::Get());
    // Get has to run before this line: afterwards it would return the wrapper itself, and
    // MatchStats would call itself without end. The static wrapper is built once, so a repeated
    // RegisterAll keeps the access it first wrapped.
    ZynNXSubProcInfoAccess::Register(&infoFile);
}

int ZynAppSubProcAccess::RunSubProcess(int subProcMode)
{
    // Sub-process mode of the one child run -> the sub-assembly mode that starts it.
    static const std::map<int, int> subAssModes = {{7, 10}, {9, 6},   {10, 7},  {11, 8},
                                                   {12, 9}, {13, 11}, {14, 12}, {15, 13}};
    const auto found = subAssModes.find(subProcMode);
    // Mode 9 is found and gives sub-assembly mode 6; mode 8 has no entry, so the run is aborted
    // and no child is started.
    if (found == subAssModes.end())
    {
        gRoxLumen.Abort("Internal error, no child run starts in sub-process mode " +
                        std::to_string(subProcMode));
        // Callers read 0 as success, so a failed lookup must give another value should Abort
        // return.
        return 1;
    }
    // The object is called directly, so this does not depend on RegisterAll having run.
    return gChildRuns.RunExternalSubAss(found->second);
}
