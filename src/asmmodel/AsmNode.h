#pragma once
// The assembly model and the TSL entities call each other: a node carries the entities it came from or will
// be written to, and the entity reader builds nodes and links. Only pointers of ZynTSLEntity are held here.
#include "AsmPooled.h"
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AsmLink;
class AsmStructAccess;
class ZynMetaAttribute;
class ZynTSLEntity;
class ZYNNXPart;
class ZYNNXComponent;
class ZynNXKinematics;

// One document of an assembly (a CAD file or a component without a file of its own). Nodes are joined by
// father-child links into a directed graph; a node owns its child links.
class AsmNode
{
public:
    enum ClassId
    {
        ASMNODE = 1000,
        ASMNODE_CGR = 1001,
        ASMNODE_VRML = 1002,
        ASMNODE_LEAFV4 = 1003,
        ASMNODE_LEAFV5 = 1004,
        ASMNODE_PRODV5 = 1005,
        ASMNODE_DRAWV5 = 1006,
        ASMNODE_JT = 1007,
        ASMNODE_MSTN = 1008,
        ASMNODE_OTHER = 1009,
        ASMNODE_NX = 1010,
        ASMNODE_LEAF_NXPART = 1011,
        ASMNODE_LEAF_NXDRW = 1012,
        ASMNODE_NXPROD = 1013,
        ASMNODE_LEAF_NX_JT = 1014,
        ASMNODE_LEAF_NX_KIN_ARC = 1015,
        ASMNODE_CREO = 1020,
        ASMNODE_LEAF_CREOPART = 1021,
        ASMNODE_LEAF_CREODRW = 1022,
        ASMNODE_CREOPROD = 1023
    };
    // The eleven TSL entity slots.
    enum TslSlot
    {
        TSL_MASTER,
        TSL_ITEMREV,
        TSL_VERSION,
        TSL_TO_PRIM_FOLDER,
        TSL_PRIM_FOLDER,
        TSL_TO_SEC_FOLDER,
        TSL_SEC_FOLDER,
        TSL_FOLDER_TO_FILE,
        TSL_VERSION_TO_FILE,
        TSL_FILE,
        TSL_V5_FILE,
        TSL_SLOT_COUNT
    };
    // The twelve STEP instance handles of the node record; the fifth and seventh are only copied.
    enum StepHandle
    {
        STEP_PROD_DEF,
        STEP_SHAPE_REP,
        STEP_MASTER_PROD_DEF,
        STEP_MASTER_SHAPE_REP,
        STEP_UNUSED_5,
        STEP_PRIM_FOLDER_SHAPE_REP,
        STEP_UNUSED_7,
        STEP_SEC_FOLDER_SHAPE_REP,
        STEP_OUT_PRIM_FOLDER_PROD_DEF,
        STEP_OUT_PRIM_FOLDER_SHAPE_REP,
        STEP_OUT_SEC_FOLDER_PROD_DEF,
        STEP_OUT_SEC_FOLDER_SHAPE_REP,
        STEP_HANDLE_COUNT
    };

    // The four texts SetExternalNames takes, for a node given them as it is made, and the id SetId would give
    // it next (none: the id of its path).
    struct ExternalNames
    {
        const std::string& name;
        const std::string& path;
        const std::string& nameNew;
        const std::string& pathNew;
        const std::string* id = nullptr;
    };

    AsmNode(const std::string& fileName, const std::string& localName);
    explicit AsmNode(const std::string& fullPath);
    // As the node of the full path with SetExternalNames called next (and SetId, given an id); the names the
    // path alone would give are not made.
    AsmNode(std::string fullPath, const ExternalNames& names);
    AsmNode(const AsmNode& source, bool copyLinks);
    AsmNode(const AsmNode&) = delete;
    AsmNode& operator=(const AsmNode&) = delete;
    virtual ~AsmNode();
    // Nodes and links share a pool (see AsmPool): a structure lies in memory in the order it was built.
    static void* operator new(size_t size);
    static void operator delete(void* node, size_t size) noexcept;

    // --- kinds, factory, hash
    int GetClassId() const { return mClassId; }
    int IsClass(int classId) const { return mClassId == classId ? 1 : 0; }
    static std::string GetClassIdName(int classId);
    std::string GetZynNodeTypeByClass() const;
    AsmNode* Create(bool copyLinks) const;
    uint32_t GetHash();
    int CompareByHash(AsmNode* other);
    // Identity text of the node in log lines and keyed maps: a per-process serial number.
    std::string GetAddressString() const;
    uint64_t GetSerial() const { return mSerial; }
    // Numbers the next node 1 again, as in a fresh process; only for tests, with no node left alive.
    static void ResetSerialsForTests();
    static uint64_t GetDataFormatRep(uint64_t* cell, const char* typeName);
    int GetProdDefGeometryCount() const;
    std::string GetExternalFullPath() const;
    std::string GetUniqueExternalFullPath() const { return mUniquePath; }
    // By reference: the look-ups by path read many nodes' paths and take no copy of them.
    const std::string& UniqueExternalFullPath() const { return mUniquePath; }
    std::string GetExternalFullPathNew() const;
    std::string GetUniqueExternalFullPathNew() const { return mUniquePathNew; }
    const std::string& UniqueExternalFullPathNew() const { return mUniquePathNew; }
    // Whether the new unique path is another text than the unique path.
    bool RenamesUniquePath() const { return mUniquePathNew != mUniquePath; }

