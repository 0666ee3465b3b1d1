#include "ZynAppStepAccess.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynGlobalFunctions.h"
#include "ZynModelRegistry.h"
#include "ZynSdaiError.h"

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
    void EndSession(bool removeCDADir) override
    {
        if (gSdai.GetState() != SdaiC::STATE_STARTED)
            return;
        try
        {
            gSdai.ClearAllStyles();
        }
        catch (const ZynSdaiError& error)
        {
            error.Report();
        }
        // The registry owns the models; the session must not point at one once they are gone.
        gSdai.CloseModel(gSdai.GetModel(), 2);
        ZynModelRegistry::DeleteInstance();
        gSdai.Close(removeCDADir);
    }
};

StepSessionAccess gStepSessionAccess;
} // namespace

void ZynAppStepAccess::RegisterAll()
{
    // The session hooks of the input descriptor and of the final clean-up.
    SetStepSessionAccess(&gStepSessionAccess);
    // Before any input is read: every model's factory table is built from these handlers.
    RegisterStepEntityHandlers();
}
