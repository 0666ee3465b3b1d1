#pragma once
#include "AsmPool.h"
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
    // A node under a key, with the place in the list that it had when indexed: the place is trusted while
    // the list still holds the node there, and asked again after the list closed up. As the first entry of a
    // hash in an Index, the entry also carries the hash and whether further entries share it.
    struct IndexEntry
    {
        AsmNode* node;
        uint32_t place : 31;
        uint32_t more : 1;
        uint32_t hash;
    };
    static constexpr uint32_t NO_PLACE = UINT32_MAX;
    // The nodes under 32-bit key hashes. A 4-byte slot of an open-addressed array holds an entry's number and
    // the hash bits above the array's mask; the entries lie in a second array in the order their hashes were
    // first taken. A look-up thus probes a small array at random and reads its entry from one that nodes
    // looked up in list order walk through in order. Most hashes name one node, kept in the hash's entry; the
    // others of a hash (every version node's external name is "/NULL") wait in a list of their own under the
    // hash. An entry once taken stays, emptied, until the array grows, so a hash that comes back takes it
    // again.
    class Index
    {
    public:
        using Slot = IndexEntry;
        void Clear();
        // The entry of the hash, none when the hash has none.
        Slot* Find(uint32_t hash);
        // May move every entry: a Slot found before is found again after.
        void Add(uint32_t hash, const IndexEntry& entry);
        // Add, unless the hash holds an entry of the node already: one probe for both. Whether it added.
        bool AddIfAbsent(uint32_t hash, const IndexEntry& entry);
        size_t Size(const Slot& slot) const;
        IndexEntry& At(Slot& slot, size_t i);
        void RemoveAt(Slot& slot, size_t i);
        // Visits every entry.
        template <typename Visit> void ForEachEntry(Visit visit);
        size_t Count() const { return mCount; }
        // Room for the entries without growing on the way.
        void Reserve(size_t entries);

    private:
        // An array's allocation leaves its elements unwritten: the rehash writes each one itself. Arrays come
        // from AsmPool::AllocateArray, the one place where the memory of large tables is chosen.
        template <typename T> struct UnwrittenAllocator : std::allocator<T>
        {
            template <typename U> struct rebind
            {
                using other = UnwrittenAllocator<U>;
            };
            UnwrittenAllocator() = default;
            template <typename U> UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
            T* allocate(size_t count) { return static_cast<T*>(AsmPool::AllocateArray(count * sizeof(T))); }
            void deallocate(T* array, size_t count) noexcept { AsmPool::FreeArray(array, count * sizeof(T)); }
            template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
            template <typename U, typename... Args> void construct(U* at, Args&&... args)
            {
                ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
            }
        };
        // A slot: 0 when free, else the hash's bits above the mask beside the entry's number plus one.
        using SlotArray = std::vector<uint32_t, UnwrittenAllocator<uint32_t>>;
        using EntryArray = std::vector<IndexEntry, UnwrittenAllocator<IndexEntry>>;
        Slot& SlotFor(uint32_t hash);
        void AddTo(Slot& slot, const IndexEntry& entry);
        void Rehash(size_t capacity);
        SlotArray mSlots;
        // One entry per taken slot; room for as many as the slots may take, so adding moves none.
        EntryArray mEntries;
        std::unordered_map<uint32_t, std::vector<IndexEntry>> mMore;
        // Entries that hold a node (taken ones less the emptied): growing needs no count over the entries.
        size_t mHolding = 0;
        size_t mCount = 0;
    };

    // Marks a removed entry of the node list until the list is closed up again.
    static AsmNode* Hole();
    void Compact() const;
    // An index kind is built at its first look-up, then kept current; kinds never asked cost nothing.
    void BuildIndex(int kind) const;
    // fresh: the node is not in the index yet, so no entry needs to be looked for first.
    void IndexNode(AsmNode* node, int kind, bool fresh) const;
    // Adds the node to every index kind built so far.
    void IndexNodeInBuilt(AsmNode* node, bool fresh) const;
    static std::string KeyOf(const AsmNode* node, int kind);
    static uint32_t HashOf(std::string_view key);
    // The hash of the node's key, without a copy where the key is stored as is.
    static uint32_t KeyHashOf(const AsmNode* node, int kind);
    static uint32_t HashOf(const AsmNode* node);
    static bool HasKey(const AsmNode* node, int kind, const std::string& key);
    // The first node in list order among the candidates of a key that still carries the key and passes the
    // test.
    template <typename Test> AsmNode* FirstIndexed(int kind, const std::string& key, Test test) const;
    // Visits every listed node that still carries the key, with its position in the list.
    template <typename Visit> void ForEachIndexed(int kind, const std::string& key, Visit visit) const;
    size_t PositionOf(const AsmNode* node) const;
    // The entry's node's place in the list, SIZE_MAX when it is no longer listed; the entry learns a moved
    // place.
    size_t PositionOf(IndexEntry& entry) const;
    // The position index follows the list: a node enters it with its first place and leaves it on removal.
    IndexEntry* PositionEntry(const AsmNode* node) const;
    void SetPosition(AsmNode* node, size_t position);
    void ForgetPosition(const AsmNode* node);
    // Where the node's position entry lies: its hash's slot and its number under the hash; no slot when the
    // node is not listed. It stays valid until the next node is added.
    struct PositionAt
    {
        Index::Slot* slot = nullptr;
        size_t i = 0;
    };
    PositionAt FindPosition(const AsmNode* node) const;
    // The position index, made at its first use when the list was filled without it.
    Index& Positions() const
    {
        if (mPositionsPending)
            MakePositions();
        return mPositions;
    }
    void MakePositions() const;
    // After the list closed up, each position entry takes its node's new place; false when the entries do not
    // name every listed node at its one place, and then some may have moved and some not.
    bool MovePositions(const std::vector<uint32_t>& newPlaces) const;
    // After the list closed up, the places kept in the key indexes move with their nodes.
    void MovePlaces(const std::vector<uint32_t>& newPlaces) const;
    // One walk of the cycle check: its mark, how deep it may go (past that it gives up and says so), and the
    // nodes with children it entered.
    struct CycleWalk
    {
        uint64_t mark;
        size_t deepest = SIZE_MAX;
        size_t depth = 0;
        size_t entered = 0;
        bool tooDeep = false;
    };
    bool Cyclic(AsmNode* node, CycleWalk& walk);
    // The check of every listed node: from the roots first, then from the list while a node with children may
    // be left unwalked.
    bool CyclicAnywhere();
    void WriteAlways(const std::string& line) const;
    // The roots in list order. They are swept again when the list may hold other nodes (it grew, or a node
    // left it: every departure counts), when any node's father links or keys changed (see
    // AsmNode::GetRootingEdits) or when the drawing mode changed.
    const std::vector<AsmNode*>& Roots() const;
    // A pass that just made the roots what they are keeps them, instead of a sweep at the next question.
    void KeepRoots(std::vector<AsmNode*> roots) const;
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

    // Position of each listed node, by the hash of the node's address; removed entries leave holes in the
    // list that the next indexed access closes.
    mutable Index mPositions;
    // A copy lists its fresh nodes, each once and none null, and leaves the position index to its first use:
    // a copy that is walked and dropped never makes it.
    mutable bool mPositionsPending = false;
    mutable size_t mHoles = 0;
    uint64_t mDepartures = 0;
    mutable bool mBuilt[INDEX_COUNT] = {};
    mutable bool mAnyBuilt = false;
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
    static std::map<uint64_t, int> smCopyVisited;
};