    virtual int IsCatiaV5() const { return 0; }
    virtual int IsCatiaV4() const { return 0; }
    virtual int IsExtraLeafKindA() const { return 0; }
    virtual int IsCgr() const { return 0; }
    virtual int IsExtraLeafKindB() const { return 0; }
    virtual const char* GetTypeName(uint64_t** cell) const;
    virtual void SynchFrom(ZYNNXPart* part, ZYNNXComponent* component);
    virtual int GetNXOpenType();
    virtual ZYNNXPart* GetNXPart();
    // Whether the node holds its NX part already; asking opens nothing.
    bool HoldsNXPart() const { return mpNXPart != nullptr; }
    virtual void SetNXPart(ZYNNXPart* part);
    virtual void RelookupNXPart(int useNew);
    virtual int GetNXPartType();
    virtual std::string GetNXPartTypeString();
    virtual void SetKinematics(ZynNXKinematics* kinematics);
    virtual ZynNXKinematics* GetKinematics() { return Side().kinematics; }

    // --- father and child links
    void AddFatherLink(AsmLink* link)
    {
        ++smRootingEdits;
        mFatherLinks.push_back(link);
    }
    AsmLink* GetFatherLink(int index) const { return mFatherLinks[index]; }
    int GetNumFatherLinks() const { return static_cast<int>(mFatherLinks.size()); }
    void SetFatherLink(int index, AsmLink* link)
    {
        ++smRootingEdits;
        mFatherLinks[index] = link;
    }
    void RemoveFather(int index, int keep);
    void RemoveFatherLink(AsmLink* link, int keep);
    void AddChildLink(AsmLink* link) { mChildLinks.push_back(link); }
    // Room for this many child and father links without growing: a copy knows its counts ahead.
    void ReserveLinks(size_t children, size_t fathers)
    {
        mChildLinks.reserve(children);
        mFatherLinks.reserve(fathers);
    }
    AsmLink* GetChildLink(int index) const { return mChildLinks[index]; }
    int GetNumChildLinks() const { return static_cast<int>(mChildLinks.size()); }
    void RemoveChildLink(int index, int keep);
    void RemoveChildLink(AsmLink* link, int keep);
    // Takes out, in one pass in list order, every child link the test takes (keep as above): a long list
    // loses many links without moving the rest once per link.
    void RemoveChildLinksIf(const std::function<bool(AsmLink*)>& taken, int keep);
    int IsRoot() const { return mFatherLinks.empty() ? 1 : 0; }
    int IsIsolated() const { return mFatherLinks.empty() && mChildLinks.empty() ? 1 : 0; }
    const std::vector<AsmLink*>& FatherLinks() const { return mFatherLinks; }
    const std::vector<AsmLink*>& ChildLinks() const { return mChildLinks; }

    // --- flags, markers, general attributes
    int GetIsAdditionalRep() const { return Rare().isAdditionalRep; }
    void SetIsAdditionalRep(int value) { SetRareFlag(&RareFields::isAdditionalRep, value); }
    int GetCreateFile() const { return mCreateFile; }
    void SetCreateFile(int value) { mCreateFile = value; }
    int GetIsExternal() const { return mIsExternal; }
    void SetIsExternal(int value, int recursive);
    int GetIsExternalImported() const { return Rare().isExternalImported; }
    void SetIsExternalImported(int value, int recursive);
    int GetVisited() const { return mVisited; }
    void SetVisited(int value) { mVisited = static_cast<int8_t>(value); }
    int GetEmitted() const { return mEmitted; }
    void SetEmitted(int value) { mEmitted = static_cast<int8_t>(value); }
    int GetProcessed() const { return mProcessed; }
    void SetProcessed(int value) { mProcessed = static_cast<int8_t>(value); }
    // By reference: a look-up by a node's own id takes no copy of it.
    const std::string& GetId() const { return mId; }
    const std::string& Id() const { return mId; }
    void SetId(const std::string& id);
    int GetIsLU() const { return Rare().luKind; }
    std::string GetLUString() const;
    void SetIsLU(int kind);
    void SetLUFromString(const std::string& text);
    int GetIsVxr() const { return Rare().isVxr; }
    void SetIsVxr(int value) { SetRareFlag(&RareFields::isVxr, value); }
    int GetIsSuppr() const { return Rare().isSuppr; }
    void SetIsSuppr(int value) { SetRareFlag(&RareFields::isSuppr, value); }
    int GetIsComp() const { return mIsComp; }
    void SetIsComp(int value);
    int GetIsOrigRoot() const { return mIsOrigRoot; }
    void SetOrigRoot(int value);
    int GetNodeClassification() const { return mNodeClassification; }
    void SetNodeClassification(int value);
    int IsClassified() const { return mNodeClassification == 2 || mNodeClassification == 3 ? 1 : 0; }
    std::string GetOutputFileName() const { return Side().outputFileName; }
    void SetOutputFileName(const std::string& name);
    int HasOutputFileName() const { return mHasOutputFileName; }
    int GetIsNewFile() const { return mIsNewFile; }
    void SetIsNewFile(int value) { mIsNewFile = static_cast<int8_t>(value); }
    int IsArtificialRoot() const { return mIsArtificialRoot; }
    void SetArtificialRoot(int value) { mIsArtificialRoot = static_cast<int8_t>(value); }
    int GetSubProcessStatus() const { return mSubProcessStatus; }
    void SetSubProcessStatus(int value) { mSubProcessStatus = static_cast<int8_t>(value); }
    int IsRootVisible() const { return mRootVisible; }
    void SetRootVisible(int value) { mRootVisible = static_cast<int8_t>(value); }
    uint64_t GetFileSize(int useOldFile, int refresh);
    // The size GetFileSize keeps from its last look, none before it looked.
    std::optional<uint64_t> GetKnownFileSize(int useOldFile) const
    {
        const uint64_t size = useOldFile ? mExtFileSize : Rare().extFileSizeNew;
        return size == kFileSizeNotLooked ? std::nullopt : std::optional<uint64_t>(size);
    }
    void SetMarker(const std::string& name, const std::string& value);
    void DeleteMarker(const std::string& name);
    int GetMarker(const std::string& name, std::string& value) const;
    int HasMarker(const std::string& name) const { return Markers().count(name) ? 1 : 0; }
    void CopyMarkers(const AsmNode* other);
    const std::map<std::string, std::string>& GetMarkers() const { return Markers(); }
    void SetGeneralAttribute(const std::string& name, const std::string& value);
    std::string GetGeneralAttribute(const std::string& name) const;
    int HasGeneralAttribute(const std::string& name) const { return FindGeneralAttribute(name) ? 1 : 0; }
    void CopyGeneralAttributes(const AsmNode* other);

