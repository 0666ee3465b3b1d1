#include "ZynAppStepAccess.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynGlobalFunctions.h"

namespace
{
// The base tools' hooks onto the program's one STEP data session.
class StepSessionAccess final : public ZynStepSessionAccess
{
public:
    void StartSession() override { gSdai.Start(); }
    void CloseCurrentModel() override
    {
        if (gSdai.GetModel() != nullptr)
            gSdai.CloseModel(gSdai.GetModel(), 1);
    }
};

StepSessionAccess gStepSessionAccess;
} // namespace

void ZynAppStepAccess::RegisterAll()
{
    SetStepSessionAccess(&gStepSessionAccess);
    RegisterStepEntityHandlers();
}
