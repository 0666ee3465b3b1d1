#pragma once
#include "ZynRoxLumen.h"
#include "ZynSpecImport.h"
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AsmLink;
class AsmNode;
class ZynXMLEntity;
class ZynXMLFileGeneric;

// The import module for XPDM files, import type 18: a PDM system's XML description of products, their
// document files, 3D representations and product instances becomes the main assembly structure, which is
// then prepared with the passes every import runs. Products are read depth first from the root products the
// product structure names; the readers of each element kind live in ZynXPDMImport_<Topic>.cpp units.
class ZynXPDMImport : public ZynSpecImport
{
public:
    static constexpr int TYPE = 18;
    static constexpr const char* UNSET = "<ZYN_UNSET_STRING>";

    // Product types.
    enum
    {
        PRODUCT_STANDARD = 0,
        PRODUCT_3DPART = 1
    };

    // Element kinds found by their full path from the root; each query runs once per importer.
    struct EntityList
    {
        std::vector<ZynXMLEntity*> entities;
        int collected = 0;
        // The index by id of Collect, filled once.
        int indexed = 0;
        // The entities by the text of one key field (Owned, or id), document order kept per key; filled once.
        std::unordered_map<std::string, std::vector<ZynXMLEntity*>> byKey;
        int keyed = 0;
    };

    // The values of one <ProductInst>, read in document order when the instances are indexed by owner:
    // building the structure walks these records, owner by owner, instead of the scattered elements. Only
    // an instance whose fields all read without a message is plain; any other is read from its element.
    struct InstanceRecord
    {
        ZynXMLEntity* element = nullptr;
        bool plain = false;
        std::string instancing;
        std::string name;
        double rotation[3][3] = {};
        // In millimetres.
        double translation[3] = {};
    };

    static ZynSpecImport* Create();
    // True when the name ends with "xpdm" (exact case, no dot needed).
    static bool IsXPDMFile(const std::string& fileName);

    ZynXPDMImport();
    ~ZynXPDMImport() override;
    ZynXPDMImport(const ZynXPDMImport&) = delete;
    ZynXPDMImport& operator=(const ZynXPDMImport&) = delete;

    // --- driver (importer)
    int ReadFile(const std::string& fileName) override;
    int GetType() override { return TYPE; }
    void SwitchOptions() override;
    virtual bool IsInputFile(const std::string& fileName) const { return IsXPDMFile(fileName); }
    // Builds the structure from the document; always 0.
    int CreateAsmStruct();
    int GetProductType() const { return mProductType; }
    void SetProductType(int type) { mProductType = type; }

    // --- document and products
    static std::string GetIdAttr(const ZynXMLEntity* entity);
    static std::string GetIDChild(const ZynXMLEntity* entity);
    static std::string ProductTypeName(int type);
    ZynXMLEntity* GetFileEntity(const std::string& id);
    ZynXMLEntity* GetProductEntity(const std::string& id);
    void ReadProductStructure();
    void ReadProduct(const std::string& id);
    void ReadProduct(ZynXMLEntity* product);

    // --- nodes, direct links and meta attributes
    // The node of a file under the owning product's id, found or new. A file name that is not one plain
    // file-name component ends the run as an input error.
    AsmNode* GetOrCreateNode(const std::string& fileName, const std::string& refId,
                             const std::string& productIdentifier);
    AsmLink* CreateLink(AsmNode* father, AsmNode* child);
    void CreateDirectLinks();
    // The direct links from the product to one geometry node whose id begins with the product's.
    void CreateDirectLinks(AsmNode* product, AsmNode* geometry);
    // The instance names recorded for the file (name to "1"), each handed out once.
    std::map<std::string, std::string> TakeInstanceNames(const std::string& fileName);
    void AddMetaAttributes(AsmNode* node, ZynXMLEntity* product);

    // --- new-file info and names of new products
    std::string GetNewProductFileName(const std::string& productIdentifier, ZynXMLEntity* product);
    void ReportNewFiles();
    void WriteNewFileInfo(const std::vector<std::string>& fileNames);

    // --- product types, file entities and dummy part nodes
    int ReadProductType(ZynXMLEntity* product);
    AsmNode* ReadFileEntity(const std::string& fileId, const std::string& refId,
                            const std::string& productIdentifier);
    AsmNode* ReadFileEntity(ZynXMLEntity* file, const std::string& refId,
                            const std::string& productIdentifier);
    AsmNode* CreateDummyNode(const std::string& refId, const std::string& productIdentifier);