    // --- names and paths
    std::string GetFilename() const { return mFileName; }
    void SetFilename(const std::string& name) { mFileName = name; }
    std::string GetLocalname() const { return mLocalName; }
    const std::string& LocalName() const { return mLocalName; }
    void SetLocalname(const std::string& name) { mLocalName = name; }
    std::string GetExternalName() const { return mExtName; }
    const std::string& ExternalName() const { return mExtName; }
    void SetExternalName(const std::string& name, int recursive);
    std::string GetExternalNameRefd() const { return Side().extNameRefd; }
    void SetExternalNameRefd(const std::string& name) { SetSideText(&SideFields::extNameRefd, name); }
    std::string GetExternalNameIt() const { return Side().extNameIt; }
    void SetExternalNameIt(const std::string& name) { SetSideText(&SideFields::extNameIt, name); }
    std::string GetExternalNameNewI() const { return Side().extNameNewI; }
    void SetExternalNameNewI(const std::string& name) { SetSideText(&SideFields::extNameNewI, name); }
    std::string GetExternalPath() const { return mExtPath; }
    void SetExternalPath(const std::string& path, int recursive);
    std::string GetExternalFullPathNoSuffix() const;
    std::string GetExternalNameNoSuffix() const;
    std::string GetExternalNameNew() const { return mExtNameNew; }
    const std::string& ExternalNameNew() const { return mExtNameNew; }
    void SetExternalNameNew(const std::string& name, int recursive);
    std::string GetExternalPathNew() const { return mExtPathNew; }
    void SetExternalPathNew(const std::string& path, int recursive);
    // The four setters above in a row, none recursive: each unique path is made once, from the final texts.
    void SetExternalNames(const std::string& name, std::string path, const std::string& nameNew,
                          const std::string& pathNew);
    std::string GetCharacteristicName();
    void SetCharacteristicName(const std::string& name);
    std::string GetShortCharacteristicName() const;
    void SetShortCharacteristicName(const std::string& name);
    void AdjustFileNames(int removeSuffix);
    std::string GetPendingFileNamePostfix() const { return Side().pendingPostfix; }
    std::string GetPendingNewFileNamePostfix() const { return Side().pendingPostfixNew; }

