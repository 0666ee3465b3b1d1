#pragma once
#include <map>
#include <optional>
#include <string>

class ZYNNXPart;

// What the NX master-data writer needs of the master-data manager, which sits above the part tools and
// registers itself at start-up. Unregistered, writing or removing master data ends the run with a clear
// error.
class ZynNXMDMgrAccess
{
public:
    using AttrMap = std::map<std::string, std::string>;

    virtual int MDProcessingIsOn(ZYNNXPart* part, const std::string& action) = 0;
    virtual AttrMap GetMDAttrsFromAsm(const std::string& fullPath) = 0;
    // The title-block and DS/DZ texts the structure holds for the part; none when no node of the structure
    // stands for it (such a part keeps what it carries).
    virtual std::optional<std::string> GetDrwAttrFromAsm(const std::string& fullPath) = 0;
    virtual std::optional<std::string> GetDSDZAttrFromAsm(const std::string& fullPath) = 0;
    virtual std::string AssembleMDString(const AttrMap& attrs) = 0;
    virtual std::string GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style) = 0;
    virtual int SetPRTProductMDString(ZYNNXPart* part, const std::string& text) = 0;
    virtual int SetPRTProductDrwString(ZYNNXPart* part, const std::string& text) = 0;
    virtual int SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text) = 0;
    virtual int ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style) = 0;
    virtual int XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping) = 0;
    virtual int ErasePRTPartMDAttrs(ZYNNXPart* part) = 0;

    // nullptr unregisters.
    static void Register(ZynNXMDMgrAccess* access);
    // The registered manager; without one the run ends (null when an abort lets it go on).
    static ZynNXMDMgrAccess* Get();

protected:
    ~ZynNXMDMgrAccess() = default;
};
