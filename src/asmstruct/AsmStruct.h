#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class AsmConnector;
class AsmLink;
class AsmNode;

// One assembly structure: the list of its nodes and of its connectors. Links are kept by the nodes; the roots
// are the nodes without father links, found by a sweep of the list and kept until an edit may have changed
// them. The structure owns its nodes unless it is marked not-owning.
class AsmStruct
{
public:
    AsmStruct();
    ~AsmStruct();
    AsmStruct(const AsmStruct&) = delete;
    AsmStruct& operator=(const AsmStruct&) = delete;

    // The one main structure of the run.
    static AsmStruct* GetMainStruct();
    static AsmNode* GetArtificialRoot() { return mArtificialRoot; }
    static void SetArtificialRoot(AsmNode* node) { mArtificialRoot = node; }
    static constexpr const char* UNKNOWN_AIA_VALUE = "__UNKNOWN_AIA_VALUE__";

    // --- lists
    void Clear();
    void AddNode(AsmNode* node);
    void AddConnector(AsmConnector* connector);
    int GetNumNodes() const;
    AsmNode* GetNode(int index) const;
    // The nodes in list order.
    const std::vector<AsmNode*>& GetNodes() const;
    int GetNumConnectors() const { return static_cast<int>(mConnectors.size()); }
    AsmConnector* GetConnector(int index) const { return mConnectors[index]; }
    const std::vector<AsmConnector*>& GetConnectors() const { return mConnectors; }
    std::string GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    void SetNotOwning(bool notOwning) { mNotOwning = notOwning; }
    int GetNodeCountOffset() const { return mNodeCountOffset; }
    void SetNodeCountOffset(int offset) { mNodeCountOffset = offset; }
    int HasLUNodes() const { return mHasLU; }
    void SetHasLUNodes(int value) { mHasLU = value; }
    int GetNXDrawingNodesStatus() const { return mNXDrawingNodesStatus; }
    void SetNXDrawingNodesStatus(int status) { mNXDrawingNodesStatus = status; }
    bool IsCyclicFlagSet() const { return mCyclic; }
    // Forgets a cycle found before, as a new structure knows none; used only by tests.
    void ForgetCycleForTests() { mCyclic = false; }
    bool Contains(const AsmNode* node) const;
    // Counts the nodes that ever left the list: a walk over a copy of the list that sees the count unchanged
    // knows every node of its copy still listed, without asking for each.
    uint64_t GetDepartures() const { return mDepartures; }

    // --- roots
    std::vector<AsmNode*> GetRootNodes() const;
    int GetNumRootNodes() const { return static_cast<int>(Roots().size()); }
    AsmNode* GetRootNode() const;
    AsmNode* GetRootNode(int index) const;
    AsmNode* GetFirstRootNode() const;
    int HasRootNode() const;
    std::vector<AsmNode*> GetRootNodesWithMarker(const std::string& marker) const;
    int GetNumRootNodesWithMarker(const std::string& marker) const
    {
        return static_cast<int>(GetRootNodesWithMarker(marker).size());
    }
    std::vector<AsmNode*> GetOrigRootFlaggedNodes() const;
    int GetNumOrigRootFlaggedNodes() const { return static_cast<int>(GetOrigRootFlaggedNodes().size()); }
    static std::vector<AsmNode*> GetChildNodes(const AsmNode* node);

    // --- look-ups: the first node in list order wins
    AsmNode* GetNodeByUniquePath(const std::string& path) const;
    AsmNode* GetNodeByExtName(const std::string& name, int useNew, int exact) const;
    // Visits every listed node whose external name is exactly the name, in no particular order.
    void ForEachNodeWithExtName(const std::string& name, const std::function<void(AsmNode*)>& visit) const;
    AsmNode* GetNodeById(const std::string& id) const;
    AsmNode* GetFileNodeByPath(const std::string& path, int useNew) const;
    AsmNode* GetFileNodeByExtName(const std::string& name, int useNew) const;
    AsmNode* GetNodeByFileNameAndId(const std::string& fileName, const std::string& id,
                                    const std::string& extPath) const;
    AsmNode* GetNodeByStepInstance(uint64_t handle) const;
    void GetFirstProdDef(uint64_t& handle) const;
    std::set<AsmLink*> GetChildLinksByExtInstanceName(const std::string& name) const;
    AsmNode* GetNodeByPathAndAttributes(const std::string& path,
                                        const std::map<std::string, std::string>& attributes,
                                        int useNew) const;
    AsmNode* GetNodeByProductId(const std::string& productId, int nodeType, int moduloBlanks) const;
    AsmNode* GetNodeByCharacteristicName(const std::string& name, int nodeType) const;

