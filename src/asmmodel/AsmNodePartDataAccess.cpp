#include "AsmNodePartDataAccess.h"
#include "ZynRoxLumen.h"

namespace
{
AsmNodePartDataAccess::Reader gReader = nullptr;
bool gReported = false;
} // namespace

void AsmNodePartDataAccess::Register(Reader reader)
{
    gReader = reader;
}

void AsmNodePartDataAccess::Fill(ZYNNXPart* part, AsmNode* node)
{
    if (gReader)
    {
        gReader(part, node);
        return;
    }
    if (!gReported)
    {
        gReported = true;
        gRoxLumen.DebugMessage("AsmNodePartDataAccess",
                               "Product data of NX parts: none, not available in this build");
    }
}
