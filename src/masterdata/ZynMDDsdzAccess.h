#pragma once
#include <string>

class AsmNode;

// Where the DS/DZ text read from an NX product goes: the DS/DZ manager above the master data assigns it to
// the structure. Unregistered, the text is not taken over and the log says so (DEBUG).
class ZynMDDsdzAccess
{
public:
    // 0 while DS/DZ texts may be read from the CAD data.
    virtual int GetPropagationMode() = 0;
    virtual void ProcessTslWrite(AsmNode* product, const std::string& text) = 0;

    // Null takes the registration back.
    static void Register(ZynMDDsdzAccess* access) { smAccess = access; }
    static ZynMDDsdzAccess* Get() { return smAccess; }

protected:
    ~ZynMDDsdzAccess() = default;

private:
    static inline ZynMDDsdzAccess* smAccess = nullptr;
};
