#pragma once
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLIdSet.h"
#include "ZynTSLOutputFile.h"
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AsmConnector;
class AsmLink;
class AsmNode;
class AsmStruct;

// The export module of type 25: writes an assembly structure as the customer PDM's TSL exchange file (the
// classic file) and as the internal structure file ("roxlumen_internal_asm." + the classic file's name).
// The write mode says which of the two: 1 classic only (the default), 2 internal structure only, 3 both.
class ZynTSLExport : public ZynSpecExport
{
public:
    static constexpr int TYPE = 25;
    static constexpr const char* ASM_FILE_PREFIX = "roxlumen_internal_asm.";

    // What the classic writer hands to the node entity writer.
    struct NodeOutInfo
    {
        std::string respDomain;
        int isSecondFolder = 0;
    };

    ZynTSLExport();
    ~ZynTSLExport() override;
    ZynTSLExport(const ZynTSLExport&) = delete;
    ZynTSLExport& operator=(const ZynTSLExport&) = delete;

    // The export factory's creator and predicate for type 25 ("TSL", exact case).
    static ZynSpecExport* Create();
    static bool IsTslFormat(const std::string& formatName);

    int GetType() override;
    // The name unchanged: TSL file names need no repair.
    std::string GetLegalName(const std::string& name);
    std::string MakeLegalName(const std::string& name) override { return GetLegalName(name); }
    void Prepare() override;
    int OutOpen(AsmNode* root, const std::string& fileName) override;
    void OutAddRefBegin(AsmLink* link) override;
    void OutAddRefEnd(AsmLink* link) override;
    void PostProcessOpen() override;
    void WriteAllFiles() override;
    void WriteRootFiles(AsmNode* root);
    void SaveOutput(AsmNode* root) override { WriteRootFiles(root); }
    write_asm_file GetWriteAsmFile() override;
    void SetWriteAsmFile(write_asm_file mode) override;

    const std::string& GetClassicFileName() const { return mClassicFileName; }
    const std::string& GetAsmFileName() const { return mAsmFileName; }

    // --- internal structure file
    void OutAsmStructAsAsm(AsmStruct* structure);
    void OutAsmStructAsAsm(AsmNode* root);
    void OutAsmNodeAsAsm(AsmNode* node);
    void OutAsmLinkAsAsm(AsmLink* link);

    // --- classic file
    void OutAsmStruct(AsmStruct* structure);
    void OutAsmStruct(AsmNode* root);
    void OutAsmNode(AsmNode* node);
    void OutAsmNodeComp(AsmNode* node);
    void OutAsmNodeProduct(AsmNode* node);
    // nxProduct: whether the node is an NX product when already asked (1 or 0), else -1.
    void OutAsmNodeLeaf(AsmNode* node, int nxProduct = -1);
    void OutAsmNodeProductNoFile(AsmNode* node, std::string& versionId, std::string& primFolderId,
                                 std::string& secFolderId);
    void OutAsmLink(AsmLink* link);
    // The parts of OutAsmLink: a link to an assembly; a link of the given relation type, written as one of
    // the two that follow: a link whose relation type is an assembly one, and a link to a file.
    void OutAssemblyLink(AsmLink* link);
    void OutLinkOfType(AsmLink* link, const std::string& type);
    void OutVersionToMasterLink(AsmLink* link, const std::string& type);
    void OutFileLink(AsmLink* link, const std::string& type);
    // OutTslRel for a link between two ends given by their id numbers.
    void OutLinkRel(const std::string& type, AsmLink* link, int left, int right, const std::string& leftClass,
                    const std::string& rightClass);
    // OutTslRel for a relation between a node's own entities (its master and version, its version and a
    // folder, its folder or version and its file).
    void OutNodeRel(const std::string& type, AsmNode* node, const std::string& left, const std::string& right,
                    const std::string& leftClass, const std::string& rightClass);
    void OutAsmConnectors(AsmStruct* structure);
    void OutAsmConnector(AsmStruct* structure, AsmConnector* connector);
    void OutAsmNodeExtras(AsmNode* node);
    void OutAsmNodeDSDZ(AsmNode* node);

    // --- entities of the classic file
    std::string OutTslNode(const std::string& type, AsmNode* node, NodeOutInfo* info = nullptr);
    std::string OutTslRel(const std::string& type, AsmNode* node, AsmLink* link, const std::string& left,
                          const std::string& right, const std::string& leftClass,
                          const std::string& rightClass);
    std::string OutTslRel(const std::string& type, AsmConnector* connector, const std::string& left,
                          const std::string& right, const std::string& leftClass,
                          const std::string& rightClass);
    std::string GetTslNodeID(const std::string& type, AsmNode* node, NodeOutInfo* info = nullptr);
    static std::string GetTslMasterID(AsmNode* node);
    static std::string GetTslVersionID(AsmNode* node, int withPrefix);
    static std::string GetTslPrimFolderID(AsmNode* node);
    static std::string GetTslSecFolderID(AsmNode* node);
    static std::string GetTslFileID(AsmNode* node);
    static std::string GetTslLinkID(AsmLink* link);

