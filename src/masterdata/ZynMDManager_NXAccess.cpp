/*
 * Gives NX-side code access to ZynMDManager without a direct call to it. The methods pass their
 * arguments straight on, except that the drawing and DSDZ getters first make sure the main
 * structure knows the file. RegisterNXAccess hooks up both ways in, the access object and the
 * callback for instance lists, and has to run before either can be reached through its registry.
 */
#include "ZynMDManagerNXAccess.h"

#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynMDManager.h"
#include "ZynMDUtils.h"
#include "ZynPDMTools.h"
#include "ZynSystemTools.h"

int ZynMDManagerNXAccess::MDProcessingIsOn(ZYNNXPart* part, const std::string& action)
{
    return ZynMDManager::IsMDProcessingAllowed(part, action);
}

ZynMDManagerNXAccess::AttrMap ZynMDManagerNXAccess::GetMDAttrsFromAsm(const std::string& fullPath)
{
    return ZynMDManager::GetMDAttrsFromAsm(fullPath);
}

std::optional<std::string> ZynMDManagerNXAccess::GetDrwAttrFromAsm(const std::string& fullPath)
{
    // An empty optional tells the caller that the main structure has no node for this path, which
    // differs from a node whose text is empty. The path is made unique first, since the lookup
    // goes by path. The main structure must exist, as its pointer is used unchecked.
    if (!AsmStruct::GetMainStruct()->GetFileNodeByPath(ZynSystemTools::GetUniquePath(fullPath), 1))
        return std::nullopt;
    return ZynMDManager::GetDrwAttrFromAsm(fullPath);
}

std::optional<std::string> ZynMDManagerNXAccess::GetDSDZAttrFromAsm(const std::string& fullPath)
{
    // Unlike the drawing getter, this looks the node up by file name alone, so the folder in
    // fullPath plays no part in the check; the full path is still what is passed on.
    if (!AsmStruct::GetMainStruct()->GetFileNodeByExtName(ZynFileTools::GetFileName(fullPath), 1))
        return std::nullopt;
    return ZynMDManager::GetDSDZAttrFromAsm(fullPath);
}

std::string ZynMDManagerNXAccess::AssembleMDString(const AttrMap& attrs)
{
    return ZynMDUtils::AssembleMDString(attrs);
}

std::string ZynMDManagerNXAccess::GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style)
{
    return ZynMDManager::GetPRTProductFtrExtString(part, style);
}

int ZynMDManagerNXAccess::SetPRTProductMDString(ZYNNXPart* part, const std::string& text)
{
    return ZynMDManager::SetPRTProductMDString(part, text);
}

int ZynMDManagerNXAccess::SetPRTProductDrwString(ZYNNXPart* part, const std::string& text)
{
    return ZynMDManager::SetPRTProductDrwString(part, text);
}

int ZynMDManagerNXAccess::SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text)
{
    return ZynMDManager::SetPRTProductDSDZString(part, text);
}

int ZynMDManagerNXAccess::ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style)
{
    return ZynMDManager::ErasePRTProductFtrExtData(part, style);
}

int ZynMDManagerNXAccess::XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping)
{
    return ZynMDManager::XetPRTPartMDAttrs(part, mode, attrs, mapping);
}

int ZynMDManagerNXAccess::ErasePRTPartMDAttrs(ZYNNXPart* part)
{
    return ZynMDManager::ErasePRTPartMDAttrs(part);
}

namespace
{
class RegisteredAccess final : public ZynMDManagerNXAccess
{
};

// Adapter for the callback: it takes bools where CreateInstanceLists takes ints, so that true
// arrives as 1 and false as 0.
void InstanceLists(AsmNode* node, bool isProduct, bool isBlackBoxRoot, const std::string& instanceName,
                   const std::string& partNumber)
{
    ZynMDManager::CreateInstanceLists(node, isProduct, isBlackBoxRoot, instanceName, partNumber);
}
} // namespace

void ZynMDManager::RegisterNXAccess()
{
    // Static because the registry is given its address: the object has to outlive this call.
    // Calling the method again registers the same object.
    static RegisteredAccess access;
    ZynNXMDMgrAccess::Register(&access);
    ZynPDMTools::RegisterInstanceLists(&InstanceLists);
}