    // --- product data
    std::string GetProductIdentifier() const { return mProductId; }
    const std::string& ProductIdentifier() const { return mProductId; }
    void SetProductIdentifier(const std::string& id);
    std::string GetInitialProductIdentifier() const { return mInitialProductId; }
    void SetInitialProductIdentifier(const std::string& id) { mInitialProductId = id; }
    std::string GetProductIdentifierInEncoding(int encoding) const;
    std::string GetTslProductIdentifier() const;
    void SetTslProductIdentifier(const std::string& id) { SetSideText(&SideFields::tslProductId, id); }
    std::string GetOriginalSNR() const;
    void SetOriginalSNR(const std::string& snr);
    std::string GetProductLabel() const { return Labels().label; }
    void SetProductLabel(std::string label);
    std::string GetProductLabelInEncoding(int encoding) const;
    std::string GetProductLabelEn() const;
    void SetProductLabelEn(const std::string& label);
    std::string GetProductRevision() const { return Labels().revision; }
    void SetProductRevision(const std::string& revision);
    std::string GetRevisionTag() const;
    std::string GetProductDefinition() const { return Side().productDefinition; }
    void SetProductDefinition(const std::string& definition);
    std::string GetProductDescription() const { return Side().productDescription; }
    void SetProductDescription(const std::string& description);
    std::string GetDocUuid() const { return Side().docUuid; }
    void SetDocUuid(const std::string& uuid) { SetSideText(&SideFields::docUuid, uuid); }
    std::string GetD4averevAttr() const;
    int HasD4averevAttr() const;
    int GetMetaDataEncoding() const { return mMetaDataEncoding; }
    void SetMetaDataEncoding(int encoding);
    void SetMetaDataEncodingPerOption();
    std::string GetMetaDataEncodingText() const { return EncodingText(mMetaDataEncoding); }
    int GetFilenameEncoding() const { return mFileNameEncoding; }
    void SetFilenameEncoding(int encoding);
    void SetFilenameEncodingPerOption();
    std::string GetFilenameEncodingText() const { return EncodingText(mFileNameEncoding); }
    std::string GetProductIdentifierLong(char separator = '_') const;
    std::map<std::string, int> GetDTs() const { return Side().dTs; }
    int HasActiveDT() const;
    void AddDT(const std::string& path, int active);
    // The six was-set flags: identifier, label, English label, revision, definition, description.
    int GetWasSet(int which) const { return mWasSet[which]; }
    void SetWasSet(int which, int value) { mWasSet[which] = static_cast<int8_t>(value); }

    // --- part-number rules
    // The characters a product identifier may not hold (RoxLumenInvalidPNChars). Each becomes '_'; a pass over
    // every node reads them once and hands them on.
    static std::string InvalidProdIdChars();
    const std::string& ExportifyProdId(const std::string& invalidChars = InvalidProdIdChars());
    void PostFix();
    int GetPostfixApplied() const { return mPostfixApplied; }
    std::string GetExternalOrPrtFullPath() const;
    void SynchExtNamesWProdId();

    // --- STEP handles and the node's STEP document structure
    uint64_t GetStepHandle(int which) const { return Step().stepHandles[which]; }
    void SetStepHandle(int which, uint64_t handle) { EditStep().stepHandles[which] = handle; }
    // The product definition, building the node's STEP structure first when needed.
    uint64_t GetProdDef();
    // Never builds: the null instance until a shape representation was set.
    uint64_t GetShapeRep() const { return Step().shapeRepSet ? Step().stepHandles[STEP_SHAPE_REP] : 0; }
    void SetProdDef(uint64_t handle);
    void SetShapeRep(uint64_t handle);
    int HasStepStructure() const { return Step().stepStructure; }
    int GetSecondStepStructure() const { return Step().secondStepStructure; }
    // The STEP structure was given from outside and lives in a model other than the current one.
    int HasForeignStepStructure() const;
    uint64_t GetMasterProdDef() const { return GetStepHandle(STEP_MASTER_PROD_DEF); }
    uint64_t GetMasterShapeRep() const { return GetStepHandle(STEP_MASTER_SHAPE_REP); }
    uint64_t GetPrimaryFolderProdDef() const { return GetStepHandle(STEP_OUT_PRIM_FOLDER_PROD_DEF); }
    uint64_t GetPrimaryFolderShapeRep() const { return GetStepHandle(STEP_OUT_PRIM_FOLDER_SHAPE_REP); }
    uint64_t GetSecondaryFolderProdDef() const { return GetStepHandle(STEP_OUT_SEC_FOLDER_PROD_DEF); }
    uint64_t GetSecondaryFolderShapeRep() const { return GetStepHandle(STEP_OUT_SEC_FOLDER_SHAPE_REP); }
    void BuildStepStructure();
    void BuildTslDocumentStructure(int leaf);
    void AddStepDocumentFile(uint64_t prodDef, uint64_t shapeRep, const std::string& variant);
    std::string GetExternalFilePath() const;
    static void ResetStepInstanceCache();
    static uint64_t GetStepDocumentType();
    static uint64_t GetStepDocumentSourceRole();
    static uint64_t GetStepUuidRole();
    // The records that tie a product node to one of its folders.
    static void WriteDocumentEquivalence(uint64_t prodDef, uint64_t folderProdDef);
    static void WriteMasterToFolderTransformation(uint64_t shapeRep, uint64_t folderShapeRep);
    // The first axis2_placement_3d named "identity" among the representation's items, added when missing.
    static uint64_t FindOrAddIdentityPlacement(uint64_t shapeRep);

