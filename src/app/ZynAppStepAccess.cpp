#include "ZynAppStepAccess.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepStructureAccess.h"
#include "Structure.h"
#include "ZynExportFactory.h"
#include "ZynGlobalFunctions.h"
#include "ZynImportFactory.h"
#include "ZynModelRegistry.h"
#include "ZynRoadServices.h"
#include "ZynSdaiError.h"
#include "ZynStepExport.h"
#include "ZynStepImport.h"

namespace
{
// The base tools' hooks onto the program's one STEP data session.
class StepSessionAccess final : public ZynStepSessionAccess
{
public:
    void StartSession() override
    {
        // The CDA folder exists from here on, also when the start fails.
        mStartAsked = true;
        gSdai.Start();
    }
    void CloseCurrentModel() override
    {
        if (gSdai.GetModel() != nullptr)
            gSdai.CloseModel(gSdai.GetModel(), 1);
    }
    void EndSession(bool removeCDADir) override
    {
        if (!mStartAsked)
            return;
        if (gSdai.GetState() == SdaiC::STATE_STARTED)
            ReleaseModels();
        gSdai.Close(removeCDADir);
    }
    void WriteOutputModels(bool onlyFlagged) override
    {
        // Without a session there is no model to write.
        if (gSdai.GetState() == SdaiC::STATE_STARTED)
            gSdai.WriteOutputModels(onlyFlagged);
    }

private:
    static void ReleaseModels()
    {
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
    }

    bool mStartAsked = false;
};

// The conversion's STEP steps: the input model becomes current for writing, and its group and layer
// assignments go to the export module. A run without a STEP session has no model to ask.
class StepRoadAccess final : public ZynRoadStep
{
public:
    void SelectStepModel() override
    {
        if (gSdai.GetState() == SdaiC::STATE_STARTED)
            gSdai.SelectInputModel("/NULL", true);
    }
    void PrepareStepGroupAssignments() override
    {
        mPrepared = gSdai.GetState() == SdaiC::STATE_STARTED && gSdai.GetModel() != nullptr;
        if (mPrepared)
            Structure::PrepareAssignments();
    }
    void FinishStepGroupAssignments() override
    {
        if (mPrepared)
            Structure::OutputAssignments();
        mPrepared = false;
    }

private:
    bool mPrepared = false;
};

StepSessionAccess gStepSessionAccess;
StepRoadAccess gStepRoadAccess;
// What the nodes and links read and write of the current STEP model.
StepStructureAccess gStepStructureAccess;
} // namespace

void ZynAppStepAccess::RegisterAll()
{
    // The session hooks of the input descriptor and of the final clean-up.
    SetStepSessionAccess(&gStepSessionAccess);
    ZynRoadServices::RegisterStep(&gStepRoadAccess);
    // Before any input is read: every model's factory table is built from these handlers.
    RegisterStepEntityHandlers();
    AsmStepAccess::Register(&gStepStructureAccess);
    // STEP reading: the importer of STEP files; the engine learns from the model registry which input
    // models were read.
    ZynImportFactory::RegisterCreator(ZynStepImport::TYPE, &ZynStepImport::Create);
    // STEP writing: the exporter of the STEP formats, and the registry's answers to the run engine.
    ZynExportFactory::RegisterCreator(ZynStepExport::TYPE, &ZynStepExport::Create);
    ZynModelRegistry::RegisterWithEngine();
}
