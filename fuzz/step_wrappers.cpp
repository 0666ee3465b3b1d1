// Fuzz target of the STEP entity wrappers: a model read from any ISO 10303-21 text is prepared (styles and
// their hand-down) and every instance gets its wrapper (contexts and units, points, operators, placements,
// shape representations). Failures of the input are data-layer errors; the context stack is balanced after
// every wrapper and the axes of a placement are unit or null vectors.
#include "FuzzSupport.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P46Styitm.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynCDAModel.h"
#include "ZynSdaiError.h"
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
void StartSessionOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const std::string config = fuzz::WriteScratchFile("toolkit.cfg", "toolkit\n");
    ::setenv("ZYN_TOOLKIT_CONFIG", config.c_str(), 1);
    gSdai.Start();
    RegisterStepEntityHandlers();
}

bool UnitOrNull(const GeoVector& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return !std::isfinite(length) || std::fabs(length - 1.0) < 1e-6 || length < 1e-6;
}

void WrapEveryInstance(SdaiModel modelId)
{
    CD_Key modelKey = 0, unused = 0;
    CD_SplitId(modelId, &modelKey, &unused);
    for (CD_Key key = 1; key <= 4000; ++key)
    {
        char head[CD_TEXT_SIZE], entity[CD_TEXT_SIZE], text[CD_TEXT_SIZE];
        if (CD_071(&modelKey, &key, head, entity, text) != 0)
            break;
        const SdaiInstance instance = CD_JoinId(modelKey, key);
        try
        {
            Obj* wrapper = gSdai.GetObj(instance);
            if (const auto* placement = dynamic_cast<const P42Plcmnt*>(wrapper))
            {
                FUZZ_CHECK(UnitOrNull(placement->GetXAxis()), head);
                FUZZ_CHECK(UnitOrNull(placement->GetZAxis()), head);
            }
        }
        catch (const ZynSdaiError&)
        {
        }
        FUZZ_CHECK(P42Rprcnt::GetCurrentContext() == nullptr, head);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scope scope;
    StartSessionOnce();
    const std::string path =
        fuzz::WriteScratchFile("input.stp", std::string(reinterpret_cast<const char*>(data), size));
    std::string repository;
    SdaiModel modelId{};
    try
    {
        modelId = gSdai.CreateCDAModel(path.c_str(), repository, nullptr);
    }
    catch (const ZynSdaiError&)
    {
        return 0;
    }
    auto model = std::make_unique<ZynCDAModelStep>(path, path, repository, modelId, "", 1);
    try
    {
        gSdai.PrepareModel(model.get());
        gSdai.SetModel(model.get(), true);
        WrapEveryInstance(modelId);
        P46Styitm::ClearStyleObjs();
    }
    catch (const ZynSdaiError&)
    {
    }
    gSdai.SetModel(nullptr, true);
    try
    {
        gSdai.DeleteModel(model.get());
    }
    catch (const ZynSdaiError&)
    {
    }
    return 0;
}