    // --- TSL entity slots
    ZynTSLEntity* GetTslEntity(int slot) const { return TslEntity(slot); }
    void SetTslEntity(int slot, ZynTSLEntity* entity, int overwrite);
    void SetTslMasterEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_MASTER, e, overwrite); }
    ZynTSLEntity* GetTslMasterEntity() const { return TslEntity(TSL_MASTER); }
    void SetTslItemrevEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_ITEMREV, e, overwrite); }
    ZynTSLEntity* GetTslItemrevEntity() const { return TslEntity(TSL_ITEMREV); }
    void SetTslVersionEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_VERSION, e, overwrite); }
    ZynTSLEntity* GetTslVersionEntity() const { return TslEntity(TSL_VERSION); }
    void SetTslToPrimFolderEntity(ZynTSLEntity* e, int overwrite)
    {
        SetTslEntity(TSL_TO_PRIM_FOLDER, e, overwrite);
    }
    ZynTSLEntity* GetTslToPrimFolderEntity() const { return TslEntity(TSL_TO_PRIM_FOLDER); }
    void SetTslPrimFolderEntity(ZynTSLEntity* e, int overwrite)
    {
        SetTslEntity(TSL_PRIM_FOLDER, e, overwrite);
    }
    ZynTSLEntity* GetTslPrimFolderEntity() const { return TslEntity(TSL_PRIM_FOLDER); }
    void SetTslToSecFolderEntity(ZynTSLEntity* e, int overwrite)
    {
        SetTslEntity(TSL_TO_SEC_FOLDER, e, overwrite);
    }
    ZynTSLEntity* GetTslToSecFolderEntity() const { return TslEntity(TSL_TO_SEC_FOLDER); }
    void SetTslSecFolderEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_SEC_FOLDER, e, overwrite); }
    ZynTSLEntity* GetTslSecFolderEntity() const { return TslEntity(TSL_SEC_FOLDER); }
    void SetTslFolderToFileEntity(ZynTSLEntity* e, int overwrite)
    {
        SetTslEntity(TSL_FOLDER_TO_FILE, e, overwrite);
    }
    ZynTSLEntity* GetTslFolderToFileEntity() const { return TslEntity(TSL_FOLDER_TO_FILE); }
    void SetTslVersionToFileEntity(ZynTSLEntity* e, int overwrite)
    {
        SetTslEntity(TSL_VERSION_TO_FILE, e, overwrite);
    }
    ZynTSLEntity* GetTslVersionToFileEntity() const { return TslEntity(TSL_VERSION_TO_FILE); }
    void SetTslFileEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_FILE, e, overwrite); }
    ZynTSLEntity* GetTslFileEntity() const { return TslEntity(TSL_FILE); }
    void SetTslV5FileEntity(ZynTSLEntity* e, int overwrite) { SetTslEntity(TSL_V5_FILE, e, overwrite); }
    ZynTSLEntity* GetTslV5FileEntity() const { return TslEntity(TSL_V5_FILE); }
    void ClearTslEntities();
    void ClearTslFileEntity() { mTslFile = nullptr; }
    int GetOwnsTslEntities() const { return mOwnsTslEntities; }
    void SetOwnsTslEntities(int owns) { mOwnsTslEntities = static_cast<int8_t>(owns); }
    std::string GetTslEntityAttr(int slot, const std::string& name, const char* operation) const;
    void SetTslEntityAttr(int slot, const std::string& name, const std::string& value, const char* operation);
    std::string GetTslMasterEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_MASTER, n, "GetTslMasterEntityAttr");
    }
    void SetTslMasterEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_MASTER, n, v, "SetTslMasterEntityAttr");
    }
    std::string GetTslItemrevEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_ITEMREV, n, "GetTslItemrevEntityAttr");
    }
    void SetTslItemrevEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_ITEMREV, n, v, "SetTslItemrevEntityAttr");
    }
    std::string GetTslVersionEntityAttr(const std::string& n) const;
    void SetTslVersionEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_VERSION, n, v, "SetTslVersionEntityAttr");
    }
    std::string GetTslToPrimFolderEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_TO_PRIM_FOLDER, n, "GetTslToPrimFolderEntityAttr");
    }
    void SetTslToPrimFolderEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_TO_PRIM_FOLDER, n, v, "SetTslToPrimFolderEntityAttr");
    }
    std::string GetTslPrimFolderEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_PRIM_FOLDER, n, "GetTslPrimFolderEntityAttr");
    }
    void SetTslPrimFolderEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_PRIM_FOLDER, n, v, "SetTslPrimFolderEntityAttr");
    }
    std::string GetTslToSecFolderEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_TO_SEC_FOLDER, n, "GetTslToSecFolderEntityAttr");
    }
    void SetTslToSecFolderEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_TO_SEC_FOLDER, n, v, "SetTslToSecFolderEntityAttr");
    }
    std::string GetTslSecFolderEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_SEC_FOLDER, n, "GetTslSecFolderEntityAttr");
    }
    void SetTslSecFolderEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_SEC_FOLDER, n, v, "SetTslSecFolderEntityAttr");
    }
    std::string GetTslFolderToFileEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_FOLDER_TO_FILE, n, "GetTslFolderToFileEntityAttr");
    }
    void SetTslFolderToFileEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_FOLDER_TO_FILE, n, v, "SetTslFolderToFileEntityAttr");
    }
    std::string GetTslFileEntityAttr(const std::string& n) const;
    std::string GetTslFileEntityOptAttr(const std::string& n) const;
    void SetTslFileEntityAttr(const std::string& n, const std::string& v);
    std::string GetTslV5FileEntityAttr(const std::string& n) const
    {
        return GetTslEntityAttr(TSL_V5_FILE, n, "GetTslV5FileEntityAttr");
    }
    void SetTslV5FileEntityAttr(const std::string& n, const std::string& v)
    {
        SetTslEntityAttr(TSL_V5_FILE, n, v, "SetTslV5FileEntityAttr");
    }
    std::string GetTslClass() const;
    void ReplaceTslAttrVals(const std::string& oldValue, const std::string& newValue,
                            const std::map<std::string, int>& keep);
    void Rename(const std::string& productId, const std::string& extName, const std::string& extNameNew,
                const std::map<std::string, int>& keep);
    AsmNode* CopyTslEntities(const AsmNode* other);
    void AddRuleViolation(const std::string& name) { EditSide().ruleViolations[name] = "1"; }
    std::map<std::string, std::string> GetRuleViolations() const { return Side().ruleViolations; }
    int GetRuleViolationCount() const { return static_cast<int>(Side().ruleViolations.size()); }
    void SetVXRArchive(void* archive)
    {
        if (archive)
            EditSide().vxrArchive = archive;
    }
    void* GetVXRArchive() const { return Side().vxrArchive; }
    std::string GetZynNodeType() const { return Side().zynNodeType; }
    const std::string& GetZynNodeTypeRef() const { return Side().zynNodeType; }
    void SetZynNodeType(const std::string& type)
    {
        if (SideRecord() || !type.empty())
            EditSide().zynNodeType = type;
    }

    // --- meta attributes
    void AddMetaAttributePerOption(ZynMetaAttribute* attribute);
    void AddMetaAttribute(ZynMetaAttribute* attribute);
    void AddMetaAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes);
    ZynMetaAttribute* FindMetaAttribute(const std::string& name) const;
    ZynMetaAttribute* GetMetaAttribute(const std::string& name) const { return FindMetaAttribute(name); }
    const std::map<std::string, ZynMetaAttribute*>& GetMetaAttributes() const
    {
        return Side().metaAttributes;
    }
    void AddPhysMetaAttribute(ZynMetaAttribute* attribute);
    void AddPhysMetaAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes);
    ZynMetaAttribute* FindPhysMetaAttribute(const std::string& name) const;
    ZynMetaAttribute* GetPhysMetaAttribute(const std::string& name) const
    {
        return FindPhysMetaAttribute(name);
    }
    std::map<std::string, ZynMetaAttribute*> GetPhysMetaAttributes() const
    {
        return Side().physMetaAttributes;
    }
    void PutGeneralAttribute(const std::string& name, ZynMetaAttribute* attribute);
    void SetGeneralAttributes(const std::map<std::string, ZynMetaAttribute*>& attributes);
    void ClearGeneralAttributes()
    {
        if (mRare)
            mRare->generalAttributes.clear();
    }
    std::map<std::string, ZynMetaAttribute*> GetGeneralAttributes() const;

    // --- scratch of the structure's walks: a walk takes a new number, and a node whose mark differs from it
    // is not yet visited by that walk; the value is what the walk noted for the node
    static uint64_t NewWalk() { return ++smWalkCount; }
    uint64_t GetWalkMark() const { return mWalkMark; }
    int64_t GetWalkValue() const { return mWalkValue; }
    void SetWalk(uint64_t mark, int64_t value) const
    {
        mWalkMark = mark;
        mWalkValue = value;
    }

    // Counts the edits of any node that can change which nodes are roots: a father link added, replaced or
    // removed, a key (the external name among them) changed. A structure keeps its roots while it stands.
    static uint64_t GetRootingEdits() { return smRootingEdits; }

    // --- dumps
    void DumpInfo();
    void DumpWithChildLinks();
    void DumpGeneralAttributes();
    void DumpTslEntities(int indentation, int longForm);
    void DumpDTs();
    void DumpMetaAttributes(int indentation);
    void DumpMarkers();
    void DumpSimDocs();
    static void DumpIndent();
    static int GetDumpDepth() { return smDumpDepth; }
    static void SetDumpDepth(int depth) { smDumpDepth = depth; }

    // --- read-only questions of the preparation passes, answered without a copy of the text
    bool HasExternalPath() const { return !mExtPath.empty(); }
    bool HasExternalPathNew() const { return !mExtPathNew.empty(); }

