#pragma once
#include "AsmSendtoNames.h"
#include "ZYNNXTypes.h"
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AsmConnector;
class AsmLink;
class AsmNode;
class AsmStruct;
class ZYNNXPart;

// Node types that the structure passes ask about.
enum asmnode_type
{
    ASMNODE_TYPE_NONE = 0,
    ASMNODE_TYPE_ANY = 1,
    ASMNODE_TYPE_CATIA_STRUCTURE = 2,
    ASMNODE_TYPE_CATIA_FILE = 3,
    ASMNODE_TYPE_CATIA_GEOMETRY = 4,
    ASMNODE_TYPE_V4_MODEL = 5,
    ASMNODE_TYPE_V5_DOCUMENT = 6,
    ASMNODE_TYPE_CATPRODUCT = 7,
    ASMNODE_TYPE_CATPRODUCT_FILE = 8,
    ASMNODE_TYPE_CATPRODUCT_COMP = 9,
    ASMNODE_TYPE_CATPART = 10,
    ASMNODE_TYPE_DRAWING = 11,
    ASMNODE_TYPE_CATDRAWING = 12,
    ASMNODE_TYPE_V4_PART = 13,
    ASMNODE_TYPE_V4_DRAWING = 14,
    ASMNODE_TYPE_PART = 15,
    ASMNODE_TYPE_CGR = 16,
    ASMNODE_TYPE_NOT_CATPRODUCT = 17,
    ASMNODE_TYPE_LU = 18,
    ASMNODE_TYPE_NX = 19,
    ASMNODE_TYPE_NX_PRT = 20,
    ASMNODE_TYPE_NX_PRODUCT = 21,
    ASMNODE_TYPE_NX_PART = 22,
    ASMNODE_TYPE_NX_DRAWING = 23,
    ASMNODE_TYPE_NX_JT = 24,
    ASMNODE_TYPE_NX_JT_ASSEMBLY = 25,
    ASMNODE_TYPE_NX_GEOMETRY = 26,
    ASMNODE_TYPE_NX_PART_OR_PRODUCT = 27,
    ASMNODE_TYPE_NX_KIN_ARCHIVE = 28,
    ASMNODE_TYPE_XLS = 29,
    ASMNODE_TYPE_CREO_ASSEMBLY = 31,
    ASMNODE_TYPE_CREO_PART = 32,
    ASMNODE_TYPE_CREO_DRAWING = 34,
    ASMNODE_TYPE_NX_LEAF = 40,
    ASMNODE_TYPE_NON_NX = 41,
    ASMNODE_TYPE_NX_ASSEMBLY = 42,
    ASMNODE_TYPE_NON_CATIA = 43
};

// Static queries over nodes and structures. Holds no instance data; its caches live for the process.
class AsmStructUtils
{
public:
    // Nodes in the order they were made, wherever they lie in memory: what is done for each node of a set
    // comes in the same order from run to run.
    struct ByNodeSerial
    {
        bool operator()(const AsmNode* a, const AsmNode* b) const;
    };
    using NodeSet = std::map<AsmNode*, int, ByNodeSerial>;

    // --- node types
    static int NodeIsA(const AsmNode* node, asmnode_type type);
    static int NodeIsA(const AsmNode* node, const std::string& suffix, bool exactCase);
    static int NodeIsA(const AsmNode* node, const std::vector<asmnode_type>& types);
    static int NodeIsA(const std::string& fileName, asmnode_type type);
    static int CompareZynNodeType(asmnode_type type, const std::string& text);
    static int HasChildOfType(const AsmNode* node, const std::string& suffix, int recursive);
    static int HasChildOfType(const AsmNode* node, asmnode_type type, int recursive);
    static int HasOnlyChildrenOfTypes(const AsmNode* node, const std::vector<asmnode_type>& types);
    static int HasNodesOfType(AsmStruct& structure, asmnode_type type);
    static NodeSet GetNodesOfType(AsmStruct& structure, asmnode_type type);
    static std::vector<AsmNode*> GetNodesOfTypeSorted(AsmStruct& structure, asmnode_type type);
    static NodeSet GetNodesByPrefixedTSLId(const std::string& prefixedId, const std::string& tslType);
    static NodeSet GetNodesWithMarker(AsmStruct& structure, const std::string& marker);
    static int GetNumNodesWithMarker(AsmStruct& structure, const std::string& marker);

