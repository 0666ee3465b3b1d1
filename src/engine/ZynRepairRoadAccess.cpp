#include "ZynRepairRoadAccess.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"

namespace
{
class Unregistered final : public ZynRepairRoadAccess
{
public:
    void WrapperizeAll() override { NotAvailable("JT wrapping"); }
    void UpdateAllMetaAndMasterData() override { NotAvailable("The update of meta and master data"); }
    void ProductCreation() override { NotAvailable("The product creation"); }

private:
    static void NotAvailable(const std::string& what)
    {
        gRoxLumen.Abort(what + " is not available in this build of " +
                        ZynProcessorInfo::GetInstance().GetProgramName());
    }
};

Unregistered gUnregistered;
// Not owned: the registered object must outlive its registration, and nothing here deletes it.
ZynRepairRoadAccess* gAccess = nullptr;
} // namespace

void ZynRepairRoadAccess::Register(ZynRepairRoadAccess* access)
{
    gAccess = access;
}

ZynRepairRoadAccess& ZynRepairRoadAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}
