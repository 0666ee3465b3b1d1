/*
 * Holds the one registered access object and answers with a built-in fallback while there is none.
 * Get chooses between the two on each call, so a registration or its withdrawal takes effect at
 * the next Get.
 */
#include "ZynNXPartsAccess.h"
#include "ZynRoxLumen.h"

namespace
{
void NotAvailable(const std::string& what)
{
    gRoxLumen.Abort(what + " is not available in this build");
}

class Unregistered final : public ZynNXPartsAccess
{
public:
    bool CurrentModeRequires(int) override { return true; }
    std::string GetModeDescription(int mode) override
    {
        return mode == 12 ? "ONLY DRAW FILE RENAME" : "mode " + std::to_string(mode);
    }
    bool CreateArtificialRoof(const std::string&) override
    {
        NotAvailable("Building an artificial roof over the root documents");
        return false;
    }
    bool IsAtHome() override { return false; }
    // The value is cleared before -1 is returned, so a caller does not go on with an old text.
    int GetPRTMDDataAttr(ZYNNXPart*, const std::string&, std::string& value) override
    {
        value.clear();
        return -1;
    }
    bool GetAllChildren(const std::string&, std::list<std::string>& children) override
    {
        children.clear();
        NotAvailable("Listing the children of an NX product");
        return false;
    }
};

Unregistered gUnregistered;
ZynNXPartsAccess* gAccess = nullptr;
} // namespace

void ZynNXPartsAccess::Register(ZynNXPartsAccess* access)
{
    // Only the pointer is kept, so the object must outlive its registration.
    gAccess = access;
}

ZynNXPartsAccess& ZynNXPartsAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}

ZynNXPartsAccess& ZynNXPartsAccess::Unregistered()
{
    return gUnregistered;
}
