#pragma once
#include "ZynMDModes.h"
#include <map>
#include <string>
#include <vector>

class AsmLink;
class AsmNode;
class AsmStruct;
class ZynTSLEntity;
class ZYNNXPart;
// A CATIA V5 document: a handle this program passes on and never looks into.
class ZynCATDocument;

// The master-data manager: the TSL mode of the run, the attribute maps that say which master-data attributes
// travel between TSL entities and CAD documents, and the synch codes that name the entity carrying each one.
// All state is static and lives for the whole process.
class ZynMDManager
{
public:
    using AttrMap = std::map<std::string, std::string>;

    // The TSL modes are the engine's: one store, one set of names.
    enum
    {
        UNKNOWN = ZynMDModes::UNKNOWN,
        EXPORT_REPAIR = ZynMDModes::EXPORT_REPAIR,
        IMPORT_CREATE = ZynMDModes::IMPORT_CREATE,
        IMPORT_PATCH = ZynMDModes::IMPORT_PATCH,
        IMPORT_REPAIR = ZynMDModes::IMPORT_REPAIR,
        IMPORT_CREATE_PLMXML = ZynMDModes::IMPORT_CREATE_PLMXML,
        MAXIMUM = 6
    };

    static void Initialize();
    static int IsMDProcessingAllowed(ZYNNXPart* document, const std::string& what);

    // Modes; a different non-zero TSL mode or sub-mode aborts the run.
    static void SetTslMode(int mode);
    static int GetTslMode();
    static std::string GetTslModeName();
    static std::string GetTslModeName(int mode);
    static void SetTslSubMode(int mode);
    static int GetTslSubMode();
    static void SetTslFolderReadMode(int mode);
    static int GetTslFolderReadMode();
    static void SetTslFolderWriteMode(int mode);
    static int GetTslFolderWriteMode();
    static int GetMetaDataMaster();

    static AttrMap GetProductSynchCodeMap();
    static AttrMap GetPartSynchCodeMap();
    static AttrMap GetDrawingSynchCodeMap();
    static AttrMap GetPartNameMap();
    static AttrMap GetPartDefaultValueMap();

    // Synch codes.
    static int IsSynchAttr(const std::string& entityType, const std::string& tslName);
    static int IsSynchAttrProd(const std::string& tslName);
    static int IsSynchAttrPart(const std::string& tslName);
    static int IsSynchAttrDraw(const std::string& tslName);
    static int GetSynchCode(ZynTSLEntity* entity, int overwriting);
    static int IsOverwriteSynchCode(int value);
    static ZynTSLEntity* GetSynchEntity(int value, AsmNode* node, AsmNode* partFather);
    static std::string GetMappedAttrName(const std::string& tslName, ZynTSLEntity* source,
                                         ZynTSLEntity* target);

    // Relation entities between two entities or for a link; null when an end is missing.
    static ZynTSLEntity* CreateDefaultRelEntity(AsmLink* link, ZynTSLEntity* left, ZynTSLEntity* right);
    static void AttachDefaultRelEntity(AsmLink* link);

    // Feature-extension data of NX parts.
    static AttrMap GetPRTMDData(ZYNNXPart* part, int isProduct);
    static int GetPRTMDDataAttr(ZYNNXPart* part, int isProduct, const std::string& name, std::string& value);
    static int GetMDProperty(ZYNNXPart* part, const std::string& name, std::string& value);
    static std::string GetPRTProductFtrExtString(ZYNNXPart* part, const std::string& style);
    static std::string GetFtrExtName(const std::string& style);
    static std::string GetFtrExtKindName(const std::string& style);

    // Writing and erasing NX part master data. Piece-part modes: 0 reading, 1 writing, 2 overwriting.
    static int SetMDProperty(ZYNNXPart* part, const std::string& name, const std::string& value);
    static int SetPRTProductMDString(ZYNNXPart* part, const std::string& text);
    static int SetPRTProductDrwString(ZYNNXPart* part, const std::string& text);
    static int SetPRTProductDSDZString(ZYNNXPart* part, const std::string& text);
    static int ErasePRTProductFtrExtData(ZYNNXPart* part, const std::string& style);
    static int XetPRTPartMDAttr(ZYNNXPart* part, int setFlag, const std::string& name, std::string& value);
    static int ErasePRTPartMDAttr(ZYNNXPart* part, const std::string& name);
    static int XetPRTPartMDAttrs(ZYNNXPart* part, int mode, AttrMap& attrs, int mapping);
    static int XetPRTPartMDAttrs(const std::string& path, int mode, AttrMap& attrs, int mapping);
    static int ErasePRTPartMDAttrs(ZYNNXPart* part);

