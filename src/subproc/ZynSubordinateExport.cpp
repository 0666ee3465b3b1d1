#include "ZynSubordinateExport.h"
#include "ZynExportFactory.h"
#include "ZynGlobalFunctions.h"
#include "ZynRoadServices.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"

namespace
{
// Until the STEP session serves it, the outer STEP output is not written, and the run says so.
void WriteStepOutputModelsPending(bool)
{
    gRoxLumen.Message("No STEP data session: output models not written", "", ZynRoxLumen::MSG_WARNING);
}
constexpr int kPLMXMLType = 14;
constexpr int kStepType = 5;

// Set once, early in the run; the factory owns the module.
ZynSpecExport* gSubordinate = nullptr;

class SubordinateServices : public ZynRoadSubordinateExport
{
public:
    void SelectSubordinateExport(const std::string& formatName) override
    {
        ZynSelectSubordinateExport(formatName);
    }
    void WriteSubordinateExport() override { ZynFinishSubordinateExport(); }
};

SubordinateServices gServices;
} // namespace

void ZynSelectSubordinateExport(const std::string& formatName)
{
    gSubordinate = ZynExportFactory::GetInstance().GetExport(formatName);
    if (!gSubordinate)
        ZynStopUnsupportedOutputFormat();
}

ZynSpecExport* ZynGetSubordinateExport()
{
    return gSubordinate;
}

void ZynFinishSubordinateExport()
{
    if (!gSubordinate)
        return;
    const int type = gSubordinate->GetType();
    if (type == kPLMXMLType)
        gSubordinate->OutOpen(nullptr, "");
    else if (type == kStepType)
        WriteStepOutputModelsPending(true);
}

void ZynSubordinateExport::Register()
{
    ZynRoadServices::RegisterSubordinateExport(&gServices);
}
