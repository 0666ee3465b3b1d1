#include "ZynXMLNXObjectAccess.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"

namespace
{
ZynXMLNXObjectAccess* gNXObjectAccess = nullptr;
}

void ZynXMLNXObjectAccess::Register(ZynXMLNXObjectAccess* access)
{
    gNXObjectAccess = access;
}

ZynXMLNXObjectAccess& ZynXMLNXObjectAccess::Get()
{
    if (!gNXObjectAccess)
    {
        const std::string text = ZynRoxLumen::InternalErrorText(
            "ZynXMLNXObjectAccess::Get", __LINE__, __FILE__, "no access to NX objects is registered");
        gRoxLumen.Abort(text);
        throw ZynError(
            text); // the abort returns only under a continue switch; there is no object to answer with
    }
    return *gNXObjectAccess;
}
