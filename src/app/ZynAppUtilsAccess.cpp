#include "ZynAppUtilsAccess.h"
#include "AsmLabelHookAccess.h"
#include "ZynEngineServices.h"
#include "ZynNXPostScanAccess.h"
#include "ZynRoxLumenUtils.h"

namespace
{
class RunUtils final : public ZynEngineServices::RunUtils
{
public:
    void DumpEnvironment(int skipRuntime, int nxSession, int forced) override
    {
        ZynRoxLumenUtils::DumpEnvironment(skipRuntime, nxSession, forced);
    }
    void DumpStackTrace() override { ZynRoxLumenUtils::DumpStackTrace(); }
    void LogTasks(int ownOnly) override { ZynRoxLumenUtils::LogTasks(ownOnly); }
};

// The disallowed-part check is the utilities'; the scan's other steps stay with whoever served them.
class PostScan final : public ZynNXPostScanAccess
{
public:
    explicit PostScan(ZynNXPostScanAccess& others) : mOthers(others) {}
    void AddDrawings(AsmStruct& structure) override { mOthers.AddDrawings(structure); }
    void AddDesignTables(AsmStruct& structure) override { mOthers.AddDesignTables(structure); }
    void ProcessKinematics(const std::string& workingDir, AsmStruct& structure) override
    {
        mOthers.ProcessKinematics(workingDir, structure);
    }
    void ReadFeatureExtensions(AsmStruct& structure) override { mOthers.ReadFeatureExtensions(structure); }
    void SynchToNodes(AsmStruct& structure) override { mOthers.SynchToNodes(structure); }
    void CheckAllForDisallowedNXPrts() override { ZynRoxLumenUtils::CheckAllForDisallowedNXPrts(); }

private:
    ZynNXPostScanAccess& mOthers;
};

RunUtils gRunUtils;
} // namespace

void ZynAppUtilsAccess::RegisterAll()
{
    static PostScan postScan(ZynNXPostScanAccess::Get());
    ZynEngineServices::Register(&gRunUtils);
    ZynNXPostScanAccess::Register(&postScan);
    AsmLabelHookAccess::Register(&ZynRoxLumenUtils::OptionHook);
}
