/*
 * Forwards the filling of nodes and the opening of NX parts to registered functions, held in
 * file-wide pointers, with a plain fallback for each while its pointer is null.
 */
#include "AsmNodePartDataAccess.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"

namespace
{
AsmNodePartDataAccess::Reader gReader = nullptr;
AsmNodePartDataAccess::Opener gOpener = nullptr;
// Never reset, so the message comes once per run even if a reader is registered and taken back.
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

void AsmNodePartDataAccess::RegisterOpener(Opener opener)
{
    gOpener = opener;
}

ZYNNXPart* AsmNodePartDataAccess::Open(const std::string& path, int openType)
{
    // A registered opener decides alone; the existence check below is skipped.
    if (gOpener)
        return gOpener(path, openType);
    return ZynFileTools::Exists(path) ? ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 0, nullptr, openType)
                                      : nullptr;
}
