/*
 * Passes static calls on to the one registered service; without one, the sub-mode quietly answers
 * 0, while the other three operations call Abort with a message naming what was asked.
 */
#include "AsmPrepAccess.h"
#include "AsmNode.h"
#include "ZynRoxLumen.h"

namespace
{
// Not owned: the object must outlive its registration, which ends when nullptr or another service
// replaces it.
AsmPrepAccess* gAccess = nullptr;

void NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available: no service for it is registered in this program");
}
} // namespace

void AsmPrepAccess::Register(AsmPrepAccess* access)
{
    gAccess = access;
}

AsmPrepAccess* AsmPrepAccess::Get()
{
    return gAccess;
}

int AsmPrepAccess::TslSubMode()
{
    return gAccess ? gAccess->GetTslSubMode() : 0;
}

int AsmPrepAccess::ActiveAndSelected(AsmNode* node)
{
    if (!gAccess)
        NotAvailable("The effective-OBID test of node " + node->GetExternalName());
    // Tested again so that, should Abort return, the answer is 0 instead of a call through null.
    return gAccess ? gAccess->IsActiveAndSelected(node) : 0;
}

int AsmPrepAccess::MetaDataToDrawing(AsmNode* node, const std::string& path)
{
    if (!gAccess)
        NotAvailable("Setting the meta data of the standalone drawing " + path);
    return gAccess ? gAccess->AddMetaDataToDrawing(node, path) : 0;
}

void AsmPrepAccess::ExpandStepNode(AsmStruct* main, AsmNode* node)
{
    // The else leaves the node unexpanded should Abort return.
    if (!gAccess)
        NotAvailable("Expanding the external STEP file " + node->GetExternalName());
    else
        gAccess->ExpandExternalStepNode(main, node);
}
