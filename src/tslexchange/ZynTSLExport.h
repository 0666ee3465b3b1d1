#pragma once
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynTSLCarriedLayouts.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportTypes.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLIdDigits.h"
#include "ZynTSLIdSet.h"
#include "ZynTSLOutputFile.h"
#include "ZynTSLRelationShape.h"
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
    void OutAsmNode(AsmNode* root);
    // Writes the node itself, once; false when it was written before (or no file is open). leaf tells
    // whether it went out as neither a component nor a product.
    bool OutAsmNodeItself(AsmNode* node, bool& leaf);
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
    // OutTslRel for a link between two ends given by their id numbers; the texts are made only where the
    // relation is written as an entity.
    void OutLinkRel(const std::string& type, AsmLink* link, int left, int right, const std::string& leftClass,
                    const std::string& rightClass);
    // OutTslRel with the ends' texts made from their numbers: where the relation is not written from its
    // shape, kept apart from the write that is.
    void OutLinkRelByTexts(const std::string& type, AsmLink* link, int left, int right,
                           const std::string& leftClass, const std::string& rightClass);
    // OutTslRel for a relation between a node's own entities (its master and version, its version and a
    // folder, its folder or version and its file): when nothing is traced and the ends are numbers, written
    // from the shape its kind took by those numbers, without the ids' texts.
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
    // The same for ids given by their numbers: asked for every link, the common answer is found in place, and
    // the texts are made only where the numbers do not settle it.
    bool EndsWritten(int relationId, int left, int right)
    {
        return (mWrittenIds.Contains(left) && mWrittenIds.Contains(right)) ||
               EndsWrittenAsTexts(relationId, left, right);
    }
    bool EndsWrittenAsTexts(int relationId, int left, int right);
    std::ostream* ClassicStream() { return mClassicFile ? mClassicFile->Stream() : nullptr; }
    // The file type of a node being written, kept for the link to it that follows.
    const std::string& NodeFileType(AsmNode* node, int nxProduct = -1);
    // The file type of a link's child: the kept one when the child was the node written last.
    const std::string& LinkedFileType(AsmNode* child);
    using IdDigits = ZynTSLIdDigits;
    struct KeptNumber
    {
        bool kept = false;
        uint64_t serial = 0;
        int number = 0;
    };
    // ZynTSLExportUtils::GetIntTSLNumber, with the answer for the serial asked last of each kind kept for the
    // file: siblings share their father's ends, and a link's child was written just before it. Ids once
    // given stay; a traced id map is asked every time.
    int NodeEndNumber(ZynTSLExportUtils::IdOf what, uint64_t serial)
    {
        const KeptNumber& kept = mKeptNumbers[static_cast<std::size_t>(what)];
        return kept.kept && kept.serial == serial ? kept.number : AskNodeEndNumber(what, serial);
    }
    int AskNodeEndNumber(ZynTSLExportUtils::IdOf what, uint64_t serial);
    using RelType = ZynTSLExportTypes::RelType;
    using NodeType = ZynTSLExportTypes::NodeType;
    RelType& RelTypeInfo(const std::string& type) { return mTypes.Rel(type); }
    NodeType NodeTypeInfo(const std::string& type) { return mTypes.Node(type); }
    static bool IsPlacement(RelType& info, const std::string& type);
    // OutTslNode, giving the id as a view of kept digits, of a fixed text or of the room given: a leaf's id
    // is not wanted.
    std::string_view WriteTslNode(const std::string& type, AsmNode* node, NodeOutInfo* info, std::string& id);
    // The part of it that writes the node's carried entity as a prepared copy under the id (empty: the id is
    // asked here). Kept apart from the direct write that most nodes take.
    std::string_view WriteNodeCopy(const NodeType& kind, AsmNode* node, NodeOutInfo* info,
                                   ZynTSLEntity& carried, std::string& id);
    // Writes a node's carried entity under the id as a copy of it given that id would be written, straight
    // from the carried one; false (nothing done) when writing the copy would do more than write its element.
    // isLu: whether the entity has Zyn_is_lu when its element was written, else -1.
    // number: the id's number; folders: whether the file has document folders.
    bool WriteCarriedEntity(const NodeType& kind, AsmNode* node, ZynTSLEntity& carried, std::string_view id,
                            int number, const NodeOutInfo* info, bool folders, int& isLu);
    // What the attribute walk of a carried entity found that the direct write must know.
    struct CarriedAttrs;
    // Puts the element of the copy into the element being written; found tells what the walk met.
    void PutCarriedElement(ZynTSLOutputFile::Element& element, const ZynTSLEntity& carried,
                           const std::string& type, std::string_view id, CarriedAttrs& found);
    // The layouts of carried entities the direct write met in this file.
    ZynTSLCarriedLayouts mCarriedLayouts;
    // True when a trace of this run wants to see entities as they are prepared and written.
    // Asked for every node and link: the answer kept for the file's encoding is found in place.
    bool TracesWrite()
    {
        const int traces = mTracesWrite[gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8 ? 1 : 0];
        return traces >= 0 ? traces == 1 : DecideTracesWrite();
    }
    bool DecideTracesWrite();
    // GetTslNodeID for a type of the kind.
    static std::string NodeID(const NodeType& kind, AsmNode* node, const NodeOutInfo* info);
    // The number of that id, for a type of one of the four node kinds.
    // Asked for every node entity written: in place.
    int NodeNumber(const NodeType& kind, AsmNode* node, const NodeOutInfo* info);
    using RelationShape = ZynTSLRelationShape;
    // Relations of a kind come in runs: the shape found last is compared first, in place.
    RelationShape* FindRelationShape(const std::string& type, const std::string& leftClass,
                                     const std::string& rightClass)
    {
        if (mLastShape < mRelationShapes.size() &&
            mRelationShapes[mLastShape].Matches(type, leftClass, rightClass))
            return &mRelationShapes[mLastShape];
        return SearchRelationShape(type, leftClass, rightClass);
    }
    RelationShape* SearchRelationShape(const std::string& type, const std::string& leftClass,
                                       const std::string& rightClass);
    // A new shape of the kind with what its first written entity holds, and whether the write's class checks
    // warn for that kind.
    RelationShape& AddRelationShape(const std::string& type, const std::string& leftClass,
                                    const std::string& rightClass, const ZynTSLEntity& written);
    bool ClassChecksWarn(const RelationShape& shape, ZynTSLEntity& written);
    void NoteRelationShape(const std::string& type, const std::string& leftClass,
                           const std::string& rightClass, ZynTSLEntity& written);
    // The same for a relation between a master and its version or a version and its folder.
    void NoteEndsRelationShape(const std::string& type, const std::string& leftClass,
                               const std::string& rightClass, ZynTSLEntity& written);
    // Writes a relation between a master and its version or a version and its folder as the entity made
    // for it would be written, from the shape its kind took in this file; false (nothing done) when the
    // entity is needed.
    bool WriteEndsRelation(const std::string& type, const RelType& relType, AsmNode* node,
                           const std::string& id, const std::string& left, const std::string& right,
                           const std::string& leftClass, const std::string& rightClass);
    // The same for ends given by their numbers, untraced; false (nothing done) when the general writer is
    // needed.
    bool WriteEndsRelationByNumbers(const std::string& type, AsmNode* node, int left, int right,
                                    const std::string& leftClass, const std::string& rightClass);
    // The same for a node's relation from its folder or version to its file, a placement without a link.
    bool WriteFileRelationByNumbers(const std::string& type, AsmNode* node, int left, int right,
                                    const std::string& leftClass, const std::string& rightClass);
    // The steps of both once the relation is known to be written from its shape: the note of a missing
    // original, the serial numbers, the test of its ends and the element, with the id and the ends as texts
    // or numbers.
    template <typename Id, typename End>
    void WriteEndsRelationOfShape(RelationShape& shape, bool settles, bool noteOriginal, const Id& id,
                                  std::string_view idText, const End& left, const End& right);
    // The element of such a relation from its shape, with the debug note of an empty effective-OBID code
    // the write settles.
    void WriteEndsElement(RelationShape& shape, bool settles, std::string_view id, std::string_view left,
                          std::string_view right);
    // Makes the texts of a shape that are the same for every relation of it, in the run's output encoding,
    // once: asked for every relation, the made ones are found in place.
    void PrepareShapeTexts(RelationShape& shape)
    {
        if (!shape.textsMade || shape.textsUtf8 != (gRoxLumen.GetTSLOutEncoding() == TSL_ENCODING_UTF8))
            MakeShapeTexts(shape);
    }
    void MakeShapeTexts(RelationShape& shape);
    // Whether writing an entity settles its effective-OBID code in this file.
    bool SettlesEffObid();
    // True when nothing of this run asks to see the entity that a relation of the id would be, made as a
    // copy of the prototype.
    bool CanWriteWithoutEntity(const std::string& id, const ZynTSLEntity& prototype);
    // ZynTSLEntity::SerializesById("ID" + id), spelling the prefixed id in kept room.
    bool SerializesById(const std::string& id);
    // The same for a numbered id given by its number, asked only where no trace is on. Asked for every
    // relation: in place.
    static bool SerializesById(int number)
    {
        // A numbered id is its own key, as ZynTSLEntity::SerializesById finds.
        const ZynTSLEntity* entity = ZynTSLEntity::FindRegisteredNumberedId(static_cast<uint64_t>(number));
        return entity ? entity->EffectivelySerialize() : true;
    }
    // The same for a link's left end: siblings share it, so the entity found under it is kept while the
    // look-up has not changed.
    bool LeftEndSerializes(int number);
    // ZynTSLEntity::PassesWithoutTrace(id) for a shape found direct in this file.
    bool PassesWithoutTrace(std::string_view id, const ZynTSLEntity& prototype);
    // The same for an id given by its number.
    bool PassesWithoutTrace(int number, const ZynTSLEntity& prototype);
    // The part of that test that does not depend on the id.
    bool PassesUnknownId(const ZynTSLEntity& prototype);
    // Writes a placement relation's element as the entity of its shape would be written. numberedEnds: the
    // ends are the texts of id numbers, digits only.
    void WriteRelationElement(RelationShape& shape, std::string_view id, std::string_view left,
                              std::string_view right, const AsmLink* link, const std::string& relCount,
                              const std::string& findNumber, bool documentType, bool numberedEnds = false);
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
    ZynTSLExportTypes mTypes;
    // A handful per file: found by a scan, starting with the one found last.
    std::vector<RelationShape> mRelationShapes;
    std::size_t mLastShape = 0;
    // What the test switches say of the escape and encoding traces: -1 until asked in the file.
    int mEscapeTraced = -1;
    int mEncodingTraced = -1;
    // TracesWrite's answer without and with UTF-8 output: -1 until asked in the file.
    std::array<int, 2> mTracesWrite = {-1, -1};
    // The node whose file type was asked last, while nothing else was asked since, and the type.
    const AsmNode* mFileTypeNode = nullptr;
    std::string mFileType;
    // The fixed text mFileType was copied from.
    const char* mFileTypeText = nullptr;
    // The file type of a link's child that was not the node written last.
    std::string mLinkedFileType;
    // Room for a leaf's id where its entity is written as a copy: kept from leaf to leaf.
    std::string mLeafIdRoom;
    // The node OutAsmNode wrote last, when it wrote it as a leaf: a leaf's link is no assembly link.
    const AsmNode* mLeafWritten = nullptr;
    // The prefixed id a new entity has before it is given its own; asked once per file.
    std::string mUnknownPrefixedId;
    // Whether nothing was registered under it when asked last, with the look-up's change count then.
    struct UnknownIdFree
    {
        bool asked = false;
        uint64_t changes = 0;
        bool free = false;
    };
    UnknownIdFree mUnknownIdFree;
    // Room for a prefixed id being looked up.
    std::string mPrefixedId;
    // The texts of a link's ends, the left one shared by siblings and the right one written just before.
    IdDigits mLeftDigits;
    IdDigits mNodeDigits;
    // The text of the id of the link written last.
    IdDigits mLinkDigits;
    // The text of the id of the relation between a node's own entities written last.
    IdDigits mEndsDigits;
    // The id number asked last of each kind of ZynTSLExportUtils::IdOf in this file, by serial.
    std::array<KeptNumber, 6> mKeptNumbers{};
    // The left end looked up last, with the entity registered under it and the look-up's change count then.
    struct FoundEnd
    {
        int number = -1;
        uint64_t changes = 0;
        const ZynTSLEntity* entity = nullptr;
    };
    FoundEnd mLeftEnd;
    // A carried entity is written straight only after one was written as a copy in this file, which settles
    // what the copy's preparation asks once per process.
    bool mCopyWritten = false;
    // Whether the preparation settles an entity's effective-OBID code in this file: -1 until asked.
    int mSettlesEffObid = -1;
};
