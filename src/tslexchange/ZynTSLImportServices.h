#pragma once
#include <string>
#include <vector>

class AsmStruct;
class ZynTSLEntity;
class ZynTSLFile;

// What the TSL import asks of the subsystems above it: the measured tasks, the checks and repairs, the
// drawing-information files, the DS/DZ feature assignments, the JT clone manager and the kinematics. Each of
// them overrides what it serves in one object registered at start-up; what nobody serves does nothing,
// answers "none" and says so once in the log (DEBUG).
class ZynTSLImportServices
{
public:
    virtual ~ZynTSLImportServices() = default;

    // Measured task over a file; 0 when task measuring is off.
    virtual int StartFileTask(const std::string& file, const std::string& name, double factor);
    virtual void FinishTask(int task);
    virtual void SetupEstimatesFromMasterStructure();
    virtual void AddParkedProductRelations(const std::vector<ZynTSLEntity*>& entities);
    virtual void CreateMissingProductFiles(const std::vector<ZynTSLEntity*>& entities);
    virtual void CreateMissingProductFiles(AsmStruct& structure);
    virtual void ProcessTBSVXMLFiles(AsmStruct& structure);
    virtual void ProcessDSDZTslExport(ZynTSLFile* file);
    virtual void StartupJTRenames(int mode);
    virtual void ModifyAsmForMissingCdiass();
    virtual void PreProcessKinematics(AsmStruct& structure);

    // null takes a registration back.
    static void Register(ZynTSLImportServices* services);
    static ZynTSLImportServices& Get();
    // Forgets the registration and the "none" reports; used only by tests.
    static void ResetForTests();

protected:
    static void ReportNone(const std::string& operation);
};
