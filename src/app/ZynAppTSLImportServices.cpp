#include "ZynAppTSLImportServices.h"
#include "ZynDRWTools.h"
#include "ZynTSLImportServices.h"

namespace
{
class ImportServices final : public ZynTSLImportServices
{
public:
    void ProcessTBSVXMLFiles(AsmStruct& structure) override { ZynDRWTools::ProcessTBSVXMLFiles(structure); }
};

ImportServices gServices;
} // namespace

void ZynAppTSLImportServices::Register()
{
    ZynTSLImportServices::Register(&gServices);
}
