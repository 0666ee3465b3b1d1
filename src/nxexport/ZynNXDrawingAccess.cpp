#include "ZynNXDrawingAccess.h"
#include "ZynRoxLumen.h"

namespace
{
class Unregistered final : public ZynNXDrawingAccess
{
public:
    // Without the drawing tools there are no TIFF drawings to add.
    void AddTiffFiles(const std::string&, std::list<std::string>&) override {}
    bool AddTiffDrawing(const std::string&, std::ostream*) override { return false; }
    void ReportNonAssignableDrawing(const std::string&, const std::string&, const std::string&,
                                    std::ostream*) override
    {
        NotAvailable();
    }
    AsmNode* GetUniqueFather(AsmNode*, std::string&) override
    {
        NotAvailable();
        return nullptr;
    }
    int AssignOrphanDrawing(const std::string&, AsmStruct*, AsmNode*&) override
    {
        NotAvailable();
        return 0;
    }
    void AddDrawingToNode(AsmNode*, AsmNode*, int, const std::string&, std::ostream*) override
    {
        NotAvailable();
    }

private:
    static void NotAvailable()
    {
        gRoxLumen.Abort(
            "The association of NX drawings to the assembly structure is not available in this build");
    }
};

Unregistered gUnregistered;
ZynNXDrawingAccess* gAccess = nullptr;
} // namespace

void ZynNXDrawingAccess::Register(ZynNXDrawingAccess* access)
{
    // Only the pointer is kept, with no ownership taken, so the registered object must outlive its
    // use or be unregistered with nullptr first.
    gAccess = access;
}

ZynNXDrawingAccess& ZynNXDrawingAccess::Get()
{
    return gAccess ? *gAccess : gUnregistered;
}