    // --- representations
    std::vector<AsmNode*> ReadRep3DAggr(const std::string& ownerId, const std::string& productIdentifier,
                                        int* dummyCreated);
    AsmNode* ReadRep3DAggr(ZynXMLEntity* aggregate, const std::string& productIdentifier, int* dummyCreated);
    AsmNode* ReadRep3DInst(const std::string& ownerId, const std::string& productIdentifier);
    AsmNode* ReadRep3DInst(ZynXMLEntity* instance, const std::string& productIdentifier);
    AsmNode* ReadRep3D(const std::string& rep3DId, const std::string& ownerId,
                       const std::string& productIdentifier);
    AsmNode* ReadRep3D(ZynXMLEntity* rep3D, const std::string& ownerId, const std::string& productIdentifier);

    // --- product instances
    void ReadProductInsts(const std::string& ownerId);
    void ReadProductInst(ZynXMLEntity* productInst);
    // The same for an instance whose record is plain; `owned` is its owner's id.
    void ReadProductInst(const InstanceRecord& record, const std::string& owned);

    // --- helpers shared by the readers
    // The items of an id or number list: split at runs of blanks, tabs and line ends; no empty items.
    static std::vector<std::string> SplitItems(const std::string& text);
    // The trace indentation shared by all readers: +2 on entry, -2 on exit while above 1.
    static void RaiseIndent();
    static void LowerIndent();
    static int GetIndent() { return smIndent; }
    // A DEBUG line that begins with as many blanks as the trace indentation holds.
    static void IndentedDebug(const std::string& text);
    // The same line with its text made only when the line is shown; a skipped line still counts.
    template <class MakeText> static void LazyIndentedDebug(MakeText&& makeText)
    {
        if (gRoxLumen.ShowsDebugMessage())
            IndentedDebug(makeText());
        else
            gRoxLumen.SkipDebugMessage();
    }
    // Ends the run with "Internal error in <operation>, line <line> of file >ZynXPDMImport< --- <detail>".
    static void InternalError(const std::string& operation, int line, const std::string& detail);
    // The elements at the path (letter case ignored), collected on first use.
    std::vector<ZynXMLEntity*>& Entities(EntityList& list, const std::string& path);
    // The elements at the path whose key (attribute "id" when key is "id", else the character data of the
    // child element key, read not quietly) is value, in document order; the list is indexed once on first
    // use.
    const std::vector<ZynXMLEntity*>& EntitiesWithKey(EntityList& list, const std::string& path,
                                                      const std::string& key, const std::string& value);
    // The next number of the dummy part file counter ("DUMMY" + n + ".CATPart").
    static int NextDummyPartFileNumber() { return ++smDummyPartFileCounter; }

    // The process-wide state (trace indentation, products read, dummy counters) back to its start values.
    // Used only by tests.
    static void ResetForTests();

    ZynXMLFileGeneric* GetDocument() const { return mDocument; }
    // Used by tests that read a document without a file.
    void SetDocument(ZynXMLFileGeneric* document, int encoding)
    {
        mDocument = document;
        mDocumentEncoding = encoding;
    }

protected:
    void IndexInstanceNames();
    // Reads every product instance into its owner's records, once.
    void IndexInstances();
    // Fills the list and, where given, the index by id, once. The lists of the product structure's
    // elements are filled together.
    void Collect(EntityList& list, const std::string& path,
                 std::unordered_map<std::string, ZynXMLEntity*>* index);
    // Fills the lists of <Product>, <ProductInst>, <Rep3DAggr>, <Rep3DInst> and <Rep3D> below
    // /XPDMXML/ProductStructure in one walk.
    void CollectProductStructure();

    int mProductType = PRODUCT_STANDARD;
    std::unordered_map<std::string, ZynXMLEntity*> mFileIndex;
    std::unordered_map<std::string, ZynXMLEntity*> mProductIndex;
    EntityList mFiles;
    EntityList mProducts;
    EntityList mProductInsts;
    // The records of the product instances by the text of their <Owned>, document order kept per owner.
    std::unordered_map<std::string, std::vector<InstanceRecord>> mInstancesByOwner;
    bool mInstancesIndexed = false;
    // The products read here whose id and ID read without a message, with both: a product instanced again
    // is passed over without reading its element once more.
    std::unordered_map<const ZynXMLEntity*, std::pair<std::string, std::string>> mPlainProducts;
    EntityList mRep3DAggrs;
    EntityList mRep3DInsts;
    EntityList mRep3Ds;
    ZynXMLFileGeneric* mDocument = nullptr;
    int mDocumentEncoding = 1;
    std::string mCurrentInstanceName = UNSET;
    std::map<std::string, std::string> mInstanceNames;
    // The recorded instance names by file while the direct links are made; empty otherwise.
    std::unordered_map<std::string, std::vector<std::map<std::string, std::string>::iterator>>
        mInstanceNamesByFile;

    static int smIndent;
    static std::unordered_set<const ZynXMLEntity*> smProductsRead;
    static int smDummyPartNumberCounter;
    static int smDummyPartFileCounter;
};
