/*
 * Answers the run engine's questions about STEP models through an adapter that fetches the
 * registry anew on each call, so it holds no pointer to a registry that may be deleted and
 * recreated.
 */
#include "ZynEngineServices.h"
#include "ZynMaterialInfo.h"
#include "ZynModel.h"
#include "ZynModelRegistry.h"

namespace
{
// The run engine's view of the registered models.
class EngineStepModels : public ZynEngineServices::StepModels
{
public:
    bool HasModel(const std::string& fileName) override
    {
        const ZynModel* model = ZynModelRegistry::GetInstance()->FindModel(fileName);
        // A registered model counts only once its CDA model has been set.
        return model && model->GetCDAModel();
    }
    int ModelCount() override { return ZynModelRegistry::GetInstance()->GetModelCount(); }
    bool GetMaterialInfo(long tag, std::string& name, bool& styling, COLOR& color) override
    {
        const ZynModel* current = ZynModelRegistry::GetInstance()->GetCurrentModel();
        const ZynMaterialInfo* info = current ? current->GetMaterialInfo(static_cast<int>(tag)) : nullptr;
        // The output arguments keep their values when there is no current model or no record.
        if (!info)
            return false;
        name = info->GetName();
        styling = info->HasStyling();
        color = info->GetColor();
        return true;
    }
};
} // namespace

void ZynModelRegistry::RegisterWithEngine()
{
    // Static, so the address handed over stays valid after this function returns.
    static EngineStepModels services;
    ZynEngineServices::Register(&services);
}
