#pragma once
#include <string>

class ZynTSLEntity;

// What the assembly model, the entities and the TSL file need of the master-data manager, which sits above
// them and registers its access at start-up. Unregistered: TSL mode 0 (unknown), no attribute is omitted,
// and the folder read and write modes are kept here.
class ZynMDAccess
{
public:
    virtual int GetTslMode() = 0;
    virtual int OmitSpecialAttr(const std::string& name, ZynTSLEntity* entity) = 0;
    virtual void SetTslFolderReadMode(int mode) = 0;
    virtual int GetTslFolderReadMode() = 0;
    virtual void SetTslFolderWriteMode(int mode) = 0;
    virtual int GetTslFolderWriteMode() = 0;

    static void Register(ZynMDAccess* access);
    static ZynMDAccess& Get();
    // Back to the unregistered answers and the starting folder modes; used only by tests.
    static void ResetForTests();

protected:
    ~ZynMDAccess() = default;
};