    // --- cycle check
    bool IsCyclic(AsmNode* start);

    // Preparation: instances, components, ambiguities, suppressed nodes
    // Instance pass: duplicate links out, instance names numbered, relation counts checked, child links
    // ordered; relCountMode 1 replaces bad counts by instance numbers, -1 unsets them, -2 unsets those below
    // 1, 0 reports only.
    void ScanForRoxLumenInstances(bool sortChildLinks);
    void ScanForDuplInstances();
    void ProcessInstanceCounters(bool renumber, int relCountMode);
    void SingularizeFathers(AsmNode* node);
    // Component pass and its steps.
    void ScanForRoxLumenComponents();
    void PropagateComponentNames();
    void PropagateComponentNames(AsmNode* node);
    void ChangeSendtoName();
    void ExternalizeRoofComps();
    void ExternalizeRoofComp(AsmNode* node);
    // A component shared by fathers stored in different files gets a copy per storage.
    void BreakupAmbiguities(int loopCount);
    int ComparePhysicalFatherLists(AsmNode* first, AsmNode* second);
    void CollectPhysicalFathers(AsmNode* node, std::map<AsmNode*, int>& fathers);
    // Checks for names that collide on disk.
    void ResolveAmbiguities();
    void ResolveExtNameAmbiguities();
    int ResolveExtModelNameAmbiguities(const std::string& name);
    void ResolveFileNameAmbiguities();
    void ResolveComponentAmbiguities();
    int ResolveComponentAmbiguities(AsmNode* node);
    int HandleSuppressedNodes(AsmNode* node);
    void OmitLeafComponents();
    void AddCompLayer();
    void CreateParallelTree();
    // Name postfixes "_" + number that make a copied node's names unique.
    static void append_to_node_id(AsmNode* node, unsigned number);
    static void append_to_node_localname(AsmNode* node, unsigned number);
    static void append_to_node_filename(AsmNode* node, unsigned number);

    // --- editing
    void RemoveNode(AsmNode* node, int keepLinks);
    int RemoveLink(AsmLink* link, int unused);
    AsmStruct* CopyStruct(AsmStruct* source);
    void CopyLinks(AsmNode* source, std::map<AsmNode*, AsmNode*>& nodeMap);
    void CopySubTree(AsmNode* node, AsmStruct*& copy, std::map<AsmNode*, AsmNode*>*& nodeMap);
    AsmNode* ReplaceSubTree(AsmNode* leaf, AsmStruct* insert);
    AsmNode* ReplaceSubTree(AsmNode* leaf, AsmNode* node);
    void ReplaceRoot(AsmNode* node);
    int PruneSubTree(AsmNode* father, int depth, int skipRootVisible);
    void FilterNodes();
    void ExportifyNames();
    void IsolateAsmFiles();
    void ShrinkAsmToExistingFiles();

    // --- dump
    void Dump(int unused);
    void DumpNodeVec();

    // Preparation: JT, renames, final preparation, orphans, shortening, sub-trees
    void ScanForJTWrapper();
    void ScanForJTMirrorParts();
    void CheckRenameMethod();
    void CreateSendtoMappings();
    void CheckForRenameConflicts();
    void PrepareForSaveAs();
    void PostProcess();
    void PrepareForModelsWithUnicodeConflict();
    void AdjustLowerCaseConflicts();
    void HandleDummyRetrievedNodes(int all);
    void UnsetTslMirrorAttributes();
    void CheckPartNumbersDifferingByBlanks();
    void CheckIdenticalPartNumbers();
    // Both checks above on one walk over the nodes, with the same warnings in the same order.
    void CheckPartNumbers();

    // The node's names changed: look-up indexes follow.
    void NodeKeysChanged(AsmNode* node);