    // --- children
    static int HasChildWithName(AsmNode& node, const std::string& name, int includeComponents, int recursive,
                                int stopAtClassified);
    static void ClearHasChildWithNameCaches();
    static int CompareChildren(AsmNode* left, AsmNode* right, std::string& message);
    static void AddAsLeaf(AsmNode& leaf, AsmNode& node);

    // --- structure queries
    static std::list<std::string> GetAllFiles(AsmStruct* structure, const std::string& suffix,
                                              int currentNames, int onlyExisting);
    static std::list<std::string> GetAllFiles(AsmStruct* structure, asmnode_type type, int currentNames,
                                              int onlyExisting);
    static std::vector<AsmConnector*> GetConnectors(AsmStruct* structure, const void* object, int end,
                                                    int fromTo, int type, int refType);
    static std::vector<AsmConnector*> GetConnectors(AsmStruct* structure, const void* from, const void* to,
                                                    int fromTo, int type, int refType);
    static int64_t GetLinkCount(const AsmNode* node);
    static int64_t GetLinkCount(AsmStruct* structure);
    static void ClearNodeSizes();
    // Both size caches; only for tests, which number their nodes from 1 again.
    static void ForgetAllNodeSizesForTests();
    // Only the sizes a change of the node's classification can change: its own and those of every node above
    // it.
    static void ClearNodeSizes(AsmNode* changed);

    // --- the run-wide record of renamed file names
    // Forgets every mapping: a run that reads its structure afresh starts without any.
    static void ClearSendtoMappings();
    // Room for that many more names, so that a pass mapping every node does not regrow the tables.
    static void ReserveSendtoMappings(size_t more);
    static void AddSendtoMapping(const std::string& oldName, const std::string& newName,
                                 int ambiguityAllowed);
    // With conflicts given, a mapping that contradicts an earlier one is noted there in the words of the
    // abort instead of ending the run, and the mapping goes on as after an abort that lets the run continue.
    static void AddSendtoMapping(const std::string& oldName, const std::string& newName, int ambiguityAllowed,
                                 std::vector<std::string>* conflicts);
    static std::string GetNewSendtoName(const std::string& oldName);
    static std::string GetOldSendtoName(const std::string& newName);
    static int IsOldSendtoName(const std::string& name, int normalised);
    static int IsNewSendtoName(const std::string& name, int normalised);
    static int IsSendtoName(const std::string& name, int normalised);
    static std::string GetOtherName(const std::string& path, int toNew);
    static std::map<std::string, std::string> GetNameMapping(AsmStruct* structure, int nameOnly,
                                                             int skipKinematics, asmnode_type type);
    static int IsOrigRoot(const std::string& path);

    // --- NX component tags of links and NX parts of nodes
    static void SetLinkFromLocalOccComponent(int tag, AsmLink* link);
    static void SetLinkFromLocalInstComponent(int tag, AsmLink* link);
    static AsmLink* GetLinkFromLocalOccComponent(int tag);
    static AsmLink* GetLinkFromLocalInstComponent(int tag);
    static AsmNode* GetNodeByNXPart(ZYNNXPart* part);

    // --- sizes of the files of one node type below a node or in a structure
    static int64_t GetAsmSize(AsmStruct& structure, int useOldNames, asmnode_type type);
    // The sums of GetAsmSize for several types, each node's file asked for once.
    static std::vector<int64_t> GetAsmSizes(AsmStruct& structure, int useOldNames,
                                            const std::vector<asmnode_type>& types);
    static int64_t GetAssemblySize(AsmNode* node, int useOldNames, asmnode_type type, int stopAtClassified,
                                   const std::string& prefix);
    static int64_t GetMaximumPhysicalFatherSubAssSize(AsmNode* node, int useOldNames, asmnode_type type,
                                                      int stopAtClassified);
    static int64_t GetAverageChildSubAssSize(AsmNode* node, int useOldNames, asmnode_type type,
                                             int stopAtClassified);
    static AsmNode* GetFirstPhysicalFather(AsmNode* node, AsmLink* link = nullptr);
    static void GetAllFathers(AsmNode* node, std::map<AsmNode*, int>& fathers, const std::string& marker);

