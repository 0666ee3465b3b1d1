/*
 * Keeps one process-wide pointer to the export module of the outer format and finishes its output
 * by module type. Register hands the engine an adapter that forwards to the same functions, so
 * both ways share that pointer. Selection has to come first, as finishing without a module does
 * nothing.
 */
#include "ZynSubordinateExport.h"
#include "ZynExportFactory.h"
#include "ZynGlobalFunctions.h"
#include "ZynRoadServices.h"
#include "ZynSpecExport.h"

namespace
{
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

// Static, because the address given out by Register must stay valid.
SubordinateServices gServices;
} // namespace

void ZynSelectSubordinateExport(const std::string& formatName)
{
    // A failed lookup replaces an earlier selection with null before the stop.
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
        WriteStepOutputModels(true);
}

void ZynForgetSubordinateExportForTests()
{
    gSubordinate = nullptr;
}

void ZynSubordinateExport::Register()
{
    ZynRoadServices::RegisterSubordinateExport(&gServices);
}