    // Preparation: roots, node scan, drawings, repairs, clean-up
    void MarkOrigRoots();
    void CreateArtificialRoot();
    void CreateArtificialRoots();
    AsmNode* CreateArtificialTopNode(AsmNode* child, int uuidVariant, int bundleIndex);
    void MarkArtificialRoot();
    int HasArtificialRoot();
    void DeleteArtificialRoot();
    std::vector<AsmNode*> GetHiddenSecondLevelRootNodes();
    int GetNumHiddenSecondLevelRootNodes()
    {
        return static_cast<int>(GetHiddenSecondLevelRootNodes().size());
    }
    std::vector<AsmNode*> GetOriginalRootNodes();
    int GetNumOriginalRootNodes() { return static_cast<int>(GetOriginalRootNodes().size()); }
    std::vector<AsmNode*> GetNonArtificialRootNodes();
    int GetNumNonArtificialRootNodes() { return static_cast<int>(GetNonArtificialRootNodes().size()); }
    void HandleStandaloneNodes();
    void ScanForRoxLumenNodes(int handleLU);
    void HandleRootLUProducts(AsmNode* node, int handleLU);
    // Removes the node's children of file types the NX side cannot take; the number removed.
    int RemoveUnsupportedChildren(AsmNode* node);
    void MorphOrIgnoreBySuffix(AsmNode* node, int& remove);
    int ScanForDrawingNodes(int drawingsToTop);
    int HandleDrawingsOnlyStruct(int process);
    int HandleSingleNodeStruct(int unused);
    void SplitGeometryFromRoot();
    void ExpandExternalStepAssemblies();
    void NoOpPass() {}
    void DeleteInvalidDummyTBSVNodes();
    void WrapLeafInProduct(int addChild, AsmNode* child, AsmNode* leaf);
    static void ResetWrapCounter() { smWrapCounter = 0; }
    static int GetWrapCounter() { return smWrapCounter; }

    // --- master structure from the current STEP model
    // Builds nodes, links and connectors from the model; the path reaches only the link pass.
    void ReadMasterStructureFromStep(const std::string& path);
    // The node of a product_definition or of an additional representation, made on first request.
    AsmNode* GetOrCreateStepNode(uint64_t instance);
    // mainFlag 1: a shape_definition_representation's placements; 0: an additional shape_representation.
    void AddStepLinks(uint64_t instance, int mainFlag);
    void SetStepExternalNames();
    void AddStepDocumentProducts();
    void AddStepConnector(uint64_t documentRelationship);
    // An external node whose STEP file is now the current model: a single part gets its imported flag,
    // an assembly's root takes the node's place with the other nodes appended.
    void ExpandStepNodeFromModel(AsmNode* node);
    // The count of nodes made from STEP data, which goes into their names; tests only reset it.
    static void ResetStepNodeCounter();

private:
    enum IndexKind
    {
        BY_ID,
        BY_EXT_NAME,
        BY_EXT_NAME_NOCASE,
        BY_EXT_NAME_NEW,
        BY_EXT_NAME_NEW_NOCASE,
        BY_UNIQUE_PATH,
        BY_UNIQUE_PATH_NEW,
        BY_PRODUCT_ID,
        INDEX_COUNT
    };
    // A listed node: its first place in the list and the number its index entries carry. Entries with an
    // older number are stale (the node left the list or took other keys) and are dropped when met.
    struct Listing
    {
        size_t place;
        uint64_t serial;
    };
    // An entry also keeps the place its node had when it was last seen: while the list holds the entry's
    // listing there, no look-up of the node's listing is needed.
    struct IndexEntry
    {
        AsmNode* node;
        uint64_t serial;
        size_t place;
    };
    // The entries by the hash of their keys, which keeps no copy of a key: a bucket may also hold nodes of
    // another key of the same hash, which every look-up passes over since it checks each candidate's key.
    using Index = std::unordered_map<size_t, std::vector<IndexEntry>>;

