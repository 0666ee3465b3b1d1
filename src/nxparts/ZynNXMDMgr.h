#pragma once

#include <string>

class ZYNNXPart;

// Writes the PDM master data onto one NX part at the end of the NX export, or removes it: the feature-
// extension texts of an NX product, the single master-data attributes of an NX piece part.
class ZynNXMDMgr
{
public:
    explicit ZynNXMDMgr(ZYNNXPart* part);
    ~ZynNXMDMgr() = default;
    ZynNXMDMgr(const ZynNXMDMgr&) = delete;
    ZynNXMDMgr& operator=(const ZynNXMDMgr&) = delete;

    // Status of the last write or erase call made; 0 when none was made.
    int SetOrUnsetMasterData();

    // Back to no part processed; used only by tests.
    static void ResetForTests();

private:
    int SetProductTexts(const std::string& fileName, const std::string& fullPath, bool haveMasterData,
                        const std::string& masterData);

    ZYNNXPart* mPart;
};