    // The dummy structure of a patch run: one node per file entity of the TSL file, with the entities above
    // it attached to products. Results: 0 every attachment complete, 1 gaps.
    static int CreateDummyAsm(const std::vector<ZynTSLEntity*>& entities);
    static int AttachToAsm(const std::vector<ZynTSLEntity*>& entities);
    static int AttachProductEntities(AsmNode* node, ZynTSLEntity* fileEntity,
                                     const std::vector<ZynTSLEntity*>& entities);
    static int CheckAttachments();

    // Instance lists of a product: one instance per call, recorded in the father's V5 file entity.
    static void CreateInstanceLists(AsmNode* father, int childIsProduct, int childIsBBox,
                                    const std::string& childInstName, const std::string& childProdName);
    // Lets the NX part tools reach the writers of NX part master data and the instance lists.
    static void RegisterNXAccess();

    // The built-in attribute lists, in option-string form.
    static const char* BuiltInProductList();
    static const char* BuiltInPartList();
    static const char* BuiltInPartNameList();
    static const char* BuiltInPartDefaultValueList();

    // --- Default entities and the synchronisation of the assembly's master data.
    // Fills the node's empty entity places (master, version, item revision, primary folder, file and the
    // relations between them) from the node's own data; places already held keep their entities.
    static void CreateDefaultEntities(AsmNode* node);
    static void CreateAllDefaultEntities();
    // The form of the paths written into TSL attributes: the platform delimiter throughout.
    static std::string PdmPathForm(const std::string& path);
    // Carries the master data read from the CAD documents (the nodes' V5 file entities) into the entities
    // that the TSL file is written from.
    static void SynchAsm();
    static void SynchAsmNode(AsmNode* node);
    static void SynchEntities(ZynTSLEntity* source, ZynTSLEntity* target, int overwrite);
    // Gives each NX product node of the structure (with option value "All" each piece part too) a V5 file
    // entity carrying the master data read from its part.
    static void ReadPRTFtrExt(AsmStruct& structure);
    // --- Master data from the master structure, for one CAD document given by its full path.
    static AttrMap GetMDAttrsFromAsm(const std::string& path);
    static std::string GetDrwAttrFromAsm(const std::string& path);
    static std::string GetDSDZAttrFromAsm(const std::string& path);
    // Ends the attachment of the nodes' entities (relations stay) before a patched TSL file is written.
    static void DetachFromAsm();
    // Default entities for the child of a new link, entered into the TSL file with the link's relation;
    // 1 when the relation is missing.
    static int AddAddtlEntitiesForChild(AsmLink* link);
    static void SynchCheck(AsmNode* node);
    // --- Product master data read back from a document, in the shape the TSL side expects.
    static void AdjustProductMDData(AttrMap& map);
    // CATIA-side counterparts of the NX part operations; CATIA documents are out of reach here.
    static AttrMap GetCATMDData(ZynCATDocument* document);
    static std::string GetCATProductFtrExtString(ZynCATDocument* document);
    static int SetCATProductFtrExtString(ZynCATDocument* document, const std::string& text, int flag);
    static int SetCATProductDrwString(ZynCATDocument* document, const std::string& text);
    static int SetCATProductDSDZString(ZynCATDocument* document, const std::string& text);
    static int UpdateCATPartMDAttrs(ZynCATDocument* document, int changed);
    static int XetCATPartMDAttr(ZynCATDocument* document, int operation, const std::string& name,
                                std::string& value);
    static int EraseCATPartMDAttr(ZynCATDocument* document, const std::string& name);
    static int EraseCATPartMDAttrs(ZynCATDocument* document);
    // Direction 1 writes, 0 reads; 1 when an attribute was refused.
    static int XetCATPartMDAttrs(ZynCATDocument* document, int direction, AttrMap& map, int mapNames);
    static int XetCATPartMDAttrs(const std::string& fileName, int direction, AttrMap& map, int mapNames);
    // What the run learnt about a node's document and file, recorded in its file entity.
    static void SynchNonV5FileEntityData(AsmNode* node);
    // Puts default entities and synchronisation behind the structure passes and the run's road.
    static void RegisterRoadServices();

    // Lets the assembly model, the entities and the TSL file reach the manager.
    static void RegisterAccess();

    static bool DetailedLog();
    // Back to the state at process start; used only by tests.
    static void ResetForTests();
};
