#pragma once
#include <string>

class AsmLink;
class AsmNode;

// What the conversion walk and the run's pre- and post-processing need of the main assembly structure,
// the TSL file object and the TSL mapping configuration, which all sit above the engine. The program
// registers one implementation at start-up. Unregistered, every answer is "none": no root, no node kind,
// no scanned TSL file; an operation that would change data says once in the log that it is not available.
class ZynRoadAccess
{
public:
    // --- the main assembly structure
    virtual AsmNode* GetFirstRootNode() = 0;
    virtual int HandleDrawingsOnlyStruct(int process) = 0;
    virtual int HandleSingleNodeStruct(int process) = 0;
    virtual void ScanForDrawingNodes(int drawingsToTop) = 0;
    virtual void ScanForJTWrapper() = 0;
    virtual void DeleteArtificialRoot() = 0;
    virtual void SetArtificialAttributes() = 0;

    // --- nodes and links, as the conversion walk reads and marks them
    virtual bool GetVisited(AsmNode* node) = 0;
    virtual void SetVisited(AsmNode* node) = 0;
    virtual void SetProcessed(AsmNode* node) = 0;
    virtual int GetCreateFile(AsmNode* node) = 0;
    virtual void SetCreateFile(AsmNode* node, int value) = 0;
    virtual bool IsExternal(AsmNode* node) = 0;
    virtual bool IsCgr(AsmNode* node) = 0;
    virtual bool IsCatiaV4(AsmNode* node) = 0;
    // Whether the node is of the kind named by a file suffix, case ignored.
    virtual bool NodeIsA(AsmNode* node, const std::string& suffix) = 0;
    virtual int GetNumChildLinks(AsmNode* node) = 0;
    // Null when the index is no longer inside the node's link list.
    virtual AsmLink* GetChildLink(AsmNode* node, int index) = 0;
    virtual AsmNode* GetChild(AsmLink* link) = 0;
    virtual std::string GetFilename(AsmNode* node) = 0;
    virtual std::string GetExternalName(AsmNode* node) = 0;

    // --- the TSL file object, its types and the mapping configuration
    virtual void ScanMappingFile() = 0;
    virtual void RegisterAllTypes() = 0;
    // Sets the TSL file up with its input and output file and reads it.
    virtual void ScanTslFile(const std::string& inFile, const std::string& outFile) = 0;
    virtual bool IsTslFileScanned() = 0;
    virtual void WriteTslOutFile() = 0;
    virtual std::string GetTslOutFileName() = 0;
    virtual void SetTslSerializationMode(int mode) = 0;
    virtual void AddArtRootToTslFile() = 0;

    // Null takes the registration back.
    static void Register(ZynRoadAccess* access);
    // The registered implementation or the engine's "none" answers.
    static ZynRoadAccess& Get();

protected:
    ~ZynRoadAccess() = default;
};
