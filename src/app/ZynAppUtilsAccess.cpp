#include "ZynAppUtilsAccess.h"
#include "AsmKinematicsAccess.h"
#include "AsmLabelHookAccess.h"
#include "AsmNodePartDataAccess.h"
#include "ZynEngineServices.h"
#include "ZynNXKinematics.h"
#include "ZynNXPostScanAccess.h"
#include "ZynNXScannerPDM.h"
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
class PostScan final : public ZynNXPostScanAccess::Chained
{
public:
    using Chained::Chained;
    void CheckAllForDisallowedNXPrts() override { ZynRoxLumenUtils::CheckAllForDisallowedNXPrts(); }
};

RunUtils gRunUtils;
} // namespace

void ZynAppUtilsAccess::RegisterAll()
{
    static PostScan postScan(ZynNXPostScanAccess::Get());
    ZynEngineServices::Register(&gRunUtils);
    ZynNXPostScanAccess::Register(&postScan);
    AsmLabelHookAccess::Register(&ZynRoxLumenUtils::OptionHook);
    AsmNodePartDataAccess::Register(&ZynNXScannerPDM::FillFromPart);
    AsmKinematicsAccess::Register([](ZynNXKinematics* kinematics) { return kinematics->GetName(); });
}
