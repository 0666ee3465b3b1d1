#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class AsmLink;
class AsmNode;
class AsmStruct;
class ZynBatchJob;

// Why a node is (or is not) the root of a sub-assembly that a child run processes on its own.
enum node_classification
{
    CLASSIF_ERROR = 0,
    CLASSIF_NOT_DEFINED = 1,
    CLASSIF_BY_TYPE = 2,
    CLASSIF_BY_SIZE = 3
};

// The process-wide state of the sub-assembly manager. Each child run is a process of its own with its own
// record; parent and child share files only.
struct ZynSubAssState
{
    // Detailed log; switched on by a test switch, never off again.
    int mDebug = 0;
    // Which child runs the driver starts (sub-assembly mode, 0 = nothing chosen).
    int mSubAssMode = 0;
    // The processing options were given by the user (1) or switched by the decision (0).
    int mMDProcessingSpecified = 0;
    int mMetaDataProcessingSpecified = 0;
    // Child runs started since the driver's last reset; in a child run its own 1-based number.
    int mSubProcCount = 0;
    // Child runs started at the top level: index of the child's measured task.
    int mMainLevelSubProcCount = 0;
    int mNumCopiedFiles = 0;
    int mNumPlannedSubProcs = 1;
    // Classified sub-assembly roots in classification order; the structure owns the nodes.
    std::vector<AsmNode*> mClassifiedRootNodes;
    std::map<std::string, int> mClassifiedProductIds;
    // Address texts of classified nodes whose sub-tree the pruned roof already cut.
    std::set<std::string> mPrunedClassifiedNodes;
    // Source full path -> target full path of the files copied since the last top-level copy.
    std::map<std::string, std::string> mCopiedFiles;
};

// The sub-assembly manager: splits a large assembly into child runs of the program, one per sub-assembly,
// and runs the narrow child jobs of other subsystems. Static operations only, over one state record.
class ZynSubAssManager
{
public:
    ZynSubAssManager() = delete;

    // The state record, for the manager's own units and for tests.
    static ZynSubAssState& GetState();
    // Sets mDebug when test switch "ZynSubAssManager" or "ZYNROXLDEBUG" is set; answers mDebug.
    static int UpdateDebug();

    // --- sub-process modes
    // Option RoxLumenSubProcMode; 1 (main process) when it was not given.
    static int GetSubProcMode();
    // 1 when the processing step (0 to 4) applies in the current sub-process mode.
    static int CurrentModeRequires(int step);
    // Sub-assembly modes 6 to 13 of the narrow jobs; any other value aborts.
    static void SetExternalSubAssMode(int mode);
    static int GetExternalSubAssMode();
    static void GetModeDescs(int mode, std::string& longDesc, std::string& shortDesc);
    static std::string GetModeLongDesc(int mode);
    static std::string GetModeShortDesc(int mode);
    static std::string GetCurrentModeLongDesc();
    static std::string GetCurrentModeShortDesc();
    // baseDir/prefix_SHORT_l<level+1>_c<count>_p<suffix>; creates nothing.
    static std::string MakeSubProcDirName(int mode, const std::string& baseDir, const std::string& prefix,
                                          const std::string& suffix);
    static std::vector<AsmNode*>& GetClassifiedRootNodes();
    static int GetNumClassifiedRootNodes();

    // --- handling decision
    // 1 when the assembly goes to child runs (the way is left in mSubAssMode), else 0.
    static int SubAssHandlingIsNeeded();
    // 1 when an original root is a component (flag 1: only one with children counts).
    static int AnyRootIsComponent(int flag);

    // --- driver
    // Runs the child runs of mSubAssMode; *proceed says whether the caller's own main processing follows.
    static int Process(int* proceed, int reset);

    // --- child run of one sub-assembly
    // One child run in the sub-process mode; node may be null for the modes without a node. Always 0:
    // failures abort.
    static int ProcessSubAssy(AsmNode* node, int mode, const std::string& resultDir);
    // 1 when the child's log proves it finished successfully.
    static int CheckSuccess(ZynBatchJob& job);

    // --- TSL file of a sub-assembly
    static int CreateTSLForSubassembly(int mode, AsmNode* node, const std::string& path);
    // Write mode 1: the TSL file at path; 2: the internal structure file beside it.
    static int WriteAsmFile(AsmNode* node, const std::string& path, int mode, int writeMode);

    // --- full assembly and artificial roof
    // One structure child run (mode 5) per node, until one returns nonzero.
    static int ProcessRootNodes(const std::vector<AsmNode*>& nodes, const std::string& resultDir);
    // The roof child run (mode 8).
    static int ProcessRoofAssy(const std::string& resultDir);
    // The file-renaming child run (mode 6) over the complete assembly.
    static int ProcessFullAssy();
    // 1 when the artificial father was created.
    static int CreateArtificialRoof(const std::string& name, int drawingsToTop, int useOldNames);
    static int CreateArtificialFather(const std::string& name, const std::vector<std::string>& rootPaths,
                                      int useOldNames);

    // --- sub-process info file
    // folder: where the default file lies; empty, the working directory.
    static void SetupSubProcInfoFile(const std::string& folder = "");
    // A stream appending to the info file (path set), or null when the run writes none.
    static std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string& purpose, std::string& path);

    // --- data copied for a child run
    static int CopyData(int mode, int topLevel, int copyOtherDt, AsmNode* node, const std::string& srcdir,
                        const std::string& tgtdir, int useOldNames, int underClassf, int skipClassified);
    static int CopyDataInternal(int mode, AsmNode* node, const std::string& srcFullPath,
                                const std::string& tgtFullPath, int useOldNames);
    static int CopyAnalysisFiles(const std::string& srcdir, const std::string& tgtdir);
    static int CopyAllFilesWithSuffix(const std::string& suffix, const std::string& purpose,
                                      const std::string& srcdir, const std::string& tgtdir);

    // --- physical roof components and dummy products
    static int MakePhysical(AsmNode* node);
    // The node's full path after a product file was provided for it.
    static std::string RetrieveDummyProduct(AsmNode* node);
    static int RetrieveDummyProductInt(const std::string& fullPath);

    // --- classification of sub-assembly roots
    // 0 when the decomposition was determined, 1 when the assembly must be handled without child runs.
    static int InitClassifiedRootNodes();
    // -1: a node was newly classified (walk again from the root); 0: branch done; 1: failure.
    static int InitClassifiedRootNodes2(AsmNode* node, AsmLink* fatherLink, const std::string& path);
    // A node_classification value; changes nothing.
    static int IsClassifiedRootNode(AsmNode* node, AsmLink* fatherLink);
    // The decision of IsClassifiedRootNode for a given node, which traces its entry and result around it.
    static int DecideClassification(AsmNode* node, AsmLink* fatherLink, bool trace);
    static int VisitMaxUnclassifiedChild(AsmNode* node, const std::string& path);
    static void MarkRootVisibleNodes(AsmNode* node);
    static bool HasClassifiedRootNodes();
    static void DumpClassifiedRootNodes();
    static std::string GetClassificationName(int kind);

    // --- pruned roof structure
    // 0 when the roof was built in the copy, 1 when the main structure has not exactly one root.
    static int CreatePrunedRoofAsm(AsmStruct* copy);

    // --- vertical structure dump
    static void VerticalAsmDump(AsmNode* node, int level, int stopAtClassified);
};