    // Preparation: roots, node scan, drawings, repairs, clean-up
    static void ProcessVisuFiles(AsmStruct* structure);
    static int RemoveAllChildren(AsmStruct* structure, AsmNode* node, const std::string& kind, AsmNode* keep);
    static void ProcessCatalogs(AsmStruct* structure);
    static void ProcessV4Drawings(AsmStruct* structure);
    static void DeleteInhomV4Children(AsmStruct* structure);
    static void DeleteInhomV4Children(AsmStruct* structure, AsmNode* product);
    static void DeleteMarkedNodes(AsmStruct* structure, const std::string& marker);
    static void HandleStandaloneModels(AsmStruct* structure);
    static void AdjustFileNames(AsmStruct* structure);
    // Part numbers of the products that hold the node's file, sorted, each once.
    static std::vector<std::string> GetSNRList(AsmNode* node);
    static std::vector<std::string> GetSNRList(const std::string& fileName);
    static void CheckDuplicateFileNames(AsmStruct* structure);
    // A file suffix the node scan keeps: none, zip, prt or jt.
    static bool HasSupportedSuffix(const std::string& name);
    // A file named by the structure, joined safely onto a folder that lies in the working or the input
    // folder; false, with a severe warning about the input, for any other name.
    static bool StructureFilePath(const std::string& folder, const std::string& name, std::string& path);
    // Moves a file named by the structure to its new name; refuses unsafe names and never overwrites a file
    // that no node of the main structure owns. False when nothing was moved.
    static bool MoveStructureFile(const std::string& fromFolder, const std::string& fromName,
                                  const std::string& toFolder, const std::string& toName);
    // The checks of MoveStructureFile alone, with the two paths.
    static bool CheckStructureMove(const std::string& fromFolder, const std::string& fromName,
                                   const std::string& toFolder, const std::string& toName, std::string& from,
                                   std::string& to);
    // The unit's detailed log (test switch AsmStructUtils or ZYNROXLDEBUG).
    static bool IsTracing() { return Trace(); }
    // Hands the engine the structure-bound node rules; the structure constructor calls it.
    static void RegisterWithEngine();

    // Preparation: JT, renames, final preparation, orphans, shortening, sub-trees
    static void CreateOrphansAsm(std::map<std::string, std::string>& geoFiles,
                                 std::map<std::string, std::string>& drwFiles);
    static std::string GetOrphanPartNumber(AsmNode* node);
    static void PruneSubTree();
    static void ShrinkFileNames(AsmStruct& structure, int moveFiles);
    static void DumpLocalComponentTagMap();
    static int LoadSubTree(const std::string& path, ZYN_CLASSIFY_VALIDATE_MODE mode, int withJTs);
    static int LoadSubTree(AsmNode* node, ZYN_CLASSIFY_VALIDATE_MODE mode, int withJTs,
                           const std::string& marker);
    static void LoadComplete(AsmStruct& structure);
    static int NeedsTransientifications();
    static int NeedsKinematicLoadAndSave();
    static int PreProcessClosedSubTree(const std::string& path);
    static int PreProcessClosedSubTree(AsmNode* node);
    // Forgets the two cached run-wide decisions; used only by tests.
    static void ResetSubTreeDecisionsForTests();
    // Forgets the links recorded by component tag (a run records them once, a test program many times over
    // structures it deletes); used only by tests.
    static void ForgetComponentTagsForTests();

private:
    static std::map<AsmNode*, int> s_LoadSubTreeVisited;
    static std::map<AsmNode*, int> s_PreProcessVisited;
    static int s_NumTransientifications;
    static int s_KinematicLoadAndSave;

    // Sizes by node (serial number, never reused in a run) and node type; the cache of the walks that stop at
    // classified nodes is emptied by ClearNodeSizes, the other lives to process end.
    static std::map<std::pair<uint64_t, int>, int64_t>& SizeCache(bool stopAtClassified);
    static int64_t GetNodeSize(AsmNode* node, int useOldNames, asmnode_type type);
    // The rule of a kind the node's class alone does not decide (see NodeIsA).
    static int NodeIsAByRule(const AsmNode* node, asmnode_type type);
    static bool Trace();
    // Links by component tag, sorted by tag. The library hands tags out in rising order, so an entry is
    // almost always added at the end; blocks of entries take a third of a tree's room and never move. Tags
    // and links lie in blocks of their own, the i-th link beside the i-th tag: a pair would carry four
    // bytes of padding per entry.
    struct ComponentTagLinks
    {
        std::deque<int> tags;
        std::deque<AsmLink*> links;
    };
    static ComponentTagLinks s_LocalOccComponentTagMap;
    static ComponentTagLinks s_LocalInstComponentTagMap;
    // One entry per known file name, for its mapping as an old name and as a new name: a name kept as it is
    // takes one look-up and no copies. The other name is stored only where it differs from the key.
    static AsmSendtoNames s_Sendto;
};

// Marks the node and everything below it as the pruned section.
void MarkPrunedSection(AsmNode* node);
