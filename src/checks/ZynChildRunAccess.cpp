/*
 * Keeps one registered pointer and answers a fallback object while it is null, so callers of Get
 * need no null check; the fallback aborts and answers 1.
 */
#include "ZynChildRunAccess.h"
#include "ZynRoxLumen.h"

namespace
{
class Unregistered final : public ZynChildRunAccess
{
public:
    int Run(int, const std::string& what) override
    {
        gRoxLumen.Abort(what + " is not available in this build");
        return 1;
    }
};

Unregistered gUnregistered;
ZynChildRunAccess* gAccess = nullptr;
} // namespace

void ZynChildRunAccess::Register(ZynChildRunAccess* access)
{
    gAccess = access;
}

ZynChildRunAccess& ZynChildRunAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}
