/*
 * Hands out the registered access object, or a built-in one that opens no info file but still
 * answers statistics queries through the engine.
 */
#include "ZynNXSubProcInfoAccess.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include <set>

namespace
{
void ReportNone(const std::string& operation)
{
    // The set lives as long as the process; insert tells whether the operation is new, so a
    // repeated call logs nothing.
    static std::set<std::string> reported;
    if (reported.insert(operation).second)
        gRoxLumen.DebugMessage("ZynNXSubProcInfoAccess",
                               operation + " is not served in this build, answering none");
}

class NoSubProcesses final : public ZynNXSubProcInfoAccess
{
public:
    std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string&, std::string& path) override
    {
        ReportNone("OpenSubProcInfoFile");
        path.clear();
        return nullptr;
    }
    // The run statistics answer through the engine even while no sub-assembly manager is registered.
    bool MatchStats(const std::string& file, int value) override
    {
        // The statistics are asked by the name part of the file; should that come back empty, the
        // text is used as it was passed in.
        std::string key = ZynFileTools::GetFileNamePart(file);
        if (key.empty())
            key = file;
        return !ZynEngineServices::MatchStats(value, &key).empty();
    }
};

NoSubProcesses gNone;
ZynNXSubProcInfoAccess* gAccess = nullptr;
} // namespace

void ZynNXSubProcInfoAccess::Register(ZynNXSubProcInfoAccess* access)
{
    gAccess = access;
}

ZynNXSubProcInfoAccess& ZynNXSubProcInfoAccess::Get()
{
    return gAccess ? *gAccess : gNone;
}
