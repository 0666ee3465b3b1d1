/*
 * Connects the entities and the TSL file to the static manager through a registered object that
 * holds no state of its own and passes each call straight on.
 */
#include "ZynMDAccess.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"

namespace
{
// What the entities and the TSL file ask of the master-data manager.
class ManagerAccess : public ZynMDAccess
{
public:
    int GetTslMode() override { return ZynMDManager::GetTslMode(); }
    int OmitSpecialAttr(const std::string& name, ZynTSLEntity* entity) override
    {
        return ZynMDUtils::OmitSpecialAttr(name, entity);
    }
    void SetTslFolderReadMode(int mode) override { ZynMDManager::SetTslFolderReadMode(mode); }
    int GetTslFolderReadMode() override { return ZynMDManager::GetTslFolderReadMode(); }
    void SetTslFolderWriteMode(int mode) override { ZynMDManager::SetTslFolderWriteMode(mode); }
    int GetTslFolderWriteMode() override { return ZynMDManager::GetTslFolderWriteMode(); }
};
} // namespace

void ZynMDManager::RegisterAccess()
{
    // Static, so the address given to Register stays valid after this function returns; a repeated
    // call hands over the same object.
    static ManagerAccess access;
    ZynMDAccess::Register(&access);
}
