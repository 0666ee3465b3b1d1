/*
 * Connects the structure code and the NX metadata code to the JT tools through two access
 * interfaces. RegisterAll hands over one object for each interface, and their overrides forward to
 * the mirror maker, the attribute tool and the clone manager.
 */
#include "ZynJtToolsAccess.h"
#include "AsmStructPrepAccess.h"
#include "ZynJtAttributeTool.h"
#include "ZynJtCloneMgr.h"
#include "ZynJtMirrorMaker.h"
#include "ZynNXMetaDataMgrAccess.h"

namespace
{
class StructureJtAccess final : public AsmStructJtAccess
{
public:
    std::string MirrorJtFile(const std::string& path) override
    {
        const std::string mirrored = ZynJtMirrorMaker::Process(path);
        // Works on the mirrored copy; the file at path keeps its attributes.
        ZynJtAttributeTool::EraseGeoAttrs(mirrored);
        return mirrored;
    }
    int GetJtCloneWorkaroundMethod() override { return ZynJtCloneMgr::GetInstance().GetWorkaroundMethod(); }
    void SetJtCloneWorkaroundMethod(int method) override
    {
        // The interface carries the method as a plain int, so callers must pass a value of the
        // enum, 0 to 2.
        ZynJtCloneMgr::GetInstance().SetWorkaroundMethod(static_cast<ZYN_JT_CLONE_WORKAROUND_METHOD>(method));
    }
};

class MirrorPartAccess final : public ZynNXMetaDataMgrAccess
{
public:
    void EraseMirrorGeoAttrs(ZYNNXPart* part) override
    {
        ZynJtMirrorMaker::EraseGeoAttrs(part, ZynJtMirrorMaker::GetGeoAttrs());
    }
};

// Registered by address, hence objects that last as long as the program.
StructureJtAccess gStructureAccess;
MirrorPartAccess gMirrorPartAccess;
} // namespace

void ZynJtToolsAccess::RegisterAll()
{
    AsmStructJtAccess::Register(&gStructureAccess);
    ZynNXMetaDataMgrAccess::Register(&gMirrorPartAccess);
}