protected:
    // The CATIA-side kinds stand for an external file named exactly as given.
    void MarkExternalFile(const std::string& fileName)
    {
        mIsExternal = 1;
        SetExternalNameAsGiven(fileName);
    }
    void SetExternalNameAsGiven(const std::string& name);

private:
    static std::string EncodingText(int encoding);
    std::string ConvertToEncoding(const std::string& text, int encoding) const;
    void RecomputeUniquePath();
    void RecomputeUniquePathNew();
    // The names and paths the constructor takes from the full path alone.
    void TakeNamesOfFullPath(const std::string& fullPath);
    // Those of the constructor given its external names.
    void TakeExternalNames(const ExternalNames& names);
    // The setters' texts without the unique paths made from them.
    void StoreExternalName(const std::string& name);
    void StoreExternalPath(std::string path);
    void StoreExternalNameNew(const std::string& name);
    void StoreExternalPathNew(const std::string& path);
    void KeysChanged();
    struct SideFields;
    // The name as the setters keep it: the unique form, with a pending postfix appended once.
    std::string NameWithPending(const std::string& name, std::string SideFields::*pending);
    std::string RevisionTag(std::vector<const AsmNode*>& visited) const;
    void DumpLine(const std::string& text);
    // The lines of one child link in the dump of its father.
    void DumpChildLink(AsmLink* link, bool longForm);
    void DeleteOwnedTslEntities();
    static AsmStructAccess* Structure();
    int IsStepLeaf() const;
    int HasCgrChild() const;
    int IsArtificialStepRoot() const;

    // The records of rarely set fields, each made on its first write (defined further down).
    struct LabelFields;
    struct StepFields;
    struct TslSlots;
    struct RareFields;

    // The walks' scratch (see NewWalk) and the links to the children and the fathers.
    mutable uint64_t mWalkMark = 0;
    mutable int64_t mWalkValue = 0;
    std::vector<AsmLink*> mChildLinks;
    std::vector<AsmLink*> mFatherLinks;

    // The identity in log lines and keyed caches, and the hash of the id texts (see GetHash).
    uint64_t mSerial;
    uint32_t mHash = 0;

