/*
 * Connects the engine's statistics interface to the global gRoxLumenStats. The adapter keeps no
 * data of its own: it casts the engine's plain int values to ROXL_STATS_VAL and passes the calls
 * on, so both sides work on one store.
 */
#include "ZynEngineServices.h"
#include "ZynRoxLumenStats.h"

namespace
{
// The store behind the engine's statistics seam, through which lower subsystems record and read back.
class EngineStats final : public ZynEngineServices::RunStats
{
public:
    void AddStats(const std::string& file, int value, const std::string& detail) override
    {
        // An empty detail travels on as a null pointer, so the store can tell "no detail" from a
        // text.
        gRoxLumenStats.AddStats(file, static_cast<ROXL_STATS_VAL>(value), detail.empty() ? nullptr : &detail);
    }
    std::vector<std::string> MatchStats(int value, const std::string* key) override
    {
        const ZynRoxLumenStats::StringList keys =
            gRoxLumenStats.MatchStats(static_cast<ROXL_STATS_VAL>(value), key);
        return {keys.begin(), keys.end()};
    }
    bool WasRecorded(int value) override
    {
        return gRoxLumenStats.WasRecorded(static_cast<ROXL_STATS_VAL>(value));
    }
    void WriteProcessedFilesReport() override { gRoxLumenStats.WriteProcessedFilesReport(); }
    std::string GetErrorFileText() override { return gRoxLumenStats.GetErrorFileText(); }
};
} // namespace

void ZynRoxLumenStats::RegisterWithEngine()
{
    // Static storage keeps the object alive until the program ends, so the address given to
    // Register stays valid after this call returns.
    static EngineStats services;
    ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(&services));
}