    // Marks a removed entry of the node list until the list is closed up again.
    static AsmNode* Hole();
    void Compact() const;
    // An index kind is built at its first look-up, then kept current; kinds never asked cost nothing.
    void BuildIndex(int kind) const;
    void IndexNode(AsmNode* node, int kind, const Listing& listing) const;
    // Adds the node's entries to every index kind built so far.
    void IndexNodeInBuilt(AsmNode* node, const Listing& listing) const;
    static std::string KeyOf(const AsmNode* node, int kind);
    static size_t KeyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }
    // The hash of the node's key, taken from the key where the node keeps it as is.
    static size_t KeyHashOf(const AsmNode* node, int kind);
    static bool HasKey(const AsmNode* node, int kind, const std::string& key);
    // Visits the listed nodes that carry the key, each once, with their places; stale entries met are
    // dropped. The visit must not change the index.
    template <typename Visit> void ForEachIndexed(int kind, const std::string& key, Visit visit) const;
    // The first node in list order among those that carry the key and pass the test.
    template <typename Test> AsmNode* FirstIndexed(int kind, const std::string& key, Test test) const;
    size_t PositionOf(const AsmNode* node) const;
    // The listing of every listed node, made at its first use when the list was filled without it.
    std::unordered_map<const AsmNode*, Listing>& Listed() const
    {
        if (mListingPending)
            MakeListing();
        return mListed;
    }
    void MakeListing() const;
    // The serial of the listing at the place, 0 when none is known there.
    uint64_t SerialAt(size_t place) const { return place < mSerialAt.size() ? mSerialAt[place] : 0; }
    void SetSerialAt(size_t place, uint64_t serial) const;
    // A node new to the list takes its place and fresh entries in the built indexes.
    void List(AsmNode* node, size_t place) const;
    // One walk of the cycle check: its mark, and the nodes on the path, each with the number of its children
    // walked so far. Nodes finished in one walk are passed over by every later start of the same walk.
    struct CycleWalk
    {
        uint64_t mark;
        std::vector<std::pair<AsmNode*, size_t>> path;
    };
    bool Cyclic(AsmNode* start, CycleWalk& walk);
    // The check of every listed node, each entered once.
    bool CyclicAnywhere();
    void WriteAlways(const std::string& line) const;
    // The roots in list order. They are swept again when the list may hold other nodes (it grew, or a node
    // left it: every departure counts), when any node's father links or keys changed (see
    // AsmNode::GetRootingEdits) or when the drawing mode changed.
    const std::vector<AsmNode*>& Roots() const;
    struct KeptRoots
    {
        bool valid = false;
        bool drawingsAreRoots = false;
        uint64_t rootingEdits = 0;
        uint64_t departures = 0;
        size_t listed = 0;
        std::vector<AsmNode*> roots;
    };
    mutable KeptRoots mRoots;

    bool mCyclic = false;
    mutable std::vector<AsmNode*> mNodes;
    std::vector<AsmConnector*> mConnectors;
    int mNodeCountOffset = 0;
    bool mNotOwning = false;
    std::string mName;
    int mHasLU = 0;
    int mNXDrawingNodesStatus = -1;

    mutable std::unordered_map<const AsmNode*, Listing> mListed;
    mutable uint64_t mLastSerial = 0;
    // The serial of the listing at each place of the list.
    mutable std::vector<uint64_t> mSerialAt;
    // A copy lists its fresh nodes, each once and none null, and leaves the listing to its first use: a copy
    // that is walked and dropped never makes it.
    mutable bool mListingPending = false;
    // Removed entries leave holes in the list that the next access by index closes.
    mutable size_t mHoles = 0;
    uint64_t mDepartures = 0;
    mutable bool mBuilt[INDEX_COUNT] = {};
    mutable Index mIndexes[INDEX_COUNT];

    static AsmNode* mArtificialRoot;
    // Preparation: roots, node scan, drawings, repairs, clean-up
    static int smWrapCounter;
    static std::map<std::string, int> smVisitedIds;
    bool DrawingToTop(AsmNode* drawing, int artificial, const std::string& label);
    bool DrawingBelowMaster(AsmNode* drawing, int artificial, bool inBetween, const std::string& label);
    void AbsorbChild(AsmNode* node, AsmNode* child, AsmLink* link);
    void CompleteNodeNames(AsmNode* node, const std::string& inFileDir);
    // The replacement takes the node's links and its place in the list; the node stays alive, since
    // index entries may still point at it.
    void TakeNodePlace(AsmNode* node, AsmNode* replacement);
    // The father's own level of the pruning: its children taken out where the depth says so.
    void PruneLevel(AsmNode* father, int depth, int skipRootVisible, bool trace);
    static std::map<uint64_t, int> smCopyVisited;
};
