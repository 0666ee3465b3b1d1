/*
 * Holds the current master-data access and a local stand-by that answers until another is
 * registered. Get follows one pointer, which is never null because Register turns null into the
 * local object.
 */
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"

namespace
{
class LocalMDAccess : public ZynMDAccess
{
public:
    int GetTslMode() override { return 0; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int mode) override { mReadMode = mode; }
    int GetTslFolderReadMode() override { return mReadMode; }
    void SetTslFolderWriteMode(int mode) override
    {
        // Set for every file entity a read scans: the text is made only when the message is shown.
        static const std::string module = "ZynMDManager::SetTslFolderWriteMode";
        // Must stay ahead of the assignment: the text reads mWriteMode as the old value.
        gRoxLumen.LazyDebugMessage(
            module,
            [&] { return "old/new value = " + std::to_string(mWriteMode) + "/" + std::to_string(mode); });
        mWriteMode = mode;
    }
    int GetTslFolderWriteMode() override { return mWriteMode; }
    void Reset()
    {
        mReadMode = 1;
        mWriteMode = 1;
    }

private:
    int mReadMode = 1;
    int mWriteMode = 1;
};

LocalMDAccess gLocal;
// Initialised with a constant address, so a Register call from another static's constructor is not
// overwritten later.
ZynMDAccess* gAccess = &gLocal;
} // namespace

void ZynMDAccess::Register(ZynMDAccess* access)
{
    // The local modes are not carried over to the new access.
    gAccess = access ? access : &gLocal;
}

ZynMDAccess& ZynMDAccess::Get()
{
    return *gAccess;
}

void ZynMDAccess::ResetForTests()
{
    gLocal.Reset();
    gAccess = &gLocal;
}
