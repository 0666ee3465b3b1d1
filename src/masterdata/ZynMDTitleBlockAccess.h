#pragma once
#include <string>

class AsmNode;

// Where the title-block (TBSV) text read from an NX product goes: the drawing tools above the master data
// make its TBSV file and node for the TSL output. Unregistered, the text is not taken over and the log says
// so (DEBUG).
class ZynMDTitleBlockAccess
{
public:
    // 0 done or nothing to do, 1 failure.
    virtual int AddProductTitleBlock(AsmNode* product, const std::string& tbsv) = 0;

    // Null takes the registration back.
    static void Register(ZynMDTitleBlockAccess* access) { smAccess = access; }
    static ZynMDTitleBlockAccess* Get() { return smAccess; }

protected:
    ~ZynMDTitleBlockAccess() = default;

private:
    static inline ZynMDTitleBlockAccess* smAccess = nullptr;
};