    // The class-wide count of serialised nodes; a child run's input file starts it again.
    static int GetSerializedNodeCount();
    // Forgets the debug flag and the count; used only by tests.
    static void ResetForTests();

private:
    // Asked for every node and link: decided once.
    static bool IsDebug() { return sDebugDecided ? sDebug : DecideDebug(); }
    static bool DecideDebug();
    static inline bool sDebugDecided = false;
    static inline bool sDebug = false;
    // Counted for every node written; the message every so many nodes is built and shown out of the way.
    static void CountNode(int every, const char* text)
    {
        if (++sSerializedNodes % every == 0)
            ReportNodeCount(text);
    }
    static void ReportNodeCount(const char* text);
    static inline int sSerializedNodes = 0;
    static void ResetNodeCount();
    // Closes the classic file and puts it in place; a failure ends the run with the code (0: the default).
    void FinishClassicFile(std::unique_ptr<ZynTSLOutputFile> file, int code);
    void FinishAsmFile(std::unique_ptr<ZynTSLOutputFile> file);
    std::string DisplayName() const;
    // Writes an entity made only for the file to the classic file and remembers its id as written.
    void WriteEntity(ZynTSLEntity& entity, const std::string& id);
    // True when both ends of a relation were written into this file; otherwise the relation is left out.
    bool EndsWritten(const std::string& relationId, const std::string& left, const std::string& right);
    std::ostream* ClassicStream() { return mClassicFile ? mClassicFile->Stream() : nullptr; }
    // The file type of a node being written, kept for the link to it that follows.
    const std::string& NodeFileType(AsmNode* node, int nxProduct = -1);
    // The file type of a link's child: the kept one when the child was the node written last.
    const std::string& LinkedFileType(AsmNode* child);
    // What the registry says of a relation type, asked once per file.
    struct RelType
    {
        bool registered = false;
        bool assembly = false;
        std::string tslType;
        // A new entity of the type is a copy of this one.
        std::unique_ptr<ZynTSLEntity> prototype;
        // Whether relations of the type carry a placement: -1 until first asked.
        int placement = -1;
        // The types the writer treats on their own, by name.
        bool itemRev = false;
        bool versionToFolder = false;
        bool versionToFile = false;
    };
    RelType& RelTypeInfo(const std::string& type);
    static bool IsPlacement(RelType& info, const std::string& type);
    // What the registry says of a node entity type, asked once per file for a registered type.
    struct NodeType
    {
        bool registered = false;
        bool master = false;
        bool version = false;
        bool folder = false;
        bool file = false;
    };
    NodeType NodeTypeInfo(const std::string& type);
    // OutTslNode, giving the id as a view of a fixed text or of the room given: a leaf's id is not wanted.
    std::string_view WriteTslNode(const std::string& type, AsmNode* node, NodeOutInfo* info, std::string& id);
    // The part of it that writes the node's carried entity as a prepared copy under the id (empty: the id is
    // asked here).
    std::string_view WriteNodeCopy(const NodeType& kind, AsmNode* node, NodeOutInfo* info,
                                   ZynTSLEntity& carried, std::string& id);
    // GetTslNodeID for a type of the kind.
    static std::string NodeID(const NodeType& kind, AsmNode* node, const NodeOutInfo* info);
    // Forgets what was asked of the registry and the nodes and ids written: a new file starts.
    void StartFile();
    std::ostream* AsmStream();

    std::string mClassicFileName;
    std::unique_ptr<ZynTSLOutputFile> mClassicFile;
    std::string mAsmFileName;
    std::unique_ptr<ZynTSLOutputFile> mAsmFile;
    int mWriteClassic = 1;
    int mWriteAsm = 0;
    // Nodes already in the file being written: master ids (classic) or address texts (internal structure).
    ZynTSLIdSet mWrittenNodes;
    // Entity ids written into the classic file being written.
    ZynTSLIdSet mWrittenIds;
    std::unordered_map<std::string, RelType> mRelTypes;
    std::unordered_map<std::string, NodeType> mNodeTypes;
    // The node whose file type was asked last, while nothing else was asked since, and the type.
    const AsmNode* mFileTypeNode = nullptr;
    std::string mFileType;
    // The file type of a link's child that was not the node written last.
    std::string mLinkedFileType;
    // Room for a leaf's id: kept from leaf to leaf.
    std::string mLeafIdRoom;
    // The node OutAsmNode wrote last, when it wrote it as a leaf: a leaf's link is no assembly link.
    const AsmNode* mLeafWritten = nullptr;
};