protected:
    int mClassId = ASMNODE;

private:
    // The names and paths: the id, the local name, the file name and the name and path of the external file
    // with its unique full path, each before and after a rename.
    std::string mId;
    std::string mLocalName;
    std::string mFileName;
    std::string mExtName;
    std::string mExtPath;
    std::string mUniquePath;
    std::string mExtNameNew;
    std::string mExtPathNew;
    std::string mUniquePathNew;

    // The product identifier, and the first one it was given.
    std::string mProductId;
    std::string mInitialProductId;
    // The label and the revision, in a record of their own made on the first text set: a node without them
    // saves the two texts' room.
    std::unique_ptr<LabelFields> mLabels;

    // The file and the version entity, which every node of a TSL import has one of, here; the other slots in
    // the rare record, made on the first entity set in one of them (see TslEntity).
    ZynTSLEntity* mTslFile = nullptr;
    ZynTSLEntity* mTslVersion = nullptr;
    ZYNNXPart* mpNXPart = nullptr;

    // The file size asked last, kept since nearly every node is asked; none before the first look. The size
    // of the new file, which few nodes are asked, is in the rare record.
    static constexpr uint64_t kFileSizeNotLooked = std::numeric_limits<uint64_t>::max();
    uint64_t mExtFileSize = kFileSizeNotLooked;

    // The markers, the general attributes, the STEP handles, the rare TSL slots, the side fields and the
    // flags that are mostly 0, which most nodes never set, in one record made on the first write (see
    // RareFields).
    std::unique_ptr<RareFields> mRare;

    // Flags and states. Those of int are stored as given: the internal structure file reads them back as any
    // number. The others the program sets to small numbers only.
    int mIsComp = 0;
    int mIsOrigRoot = 0;
    int mIsExternal = 0;
    int mCreateFile = -1;
    int mNodeClassification = 1;
    int8_t mOwnsTslEntities = 0;
    int8_t mIsArtificialRoot = 0;
    int8_t mVisited = 0;
    int8_t mRootVisible = 1;
    int8_t mMetaDataEncoding = 0;
    int8_t mFileNameEncoding = 0;
    int8_t mWasSet[6] = {0, 0, 0, 0, 0, 0};
    int8_t mSubProcessStatus = 0;
    int8_t mIsNewFile = 0;
    int8_t mHasOutputFileName = 0;
    int8_t mEmitted = 0;
    int8_t mProcessed = 0;
    int8_t mPostfixApplied = 0;

    struct LabelFields : AsmPooled
    {
        std::string label;
        std::string revision;
    };
    // The entities of the slots other than the file's and the version's; those two stay unused here.
    struct TslSlots : AsmPooled
    {
        ZynTSLEntity* entities[TSL_SLOT_COUNT] = {};
    };
    ZynTSLEntity* TslEntity(int slot) const
    {
        if (slot == TSL_FILE)
            return mTslFile;
        if (slot == TSL_VERSION)
            return mTslVersion;
        const TslSlots* slots = Rare().tslSlots.get();
        return slots ? slots->entities[slot] : nullptr;
    }
    // The place of a slot's entity, making the record of the other slots when needed.
    ZynTSLEntity*& EditTslEntity(int slot);
    const LabelFields& Labels() const
    {
        static const LabelFields none;
        return mLabels ? *mLabels : none;
    }
    // Sets a text of the label record; an empty text makes no record, since a missing one reads empty.
    void SetLabelText(std::string LabelFields::*field, std::string text)
    {
        if (!mLabels && text.empty())
            return;
        if (!mLabels)
            mLabels = std::make_unique<LabelFields>();
        mLabels.get()->*field = std::move(text);
    }
    // Markers and general attributes: few nodes carry any, each kept in its own record made on the first
    // write.
    const std::map<std::string, std::string>& Markers() const
    {
        static const std::map<std::string, std::string> none;
        const RareFields& rare = Rare();
        return rare.markers ? *rare.markers : none;
    }
    // The general attributes in the order of their names, each name the one copy the process keeps of it
    // (ZynMetaAttribute::KeptName): a node keeps one block for the list, not blocks and a name per attribute.
    struct GeneralAttribute
    {
        const std::string* name;
        ZynMetaAttribute* attribute;
    };
    using GeneralAttributeList = std::vector<GeneralAttribute>;
    const GeneralAttributeList& GeneralAttributes() const { return Rare().generalAttributes; }
    GeneralAttributeList& EditGeneralAttributes() { return EditRare().generalAttributes; }
    // The attribute of that name, or null.
    const GeneralAttribute* FindGeneralAttribute(const std::string& name) const;

    // Fields most nodes never set live in a side record made on the first write, so that a node stays small
    // and a large structure stays close together in memory.
    struct SideFields
    {
        std::string extNameRefd;
        std::string extNameIt;
        std::string extNameNewI;
        std::string charName;
        std::string shortCharName;
        std::string tslProductId;
        std::string originalSNR;
        std::string productLabelEn;
        std::string productDefinition;
        std::string productDescription;
        std::string docUuid;
        std::string outputFileName;
        std::string pendingPostfix;
        std::string pendingPostfixNew;
        std::string zynNodeType;
        std::map<std::string, int> dTs;
        std::map<std::string, std::string> ruleViolations;
        std::map<std::string, ZynMetaAttribute*> metaAttributes;
        std::map<std::string, ZynMetaAttribute*> physMetaAttributes;
        ZynNXKinematics* kinematics = nullptr;
        void* vxrArchive = nullptr;
    };
    const SideFields& Side() const
    {
        static const SideFields none;
        const SideFields* side = SideRecord();
        return side ? *side : none;
    }
    // The side record when one was made.
    SideFields* SideRecord() const { return mRare ? mRare->side.get() : nullptr; }
    SideFields& EditSide() { return EditRecord(EditRare().side); }
    // Sets a text of the side record; an empty text makes no record, since a missing one reads empty.
    void SetSideText(std::string SideFields::*field, const std::string& text)
    {
        if (SideRecord() || !text.empty())
            EditSide().*field = text;
    }
    // The STEP handles stay apart from the other rare fields: a STEP read sets them on every product.
    struct StepFields
    {
        uint64_t stepHandles[STEP_HANDLE_COUNT] = {};
        int shapeRepSet = 0;
        int stepStructure = 0;
        int secondStepStructure = 0;
    };
    const StepFields& Step() const
    {
        static const StepFields none;
        const RareFields& rare = Rare();
        return rare.step ? *rare.step : none;
    }
    StepFields& EditStep() { return EditRecord(EditRare().step); }

    // The rare records, each made on its own first write, and the flags that are mostly 0; a node without
    // any keeps none of them.
    struct RareFields : AsmPooled
    {
        RareFields() = default;
        RareFields(const RareFields& other)
            : markers(CopyOf(other.markers)), generalAttributes(other.generalAttributes),
              step(CopyOf(other.step)), tslSlots(CopyOf(other.tslSlots)), side(CopyOf(other.side)),
              isSuppr(other.isSuppr), luKind(other.luKind), isVxr(other.isVxr),
              isAdditionalRep(other.isAdditionalRep), isExternalImported(other.isExternalImported),
              extFileSizeNew(other.extFileSizeNew)
        {
        }
        RareFields& operator=(const RareFields&) = delete;
        std::unique_ptr<std::map<std::string, std::string>> markers;
        // In the record itself: nearly every node of a read has one, and it would take a block of its own.
        GeneralAttributeList generalAttributes;
        std::unique_ptr<StepFields> step;
        std::unique_ptr<TslSlots> tslSlots;
        std::unique_ptr<SideFields> side;
        // Stored as given, as the flags of the node.
        int isSuppr = 0;
        int luKind = 0;
        int isVxr = 0;
        int isAdditionalRep = 0;
        int isExternalImported = 0;
        uint64_t extFileSizeNew = kFileSizeNotLooked;
    };
    template <typename Record> static std::unique_ptr<Record> CopyOf(const std::unique_ptr<Record>& record)
    {
        return record ? std::make_unique<Record>(*record) : nullptr;
    }
    template <typename Record> static Record& EditRecord(std::unique_ptr<Record>& record)
    {
        if (!record)
            record = std::make_unique<Record>();
        return *record;
    }
    const RareFields& Rare() const
    {
        static const RareFields none;
        return mRare ? *mRare : none;
    }
    RareFields& EditRare() { return EditRecord(mRare); }
    // A flag of the rare record: 0 makes no record, since a missing one reads 0.
    void SetRareFlag(int RareFields::*flag, int value)
    {
        if (mRare || value != 0)
            EditRare().*flag = value;
    }

    static int smDumpDepth;
    static inline uint64_t smWalkCount = 0;
    static inline uint64_t smRootingEdits = 0;
};
