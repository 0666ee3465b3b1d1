#pragma once

#include <string>

class AsmStruct;

// The steps after a scan that other subsystems own: drawings, design tables, the kinematics scan, master
// data and the disallowed-part check. They register at start-up. A step left unregistered does nothing when
// the scanned parts hold none of its objects; otherwise it ends the run with "... is not available in this
// build".
class ZynNXPostScanAccess
{
public:
    // ZynNXDRWTools::AddDrawingsToAsmStruct after the drawing-node scan of the structure.
    virtual void AddDrawings(AsmStruct& structure) = 0;
    // ZynNXDTTools::AddDesignTablesToGlobalAsm.
    virtual void AddDesignTables(AsmStruct& structure) = 0;
    // ZynNXKinMgr::ProcessScan on the working directory.
    virtual void ProcessKinematics(const std::string& workingDir, AsmStruct& structure) = 0;
    // ZynMDManager::ReadPRTFtrExt, then ZynNXInvDataMgr::SynchToNodes with refresh mode 3.
    virtual void ReadFeatureExtensions(AsmStruct& structure) = 0;
    virtual void SynchToNodes(AsmStruct& structure) = 0;
    // ZynRoxLumenUtils::CheckAllForDisallowedNXPrts.
    virtual void CheckAllForDisallowedNXPrts() = 0;

    // Null takes the registration back.
    static void Register(ZynNXPostScanAccess* access);
    static ZynNXPostScanAccess& Get();

    class Chained;

protected:
    ~ZynNXPostScanAccess() = default;
};

// An access that serves one step and hands every other step to the access registered before it.
class ZynNXPostScanAccess::Chained : public ZynNXPostScanAccess
{
public:
    explicit Chained(ZynNXPostScanAccess& before) : mBefore(before) {}
    void AddDrawings(AsmStruct& structure) override { mBefore.AddDrawings(structure); }
    void AddDesignTables(AsmStruct& structure) override { mBefore.AddDesignTables(structure); }
    void ProcessKinematics(const std::string& workingDir, AsmStruct& structure) override
    {
        mBefore.ProcessKinematics(workingDir, structure);
    }
    void ReadFeatureExtensions(AsmStruct& structure) override { mBefore.ReadFeatureExtensions(structure); }
    void SynchToNodes(AsmStruct& structure) override { mBefore.SynchToNodes(structure); }
    void CheckAllForDisallowedNXPrts() override { mBefore.CheckAllForDisallowedNXPrts(); }

protected:
    ~Chained() = default;

private:
    ZynNXPostScanAccess& mBefore;
};
