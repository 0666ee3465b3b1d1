/*
 * Plugs the utilities and NX part tools into hooks of the engine, the scanner and the assembly
 * nodes, some as objects and some as plain functions. The post-scan object chains to the access
 * registered before it and replaces a single step, so the order of registration decides which
 * object is asked first.
 */
#include "ZynAppUtilsAccess.h"
#include "AsmKinematicsAccess.h"
#include "AsmLabelHookAccess.h"
#include "AsmNodePartDataAccess.h"
#include "ZYNNXPart.h"
#include "ZynEngineServices.h"
#include "ZynNXKinematics.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPostScanAccess.h"
#include "ZynNXScannerPDM.h"
#include "ZynNXSingleton.h"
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

namespace
{
ZYNNXPart* OpenNodePart(const std::string& path, int openType)
{
    // A file that cannot be opened gives a null part, so users of the opener have to test the
    // result.
    if (!ZynNXPDMTools::CanBeOpened(path, 1))
        return nullptr;
    return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0,
                           ZynNXSingleton::GetInstance().GetClassificationAndValidation(), nullptr, openType);
}
} // namespace

void ZynAppUtilsAccess::RegisterAll()
{
    // Get must be called before the Register call below puts this object in its place, or it would
    // not reach the earlier access.
    static PostScan postScan(ZynNXPostScanAccess::Get());
    ZynEngineServices::Register(&gRunUtils);
    ZynNXPostScanAccess::Register(&postScan);
    AsmLabelHookAccess::Register(&ZynRoxLumenUtils::OptionHook);
    AsmNodePartDataAccess::Register(&ZynNXScannerPDM::FillFromPart);
    AsmNodePartDataAccess::RegisterOpener(&OpenNodePart);
    // The hook dereferences its argument, so it must be given existing kinematics.
    AsmKinematicsAccess::Register([](ZynNXKinematics* kinematics) { return kinematics->GetName(); });
}
