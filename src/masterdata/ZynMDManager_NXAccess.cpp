#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"
#include "ZynNXMDMgrAccess.h"
#include "ZynPDMTools.h"
#include "ZynSystemTools.h"

namespace
{
// What the NX master-data writer of the part tools asks of the manager.
class NXAccess final : public ZynNXMDMgrAccess
{
public:
    int MDProcessingIsOn(ZYNNXPart* part, const std::string& action) override
    {
        return ZynMDManager::IsMDProcessingAllowed(part, action);
    }
    AttrMap GetMDAttrsFromAsm(const std::string& fullPath) override
    {
        return ZynMDManager::GetMDAttrsFromAsm(fullPath);
    }
    std::optional<std::string> GetDrwAttrFromAsm(const std::string& fullPath) override
    {
        AsmNode* node =
            AsmStruct::GetMainStruct()->GetFileNodeByPath(ZynSystemTools::GetUniquePath(fullPath), 1);
        if (!node)
            return std::nullopt;
        return ZynMDManager::GetDrwAttrFromAsm(fullPath);
    }
    std::optional<std::string> GetDSDZAttrFromAsm(const std::string& fullPath) override
    {
        if (!AsmStruct::GetMainStruct()->GetFileNodeByExtName(ZynFileTools::GetFileName(fullPath), 1))
            return std::nullopt;
        return ZynMDManager::GetDSDZAttrFromAsm(fullPath);
    }
    std::string AssembleMDString(const AttrMap& attrs) override
    {
        return ZynMDUtils::AssembleMDString(attrs);
    }
    std::string GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style) override
    {
        return ZynMDManager::GetPRTProductFtrExtString(part, style);
    }
    int SetPRTProductMDString(ZYNNXPart* part, const std::string& text) override
    {
        return ZynMDManager::SetPRTProductMDString(part, text);
    }
    int SetPRTProductDrwString(ZYNNXPart* part, const std::string& text) override
    {
        return ZynMDManager::SetPRTProductDrwString(part, text);
    }
    int SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text) override
    {
        return ZynMDManager::SetPRTProductDSDZString(part, text);
    }
    int ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style) override
    {
        return ZynMDManager::ErasePRTProductFtrExtData(part, style);
    }
    int XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping) override
    {
        return ZynMDManager::XetPRTPartMDAttrs(part, mode, attrs, mapping);
    }
    int ErasePRTPartMDAttrs(ZYNNXPart* part) override { return ZynMDManager::ErasePRTPartMDAttrs(part); }
};

void InstanceLists(AsmNode* node, bool isProduct, bool isBlackBoxRoot, const std::string& instanceName,
                   const std::string& partNumber)
{
    ZynMDManager::CreateInstanceLists(node, isProduct, isBlackBoxRoot, instanceName, partNumber);
}
} // namespace

void ZynMDManager::RegisterNXAccess()
{
    static NXAccess access;
    ZynNXMDMgrAccess::Register(&access);
    ZynPDMTools::RegisterInstanceLists(&InstanceLists);
}
