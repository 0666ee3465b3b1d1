#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

class AsmNode;
class AsmStruct;
class ZYNNXComponent;
class ZYNNXObject;
class ZYNNXPart;
class ZynMetaAttribute;
struct ZYNNXComponentList;

// Builds the assembly structure from an NX part file or a directory of NX part files, lists the files
// below a part, and runs the flat scan of part dependencies.
class ZynNXScannerPDM
{
public:
    using StringMap = std::map<std::string, std::string>;
    using PropertySet = std::map<std::string, std::unique_ptr<ZynMetaAttribute>>;

    ZynNXScannerPDM();
    ~ZynNXScannerPDM();

    // The entry of a scan, and the recursive step of one file; node null marks a root call.
    void CreateAsmStruct(const std::string& path, int isBroken, int isSuppressed, AsmStruct& structure,
                         AsmNode* node, int doDrawings, int doDesignTables, int doKinematics,
                         int doMasterData, int doDisallowedCheck, int level);
    void CreateAsmStructFromDirectory(const std::string& dir, AsmStruct& structure, int doDrawings,
                                      int doDesignTables, int doKinematics, int doMasterData,
                                      int doDisallowedCheck);
    void PostProcessAsmStruct(AsmStruct& structure, int doDrawings, int doDesignTables, int doKinematics,
                              int doMasterData, int doDisallowedCheck);
    // 1 when a child file becomes part of the scanned structure.
    int AcceptFile(const std::string& path);
    void GetAllChildren(const std::string& path, bool directOnly, bool withProducts,
                        std::list<std::string>& files);
    void GetAllChildren(ZYNNXPart* part, bool directOnly, bool withProducts, std::list<std::string>& files);

    // Root documents of a directory.
    std::list<std::string> GetRootDocuments(const std::string& dir, StringMap& dependencies,
                                            StringMap& geometry, StringMap& drawings);
    std::list<std::string> GetRootDocumentsClassic(const std::string& dir, StringMap& dependencies,
                                                   StringMap& geometry, StringMap& drawings);
    std::list<std::string> GetPotentialProducts(const std::string& dir);
    void WriteInfoFiles(const std::list<std::string>& roots, const StringMap& dependencies,
                        const StringMap& geometry);

    // Flat scan.
    static void FlatScan();
    static StringMap GetAllPartChildren(const std::string& path);
    static StringMap GetAllPartChildren(ZYNNXPart* part);
    static StringMap GetAllCompChildren(ZYNNXComponent* component);

    // Additional properties and identification keys.
    static void AddAddtlProps(ZYNNXObject* object, AsmNode* node, int isPart);
    // The product data of a node filled from its part (AsmNode::SynchFrom), read by the part-data readers.
    static void FillFromPart(ZYNNXPart* part, AsmNode* node);
    static PropertySet ScanUserProps(ZYNNXObject* object);
    static void ScanAdditionalProps(ZYNNXPart* part, AsmNode* node);
    static void GetTCKeysFromOpt(ZYNNXComponent* component, AsmNode* node, StringMap& keys);

    // The class-wide detailed trace.
    static bool Debug();
    // Registers the scanner with the NX importer and the flat-scan road.
    static void RegisterServices();

private:
    // The folder made absolute against the working folder (empty: the working folder itself).
    static std::string AbsoluteFolder(const std::string& folder);
    static void TraceEntering(const std::string& path, int level);
    // AcceptFile for a path known to be a file (a loaded part), which spares the disk a question.
    int AcceptFile(const std::string& path, bool knownFile);
    // The root folder in its unique form, made once per root folder.
    const std::string& UniqueRootDir();
    // What the per-file scan hands on for one accepted component.
    struct Child
    {
        ZYNNXComponent* instance = nullptr;
        ZYNNXComponent* occurrence = nullptr;
        ZYNNXPart* prototype = nullptr;
        bool broken = false;
        bool suppressed = false;
        bool tcBased = false;
        StringMap tcKeys;
        std::string path;
    };

    void ScanFile(const std::string& path, int isBroken, int isSuppressed, AsmStruct& structure,
                  AsmNode* node, int doDrawings, int doDesignTables, int doKinematics, int doMasterData,
                  int doDisallowedCheck, int level);
    AsmNode* CreateTopNode(ZYNNXPart* part, const std::string& path, AsmStruct& structure);
    // Decides whether component i is followed; fills child when it is.
    bool PrepareChild(ZYNNXComponentList* list, int i, const std::string& fatherPath,
                      const std::string& uniqueFatherPath, Child& child);
    void AddChild(AsmNode* father, Child& child, AsmStruct& structure, int level);

    std::unordered_set<std::string> mVisitedFiles;
    std::string mRootDir;
    std::string mUniqueRootDir;
    std::string mUniqueRootDirOf; // the root folder mUniqueRootDir was made from
};
