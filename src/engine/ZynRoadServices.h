#pragma once
#include <string>

// The master-data manager's part of the road: registered on its own, so that the road's other services
// can stay unregistered (or be registered later) while master data is served.
class ZynRoadMasterData
{
public:
    virtual void InitializeMasterData() = 0;
    virtual void SynchAsm() = 0;
    virtual void DetachFromAsm() = 0;
    // A structure from the scanned TSL file's entities, for the patch road.
    virtual void CreateDummyAsm() = 0;
    virtual void ReadPRTFtrExt() = 0;

protected:
    ~ZynRoadMasterData() = default;
};

// The subordinate export of the entry function: an outer format (PLMXML, STEP-AP214) kept beside the main
// export module and finished at the end of the main processing; registered on its own.
class ZynRoadSubordinateExport
{
public:
    // Raises ZynError when no module serves the format.
    virtual void SelectSubordinateExport(const std::string& formatName) = 0;
    virtual void WriteSubordinateExport() = 0;

protected:
    ~ZynRoadSubordinateExport() = default;
};

// The STEP layer's part of the conversion: registered on its own like the master data.
class ZynRoadStep
{
public:
    // Makes the model read from a STEP input, if any, the current model for writing.
    virtual void SelectStepModel() = 0;
    virtual void PrepareStepGroupAssignments() = 0;
    virtual void FinishStepGroupAssignments() = 0;

protected:
    ~ZynRoadStep() = default;
};

// The DS/DZ manager's part of the road: the feature assignments of the scanned TSL file, and their clean-up
// at the end of the run.
class ZynRoadDsdz
{
public:
    virtual void ReadDSDZFromTSLFile() = 0;
    virtual bool HasDSDZData() = 0;
    virtual void SetDSDZPropagationMode(int mode) = 0;
    virtual void ClearDSDZData() = 0;

protected:
    ~ZynRoadDsdz() = default;
};

// The NX part tools' part of the road: the load options, the classify/validate mode, the kinematics dump of
// the input, the design tables of the patched structure, and whether the program runs from its build tree;
// registered on its own.
class ZynRoadNXTools
{
public:
    virtual void SetLoadOptions(int tslMode, int tslSubMode) = 0;
    virtual void SettleClassificationAndValidation() = 0;
    virtual void DumpAllKinematics(const std::string& inFile) = 0;
    virtual void AddDesignTablesToGlobalAsm() = 0;
    virtual bool IsAtHome() = 0;

protected:
    ~ZynRoadNXTools() = default;
};

// What the run's road asks of subsystems that this build does not hold yet: master data, DS/DZ data,
// measured tasks, the NX part tools and kinematics, the sub-process orchestration, the STEP layer and
// the run utilities. Each later subsystem registers its part at start-up. Unregistered, an operation does
// nothing and a question answers "none" (0, false); each says so once in the log (DEBUG). The master-data
// operations may be registered on their own (ZynRoadMasterData), so may the STEP ones (ZynRoadStep) and the
// NX part tools (ZynRoadNXTools).
class ZynRoadServices : public ZynRoadMasterData, public ZynRoadStep
{
public:
    // --- DS/DZ data of the scanned TSL file
    virtual void ReadDSDZFromTSLFile() = 0;
    virtual bool HasDSDZData() = 0;
    virtual void SetDSDZPropagationMode(int mode) = 0;
    virtual void ClearDSDZData() = 0;
    // --- measured tasks
    virtual void SetupEstimatesFromWorkingDir() = 0;
    virtual void SetupEstimatesFromMasterStructure() = 0;
    virtual void FinalizeTask(const std::string& name) = 0;
    // --- NX part tools and kinematics
    virtual void SetLoadOptions(int tslMode, int tslSubMode) = 0;
    virtual void SettleClassificationAndValidation() = 0;
    virtual void DumpAllKinematics(const std::string& inFile) = 0;
    virtual void AddDesignTablesToGlobalAsm() = 0;
    // --- the subordinate export of the entry function
    virtual void SelectSubordinateExport(const std::string& formatName) = 0;
    virtual void WriteSubordinateExport() = 0;
    // --- run utilities: whether the program runs from its build tree
    virtual bool IsAtHome() = 0;

    // Null takes the registration back.
    static void Register(ZynRoadServices* services);
    // Serves the master-data operations while no full registration replaces them; null takes it back.
    static void RegisterMasterData(ZynRoadMasterData* masterData);
    // Serves the subordinate export; null takes it back.
    static void RegisterSubordinateExport(ZynRoadSubordinateExport* subordinate);
    // Serves the STEP operations while no full registration replaces them; null takes it back.
    static void RegisterStep(ZynRoadStep* step);
    // Serves the DS/DZ operations while no full registration replaces them; null takes it back.
    static void RegisterDsdz(ZynRoadDsdz* dsdz);
    // Serves the NX part tools and the home check while no full registration replaces them; null takes it
    // back.
    static void RegisterNXTools(ZynRoadNXTools* nxTools);
    // The registered services or the "none" answers.
    static ZynRoadServices& Get();
    // Says once per operation that no subsystem of this build serves it.
    static void ReportNone(const std::string& operation);

protected:
    ~ZynRoadServices() = default;
};
