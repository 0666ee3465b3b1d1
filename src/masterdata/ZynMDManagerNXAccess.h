/*
 * Declares the adapter that turns requests of the NX part tools into a fixed set of overrides on
 * one access interface, so callers need to know that interface alone.
 */
#pragma once
#include "ZynNXMDMgrAccess.h"

// What the NX master-data writer of the part tools asks of the master-data manager; registered by
// ZynMDManager::RegisterNXAccess.
class ZynMDManagerNXAccess : public ZynNXMDMgrAccess
{
public:
    int MDProcessingIsOn(ZYNNXPart* part, const std::string& action) override;
    AttrMap GetMDAttrsFromAsm(const std::string& fullPath) override;
    // The optional return can tell a missing answer from an empty text; the manager's own function
    // of this name returns a plain string.
    std::optional<std::string> GetDrwAttrFromAsm(const std::string& fullPath) override;
    std::optional<std::string> GetDSDZAttrFromAsm(const std::string& fullPath) override;
    std::string AssembleMDString(const AttrMap& attrs) override;
    std::string GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style) override;
    int SetPRTProductMDString(ZYNNXPart* part, const std::string& text) override;
    int SetPRTProductDrwString(ZYNNXPart* part, const std::string& text) override;
    int SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text) override;
    int ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style) override;
    int XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping) override;
    int ErasePRTPartMDAttrs(ZYNNXPart* part) override;

protected:
    // Protected, so outside code can neither delete through this type nor hold an object of it by
    // value.
    ~ZynMDManagerNXAccess() = default;
};
