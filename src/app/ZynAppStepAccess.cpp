#include "ZynAppStepAccess.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "StepReadAccess.h"
#include "ZynError.h"
#include "ZynGlobalFunctions.h"
#include "ZynImportFactory.h"
#include "ZynStepImport.h"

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

// STEP reading: what the structure reads of the current model. Stands in for the node output's access
// object until that one derives from the reading calls.
class StepNodeAccess final : public StepReadAccess
{
public:
    void CreateDocumentRelationship(const std::string&, const std::string&, const std::string&) override
    {
        throw ZynError("Writing document relationships into STEP is not available in this build");
    }
};

StepNodeAccess gStepNodeAccess;
} // namespace

void ZynAppStepAccess::RegisterAll()
{
    SetStepSessionAccess(&gStepSessionAccess);
    RegisterStepEntityHandlers();
    // STEP reading: the importer of STEP files and the structure's access to the current model.
    ZynImportFactory::RegisterCreator(ZynStepImport::TYPE, &ZynStepImport::Create);
    AsmStepAccess::Register(&gStepNodeAccess);
}
