/*
 * Answers questions about the graph of AsmNode and AsmLink objects: what kind a node is, what lies
 * below it, which files and connectors a structure has and how many links a sub-tree expands to.
 * Kind questions go through NodeIsA, which asks the node's class first, then its stored type text,
 * and leaves the composite and file-name kinds to NodeIsAByRule, which calls back into NodeIsA.
 * Name and size answers are kept in static caches keyed by node serial, so they hold only until
 * links or classification change; the Clear methods must run then. Counting and cache clearing
 * leave walk marks in the nodes themselves, so two such walks must not overlap. Two static tables
 * also map component tags to links.
 */
#include "AsmStructUtils.h"
#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

// Each table is a pair of parallel deques: tags[i] belongs to links[i], and the tags ascend.
// SetTagLink keeps both rules and FindTagLink relies on them, so neither deque may be changed
// alone.
AsmStructUtils::ComponentTagLinks AsmStructUtils::s_LocalOccComponentTagMap;
AsmStructUtils::ComponentTagLinks AsmStructUtils::s_LocalInstComponentTagMap;

namespace
{
// The answers of HasChildWithName per node (by serial number) and name; cache I when the walk stops at
// classified nodes, cache II otherwise.
struct ChildNameKey
{
    // The serial stands for the node instead of its address, so a node allocated where a deleted
    // one stood does not inherit its answers, as long as serials are not reused.
    uint64_t serial;
    std::string name;
    bool operator==(const ChildNameKey& other) const { return serial == other.serial && name == other.name; }
};
struct ChildNameHash
{
    // Both fields go into the hash so that one name asked of many nodes spreads over the buckets.
    // A collision costs only time, since operator== compares both fields.
    size_t operator()(const ChildNameKey& key) const
    {
        return std::hash<std::string>()(key.name) ^ (std::hash<uint64_t>()(key.serial) * 31);
    }
};
using ChildNameCache = std::unordered_map<ChildNameKey, int, ChildNameHash>;
ChildNameCache sCacheI;
ChildNameCache sCacheII;

// The types a stored node type text can name (see CompareZynNodeType).
bool NamedByText(asmnode_type type)
{
    // Keep this list in step with CompareZynNodeType. A type that has a text there but is missing
    // both here and in kClassKinds would never have its stored text read by NodeIsA.
    switch (type)
    {
    case ASMNODE_TYPE_NX_PRODUCT:
    case ASMNODE_TYPE_NX_PART:
    case ASMNODE_TYPE_NX_DRAWING:
    case ASMNODE_TYPE_NX_JT:
    case ASMNODE_TYPE_NX_JT_ASSEMBLY:
    case ASMNODE_TYPE_NX_KIN_ARCHIVE:
    case ASMNODE_TYPE_CREO_ASSEMBLY:
    case ASMNODE_TYPE_CREO_PART:
    case ASMNODE_TYPE_CREO_DRAWING:
        return true;
    default:
        return false;
    }
}

// The kinds the node's class alone decides beside a stored type text, and the class of each. The first four
// are the kinds of NX file; an NX JT assembly is an NX JT by class and by text: the JT kind answers for it.
constexpr std::pair<asmnode_type, int> kClassKinds[] = {
    {ASMNODE_TYPE_NX_PRODUCT, AsmNode::ASMNODE_NXPROD},
    {ASMNODE_TYPE_NX_PART, AsmNode::ASMNODE_LEAF_NXPART},
    {ASMNODE_TYPE_NX_JT, AsmNode::ASMNODE_LEAF_NX_JT},
    {ASMNODE_TYPE_NX_DRAWING, AsmNode::ASMNODE_LEAF_NXDRW},
    {ASMNODE_TYPE_NX_KIN_ARCHIVE, AsmNode::ASMNODE_LEAF_NX_KIN_ARC},
    {ASMNODE_TYPE_CREO_ASSEMBLY, AsmNode::ASMNODE_CREOPROD},
    {ASMNODE_TYPE_CREO_PART, AsmNode::ASMNODE_LEAF_CREOPART},
    {ASMNODE_TYPE_CREO_DRAWING, AsmNode::ASMNODE_LEAF_CREODRW},
};
// Taken by position: a row inserted among the first four, or a new order of the table, changes
// what IsNxFile accepts.
constexpr std::span<const std::pair<asmnode_type, int>> kNxFileKinds = std::span(kClassKinds).first(4);

// The class of each kind in kClassKinds by the kind's number, 0 for the other kinds.
constexpr auto kClassOfKind = []
{
    // The array starts as all zeros, and 0 means "not decided by class". A class numbered 0 in
    // kClassKinds would therefore send its kind on to NodeIsAByRule, which has no case for these
    // kinds and aborts. A kind numbered above ASMNODE_TYPE_NON_CATIA would not compile, because
    // the array is filled in a constant expression.
    std::array<int, ASMNODE_TYPE_NON_CATIA + 1> classes{};
    for (const auto& [kind, kindClass] : kClassKinds)
        classes[kind] = kindClass;
    return classes;
}();

int ClassOfKind(asmnode_type type)
{
    // The cast turns a negative number into a huge one, so the single upper bound check covers
    // both ends of the range.
    const auto number = static_cast<size_t>(type);
    return number < kClassOfKind.size() ? kClassOfKind[number] : 0;
}

// Whether the node is of any NX file kind, as the rule of each kind in turn tells: the passes ask it of
// every node, and the class answers without a call per kind; the stored text is read only where no class
// does.
int IsNxFile(const AsmNode* node)
{
    const int classId = node->GetClassId();
    for (const auto& [kind, kindClass] : kNxFileKinds)
        if (classId == kindClass)
            return 1;
    const std::string& stored = node->GetZynNodeTypeRef();
    // None of the type texts is empty, so leaving here only saves the compares.
    if (stored.empty())
        return 0;
    for (const auto& [kind, kindClass] : kNxFileKinds)
        if (AsmStructUtils::CompareZynNodeType(kind, stored))
            return 1;
    return 0;
}
} // namespace

bool AsmStructUtils::Trace()
{
    // The switches are read once, on the first call; a switch set later in the run has no effect
    // here.
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("AsmStructUtils") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNROXLDEBUG");
    return on;
}

std::map<std::pair<uint64_t, int>, int64_t>& AsmStructUtils::SizeCache(bool classified)
{
    // Two separate maps, because a size that stops at classified nodes differs from the full size
    // of the same node. They are handed out by reference, so callers fill and erase them in place.
    static std::map<std::pair<uint64_t, int>, int64_t> plain, stopAtClassified;
    return classified ? stopAtClassified : plain;
}

// --- node types

int AsmStructUtils::CompareZynNodeType(asmnode_type type, const std::string& text)
{
    // The whole text must match, in exact case: "ASM-PRT" is an NX product and "ASM" a Creo
    // assembly, and neither answers for the other. "JT" serves two types, so the text alone cannot
    // tell a JT part from a JT assembly. A type not listed matches no text.
    switch (type)
    {
    case ASMNODE_TYPE_NX_PRODUCT:
        return text == "ASM-PRT";
    case ASMNODE_TYPE_NX_PART:
        return text == "GEO-PRT";
    case ASMNODE_TYPE_NX_DRAWING:
        return text == "DRW-PRT";
    case ASMNODE_TYPE_NX_JT:
    case ASMNODE_TYPE_NX_JT_ASSEMBLY:
        return text == "JT";
    case ASMNODE_TYPE_NX_KIN_ARCHIVE:
        return text == "KIN-ZIP";
    case ASMNODE_TYPE_CREO_ASSEMBLY:
        return text == "ASM";
    case ASMNODE_TYPE_CREO_PART:
        return text == "GEO";
    case ASMNODE_TYPE_CREO_DRAWING:
        return text == "DRW";
    default:
        return 0;
    }
}

int AsmStructUtils::NodeIsA(const AsmNode* node, asmnode_type type)
{
    // The order of these early exits matters: a null node is of no type, not even
    // ASMNODE_TYPE_ANY, and everything after this line may use the node freely.
    if (!node || type == ASMNODE_TYPE_NONE)
        return 0;
    if (type == ASMNODE_TYPE_ANY)
        return 1;
    if (type == ASMNODE_TYPE_NX)
        return IsNxFile(node);
    // An NX assembly is what an NX product is.
    if (type == ASMNODE_TYPE_NX_ASSEMBLY)
        type = ASMNODE_TYPE_NX_PRODUCT;
    // The class first: the types a stored text can name are decided by the node's class; the stored text is
    // asked only when the class says no. The passes ask these kinds of every node: they are answered without
    // the rule's walk.
    auto storedNames = [node, type]
    {
        const std::string& stored = node->GetZynNodeTypeRef();
        return !stored.empty() && CompareZynNodeType(type, stored);
    };
    // For the kinds of kClassKinds this is the full answer, yes or no. A node of another class
    // still counts when its stored text names the kind: a node with the stored text "GEO" is a
    // Creo part whatever its class.
    if (const int kindClass = ClassOfKind(type))
        return node->GetClassId() == kindClass || storedNames() ? 1 : 0;
    if (NodeIsAByRule(node, type))
        return 1;
    // The kinds of kClassKinds have returned above, so of the types NamedByText lists only the NX
    // JT assembly gets here. It is accepted by its rule or, failing that, by the stored text "JT".
    return NamedByText(type) && storedNames() ? 1 : 0;
}

int AsmStructUtils::NodeIsAByRule(const AsmNode* node, asmnode_type type)
{
    // Goes back through NodeIsA instead of this method, so that the class and stored text also
    // count for the parts of a composite kind. A rule must not lead back to its own type, or the
    // recursion would not end.
    auto is = [node](int t) { return NodeIsA(node, static_cast<asmnode_type>(t)); };
    auto any = [&is](std::initializer_list<int> types)
    {
        for (int t : types)
            if (is(t))
                return 1;
        return 0;
    };
    // Only the rules of file types read the name.
    auto suffixIs = [node](std::string_view wanted)
    {
        // Compares what follows the last dot, in exact case: "wing.v2.CATPart" has the suffix
        // "CATPart", while "wing.catpart" does not match it and a name without a dot matches
        // nothing.
        const std::string& name = node->ExternalName();
        const size_t dot = name.rfind('.');
        return dot != std::string::npos && std::string_view(name).substr(dot + 1) == wanted;
    };
    const int classId = node->GetClassId();
    switch (type)
    {
    case ASMNODE_TYPE_CATIA_STRUCTURE:
        return any({7, 10, 13, 16});
    case ASMNODE_TYPE_CATIA_FILE:
        return any({8, 10, 13, 16});
    case ASMNODE_TYPE_CATIA_GEOMETRY:
        return any({10, 13, 16});
    case ASMNODE_TYPE_V4_MODEL:
        return suffixIs("model");
    case ASMNODE_TYPE_V5_DOCUMENT:
        return any({7, 10, 12, 16});
    case ASMNODE_TYPE_CATPRODUCT:
        return suffixIs("CATProduct");
    case ASMNODE_TYPE_CATPRODUCT_FILE:
        return suffixIs("CATProduct") && node->GetIsComp() == 0;
    case ASMNODE_TYPE_CATPRODUCT_COMP:
        return suffixIs("CATProduct") && node->GetIsComp() != 0;
    case ASMNODE_TYPE_CATPART:
        return suffixIs("CATPart");
    case ASMNODE_TYPE_DRAWING:
        return any({12, 14});
    case ASMNODE_TYPE_CATDRAWING:
        return suffixIs("CATDrawing");
    case ASMNODE_TYPE_V4_PART:
        // For a name with the suffix "model" this case and the next are exact opposites, so such a
        // node is either a V4 part or a V4 drawing. The string overload called here decides by a
        // TSL attribute of the file.
        return suffixIs("model") && !NodeIsA(node, "V4model_drawing", false);
    case ASMNODE_TYPE_V4_DRAWING:
        return suffixIs("model") && NodeIsA(node, "V4model_drawing", false);
    case ASMNODE_TYPE_PART:
        return any({10, 13});
    case ASMNODE_TYPE_CGR:
        return suffixIs("cgr");
    case ASMNODE_TYPE_NOT_CATPRODUCT:
        return !is(7);
    case ASMNODE_TYPE_LU:
        return node->GetIsLU() != 0;
    case ASMNODE_TYPE_NX:
        return any({21, 22, 24, 25, 23});
    case ASMNODE_TYPE_NX_PRT:
        return any({21, 22, 23});
    case ASMNODE_TYPE_NX_JT_ASSEMBLY:
        return classId == AsmNode::ASMNODE_LEAF_NX_JT && node->GetTslClass() == "j0JTAsm";
    case ASMNODE_TYPE_NX_GEOMETRY:
        return any({22, 24, 25});
    case ASMNODE_TYPE_NX_PART_OR_PRODUCT:
        return any({22, 21});
    case ASMNODE_TYPE_XLS:
        return ZynFileTools::IsXLSNode(node);
    case ASMNODE_TYPE_NX_LEAF:
        return is(26);
    case ASMNODE_TYPE_NON_NX:
        return !any({19, 28, 27, 29});
    case ASMNODE_TYPE_NX_ASSEMBLY:
        return is(21);
    case ASMNODE_TYPE_NON_CATIA:
        return !is(5) && !is(6);
    default:
        // A type without a rule ends the run instead of answering no, so a new enum value needs a
        // case here or a row in kClassKinds before it is asked for.
        gRoxLumen.Abort("Internal error in AsmStructUtils::NodeIsA", 1);
        return 0;
    }
}

int AsmStructUtils::NodeIsA(const AsmNode* node, const std::string& suffix, bool exactCase)
{
    if (!node || suffix.empty())
        return 0;
    const std::string& name = node->ExternalName();
    // "V4model_drawing" is a keyword, not a suffix: for a name ending in "model" the data item
    // attribute gives the answer. With any other name it falls through to the plain suffix test.
    if (suffix == "V4model_drawing" && ZynStringTools::EndsWith(name, "model", exactCase))
        return node->GetTslFileEntityAttr("J0dataitemproctype") == "j0DRAW";
    return ZynStringTools::EndsWith(name, suffix, exactCase);
}

int AsmStructUtils::NodeIsA(const AsmNode* node, const std::vector<asmnode_type>& types)
{
    if (!node)
        return 0;
    for (asmnode_type type : types)
        if (NodeIsA(node, type))
            return 1;
    return 0;
}

int AsmStructUtils::NodeIsA(const std::string& fileName, asmnode_type type)
{
    // A temporary node carries the name so that the same rules apply to a bare file name. Its
    // component flag is set to 0, so "a.CATProduct" can be a CATPRODUCT_FILE but not a
    // CATPRODUCT_COMP.
    AsmNode node("dummy", "dummy");
    node.SetExternalName(fileName, 0);
    node.SetIsComp(0);
    return NodeIsA(&node, type);
}

int AsmStructUtils::HasChildOfType(const AsmNode* node, const std::string& suffix, int recursive)
{
    if (!node)
        return 0;
    // Counts links, not distinct nodes. If a node uses the same sub-assembly twice and that holds
    // one matching part, the recursive count has 2 for the part. A link without a child adds
    // nothing, since both calls answer 0 for null. No visited nodes are remembered, so a recursive
    // call needs a structure without cycles.
    int count = 0;
    for (AsmLink* link : node->ChildLinks())
    {
        count += NodeIsA(link->GetChild(), suffix, false);
        if (recursive)
            count += HasChildOfType(link->GetChild(), suffix, recursive);
    }
    return count;
}

int AsmStructUtils::HasChildOfType(const AsmNode* node, asmnode_type type, int recursive)
{
    if (!node)
        return 0;
    int count = 0;
    for (AsmLink* link : node->ChildLinks())
    {
        count += NodeIsA(link->GetChild(), type);
        if (recursive)
            count += HasChildOfType(link->GetChild(), type, recursive);
    }
    return count;
}

int AsmStructUtils::HasOnlyChildrenOfTypes(const AsmNode* node, const std::vector<asmnode_type>& types)
{
    // A null node, like a node without children, has no child that breaks the condition.
    if (!node)
        return 1;
    // A link without a child fails the test, because NodeIsA answers 0 for null; so does every
    // child when the list of types is empty.
    for (AsmLink* link : node->ChildLinks())
        if (!NodeIsA(link->GetChild(), types))
            return 0;
    return 1;
}

bool AsmStructUtils::ByNodeSerial::operator()(const AsmNode* a, const AsmNode* b) const
{
    // Ordering by serial keeps the iteration of a NodeSet independent of memory addresses. Null
    // must not be put into such a set, since both sides are dereferenced; the collecting methods
    // here skip null nodes first.
    return a->GetSerial() < b->GetSerial();
}

AsmStructUtils::NodeSet AsmStructUtils::GetNodesOfType(AsmStruct& structure, asmnode_type type)
{
    NodeSet nodes;
    for (AsmNode* node : structure.GetNodes())
        if (node && NodeIsA(node, type))
            nodes[node] = 1;
    return nodes;
}

int AsmStructUtils::HasNodesOfType(AsmStruct& structure, asmnode_type type)
{
    // Returns the number of matching nodes, not just 0 or 1.
    return static_cast<int>(GetNodesOfType(structure, type).size());
}

std::vector<AsmNode*> AsmStructUtils::GetNodesOfTypeSorted(AsmStruct& structure, asmnode_type type)
{
    const NodeSet nodes = GetNodesOfType(structure, type);
    // Greatest hash first; among equal hashes the earlier member of the set. A stable sort gives the same
    // order as repeated selection of the best remaining node.
    std::vector<AsmNode*> sorted;
    for (const auto& entry : nodes)
        sorted.push_back(entry.first);
    // The set is walked by ascending serial, so ties keep that order: serials 3, 5, 8 with hashes
    // 10, 40, 10 come out as 5, 3, 8.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](AsmNode* a, AsmNode* b) { return a->GetHash() > b->GetHash(); });
    if (sorted.size() != nodes.size())
        gRoxLumen.Abort("Internal error in GetNodesOfTypeSorted", 1);
    return sorted;
}

AsmStructUtils::NodeSet AsmStructUtils::GetNodesByPrefixedTSLId(const std::string& prefixedId,
                                                                const std::string& tslType)
{
    NodeSet nodes;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
    {
        if (!node)
            continue;
        // Only the version entity can be searched. The check sits inside the loop, so a structure
        // without nodes yields an empty set for any type, without an abort.
        if (tslType != "j0PrtVer")
        {
            gRoxLumen.AbortWithCode(299,
                                    ZynRoxLumen::InternalErrorText("AsmStructUtils::GetNodesByPrefixedTSLId",
                                                                   __LINE__, __FILE__,
                                                                   "tslType is NYI: " + tslType),
                                    1);
            return nodes;
        }
        // A node may have no version entity; it is passed over.
        ZynTSLEntity* entity = node->GetTslVersionEntity();
        if (entity && entity->GetPrefixedId() == prefixedId)
            nodes[node] = 1;
    }
    return nodes;
}

AsmStructUtils::NodeSet AsmStructUtils::GetNodesWithMarker(AsmStruct& structure, const std::string& marker)
{
    NodeSet nodes;
    for (AsmNode* node : structure.GetNodes())
        if (node && node->HasMarker(marker))
            nodes[node] = 1;
    return nodes;
}

int AsmStructUtils::GetNumNodesWithMarker(AsmStruct& structure, const std::string& marker)
{
    return static_cast<int>(GetNodesWithMarker(structure, marker).size());
}

// --- children

int AsmStructUtils::HasChildWithName(AsmNode& node, const std::string& name, int includeComponents,
                                     int recursive, int stopAtClassified)
{
    const bool trace = Trace() || ZynSystemTools::TestSwitchIsSetTo("HasChildWithName");
    // The two settings need separate tables because they can answer differently. If A holds a
    // classified B and B holds C, a recursive search of A for C gives 0 when it stops at
    // classified nodes and 1 otherwise.
    ChildNameCache& cache = stopAtClassified ? sCacheI : sCacheII;
    const ChildNameKey key{node.GetSerial(), name};
    const std::string question = node.GetExternalName() + " has a child " + name + " ? : ";
    auto hit = cache.find(key);
    if (hit != cache.end())
    {
        if (trace)
            gRoxLumen.DebugMessage("AsmStructUtils::HasChildWithName",
                                   question + ZynSystemTools::Itoa(hit->second) +
                                       (stopAtClassified ? " (via cache I)" : " (via cache II)"));
        return hit->second;
    }
    int found = 0;
    // All direct children are compared before any sub-tree is entered, so a near match costs no
    // recursion. Each link must have a child here.
    for (AsmLink* link : node.ChildLinks())
    {
        const AsmNode* child = link->GetChild();
        if ((includeComponents || child->GetIsComp() == 0) && child->ExternalName() == name)
        {
            found = 1;
            break;
        }
    }
    if (!found && recursive)
        for (AsmLink* link : node.ChildLinks())
        {
            AsmNode* child = link->GetChild();
            // Only what lies below a classified child is skipped; the child's own name was already
            // compared in the first loop.
            if (stopAtClassified && child->IsClassified())
                continue;
            if (HasChildWithName(*child, name, includeComponents, recursive, stopAtClassified))
            {
                found = 1;
                break;
            }
        }
    // A negative answer is kept as well. The entry is written by key and not through the iterator
    // above, because the recursion adds entries to the same table and may rehash it.
    cache[key] = found;
    if (trace)
        gRoxLumen.DebugMessage("AsmStructUtils::HasChildWithName", question + ZynSystemTools::Itoa(found));
    return found;
}

void AsmStructUtils::ClearHasChildWithNameCaches()
{
    // Called on every link edit: clearing an empty table would still wipe all its buckets.
    if (!sCacheI.empty())
        sCacheI.clear();
    if (!sCacheII.empty())
        sCacheII.clear();
}

int AsmStructUtils::CompareChildren(AsmNode* left, AsmNode* right, std::string& message)
{
    // Returns 0 when the children agree and 1 when they differ. The message is emptied first, so
    // after a 0 it holds no text from an earlier call.
    message.clear();
    if (!left || !right)
    {
        gRoxLumen.Abort("Internal error in AsmStructUtils::CompareChildren", 1);
        return 1;
    }
    auto display = [](const AsmNode* node)
    {
        return node->GetIsComp() ? node->GetExternalName() + " [COMP:" + node->GetProductIdentifier() + "]"
                                 : node->GetExternalName();
    };
    const std::string leftName = display(left);
    const std::string rightName = display(right);
    // Unequal counts are reported at once; the link by link comparison below looks only from left
    // to right.
    if (left->GetNumChildLinks() != right->GetNumChildLinks())
    {
        message = "Nodes (" + leftName + ")|(" + rightName + ") have different child counts (" +
                  ZynSystemTools::Itoa(left->GetNumChildLinks()) + "|" +
                  ZynSystemTools::Itoa(right->GetNumChildLinks()) + ")";
        return 1;
    }
    for (AsmLink* leftLink : left->ChildLinks())
    {
        // Tells two failures apart for the message: the right node lacks this child altogether, or
        // it has the child but no link to it compares equal. Only the second puts
        // "transformation-" before "matching".
        bool sameChild = false;
        bool matched = false;
        for (AsmLink* rightLink : right->ChildLinks())
        {
            if (rightLink->GetChild() != leftLink->GetChild())
                continue;
            sameChild = true;
            if (leftLink->Compare(rightLink, 1) == 0)
            {
                matched = true;
                break;
            }
        }
        if (!matched)
        {
            message = "Child instance link >" + leftLink->GetInstanceName() + "< of node >" + leftName +
                      "< has no " + (sameChild ? "transformation-" : "") + "matching equivalent in node >" +
                      rightName + "<" +
                      "\nIn other words: even though both components have the same child(ren), the "
                      "component's child "
                      "trafos are different.";
            return 1;
        }
    }
    return 0;
}

void AsmStructUtils::AddAsLeaf(AsmNode& leaf, AsmNode& node)
{
    const char* module = "AsmStructUtils::AddAsLeaf";
    const bool trace = Trace();
    auto log = [&](const std::string& text)
    {
        if (trace)
            gRoxLumen.DebugMessage(module, text);
    };
    auto link = [&leaf](AsmNode& father)
    {
        AsmLink* created = new AsmLink(&father, &leaf, 1);
        created->SetRelCount(1);
        created->SetInstanceName("dummy instname");
    };
    log("Entering for leaf = >" + leaf.GetExternalName() + "<, node = >" + node.GetExternalName() + "<");
    if (ZynStringTools::EndsWith(node.ExternalName(), "CATProduct", false) ||
        NodeIsA(&node, ASMNODE_TYPE_NX_PRODUCT))
    {
        log("node is a product");
        // Looks at direct children only, components included, so a leaf of the same name is not
        // linked a second time.
        if (!HasChildWithName(node, leaf.GetExternalName(), 1, 0, 0))
        {
            log("leaf will be made a child of node");
            link(node);
        }
    }
    else
    {
        log("node is a part");
        // A part takes no children, so the leaf becomes its sibling under each father; a part
        // without fathers gets no link. The list is copied so that making links inside the loop
        // cannot disturb the iteration. A father that uses the part twice comes up twice, and the
        // name check then finds the leaf already there, which relies on the link edit having
        // cleared the name caches.
        for (AsmLink* fatherLink : std::vector<AsmLink*>(node.FatherLinks()))
        {
            AsmNode* father = fatherLink->GetFather();
            log("processing father >" + father->GetExternalName() + "<");
            if (!HasChildWithName(*father, leaf.GetExternalName(), 1, 0, 0))
            {
                log("leaf will be made a child of father node");
                link(*father);
            }
        }
    }
    log("Exiting");
}

// --- structure queries

namespace
{
// Shared body of both GetAllFiles: keep receives the node and the name that would be listed. Names
// come in node order and are not made unique, so two nodes with the same file name give two
// entries.
template <typename Keep>
std::list<std::string> AllFiles(AsmStruct* structure, int currentNames, int onlyExisting, Keep keep)
{
    std::list<std::string> names;
    if (!structure)
        return names;
    for (AsmNode* node : structure->GetNodes())
    {
        if (!node)
            continue;
        const std::string name = currentNames ? node->GetExternalName() : node->GetExternalNameNew();
        const std::string path = currentNames ? node->GetExternalFullPath() : node->GetExternalFullPathNew();
        // The filter runs first, so the disk is asked only about nodes that pass it. Existence is
        // tested on the full path, though the list receives the bare name.
        if (keep(node, name) && (!onlyExisting || ZynFileTools::Exists(path)))
            names.push_back(name);
    }
    return names;
}

bool RefTypeMatches(int refType, int subType)
{
    // The values 4, 32 and 100 are interchangeable, while 8 matches only itself: refType 4 accepts
    // subtype 100 but not 8. Any other refType matches nothing, not even an equal subtype.
    auto linkClass = [](int type) { return type == 4 || type == 32 || type == 100; };
    return (refType == 8 && subType == 8) || (linkClass(refType) && linkClass(subType));
}
} // namespace

std::list<std::string> AsmStructUtils::GetAllFiles(AsmStruct* structure, const std::string& suffix,
                                                   int currentNames, int onlyExisting)
{
    // The suffix is tested in exact case on the name that will be listed, current or new; an empty
    // suffix keeps every node.
    return AllFiles(structure, currentNames, onlyExisting,
                    [&suffix](AsmNode*, const std::string& name)
                    { return suffix.empty() || ZynStringTools::EndsWith(name, suffix, true); });
}

std::list<std::string> AsmStructUtils::GetAllFiles(AsmStruct* structure, asmnode_type type, int currentNames,
                                                   int onlyExisting)
{
    // The type is judged on the node as it stands, so with currentNames 0 a node is chosen by its
    // present state but listed under its new name.
    return AllFiles(structure, currentNames, onlyExisting,
                    [type](AsmNode* node, const std::string&) { return NodeIsA(node, type) != 0; });
}

std::vector<AsmConnector*> AsmStructUtils::GetConnectors(AsmStruct* structure, const void* object, int end,
                                                         int fromTo, int type, int refType)
{
    std::vector<AsmConnector*> found;
    if (!structure || !object)
        return found;
    // A filter of 0 for fromTo, type or refType lets every connector through.
    for (AsmConnector* connector : structure->GetConnectors())
    {
        if (!connector || (fromTo && fromTo != connector->GetFromTo()) ||
            (type && type != connector->GetType()) ||
            (refType && !RefTypeMatches(refType, connector->GetSubType())))
            continue;
        // The end chooses the side compared: 1 the from side, 2 the to side, 0 both; another value
        // finds nothing. With 0, a connector that starts and ends at the same object is listed
        // twice.
        if ((end == 0 || end == 1) && connector->GetFromObject() == object)
            found.push_back(connector);
        if ((end == 0 || end == 2) && connector->GetToObject() == object)
            found.push_back(connector);
    }
    return found;
}

std::vector<AsmConnector*> AsmStructUtils::GetConnectors(AsmStruct* structure, const void* from,
                                                         const void* to, int fromTo, int type, int refType)
{
    std::vector<AsmConnector*> found;
    if (!structure || !from || !to)
        return found;
    // The from side is settled by the call with end 1. On the to side the link is compared only
    // when the connector has no target node.
    for (AsmConnector* connector : GetConnectors(structure, from, 1, fromTo, type, refType))
        if (connector->GetToNode() ? connector->GetToNode() == to : connector->GetToLink() == to)
            found.push_back(connector);
    return found;
}

namespace
{
// Occurrences below a node, each shared sub-tree counted once per use but computed once per walk.
int64_t LinkCount(const AsmNode* node, uint64_t walk)
{
    // A node finished in this walk returns its stored count, so a shared sub-tree is added again
    // for each use without being walked again.
    if (node->GetWalkMark() == walk)
        return node->GetWalkValue();
    // A leaf counts none and keeps no mark.
    const std::vector<AsmLink*>& links = node->ChildLinks();
    if (links.empty())
        return 0;
    // Starts with the node's own links and adds the count below each child: a root with two links
    // to A, where A has three leaf links, gets 2 + 3 + 3 = 8. Sharing multiplies: 40 levels of two
    // links each to the next level give 2^41 - 2, hence 64 bits.
    int64_t count = static_cast<int64_t>(links.size());
    // A cyclic structure has no end below a node on its own path: met again there, the node adds no
    // occurrences, so that the count ends, where the walk would recurse until the stack is gone.
    node->SetWalk(walk, 0);
    for (const AsmLink* link : links)
        if (const AsmNode* child = link->GetChild())
            count += LinkCount(child, walk);
    node->SetWalk(walk, count);
    return count;
}
} // namespace

int64_t AsmStructUtils::GetLinkCount(const AsmNode* node)
{
    // A fresh walk number makes the marks of earlier walks stale, so counts stored before a link
    // edit are not used again. The node itself is not counted.
    return LinkCount(node, AsmNode::NewWalk());
}

int64_t AsmStructUtils::GetLinkCount(AsmStruct* structure)
{
    // One walk serves all roots: a sub-tree under two roots is computed once but counted under
    // both.
    const uint64_t walk = AsmNode::NewWalk();
    int64_t count = 0;
    for (AsmNode* root : structure->GetRootNodes())
        count += LinkCount(root, walk);
    return count;
}

void AsmStructUtils::ClearNodeSizes()
{
    // Drops only the answers that depend on classification, which are the sizes that stop at
    // classified nodes and name cache I. The plain sizes stay.
    SizeCache(true).clear();
    sCacheI.clear();
}

void AsmStructUtils::ForgetAllNodeSizesForTests()
{
    SizeCache(false).clear();
    ClearNodeSizes();
}

void AsmStructUtils::ClearNodeSizes(AsmNode* changed)
{
    // Forgets the sizes of the changed node and of everything above it, since a size includes what
    // lies below; nodes beneath it keep theirs. The name cache is hashed and has no range per
    // node, so it is emptied whole. The changed node must not be null.
    auto& cache = SizeCache(true);
    sCacheI.clear();
    const uint64_t walk = AsmNode::NewWalk();
    std::vector<const AsmNode*> pending{changed};
    // Nodes are marked when they are queued, not when they are handled, so a node reached over
    // several paths is queued once and a cycle comes to an end.
    changed->SetWalk(walk, 0);
    while (!pending.empty())
    {
        const AsmNode* node = pending.back();
        pending.pop_back();
        const uint64_t serial = node->GetSerial();
        // Erases the entries of this serial whatever their second key part: for serial 7 the range
        // runs from (7, INT_MIN) up to but not including (8, INT_MIN).
        cache.erase(cache.lower_bound({serial, INT_MIN}), cache.lower_bound({serial + 1, INT_MIN}));
        for (AsmLink* link : node->FatherLinks())
            if (const AsmNode* father = link->GetFather(); father && father->GetWalkMark() != walk)
            {
                father->SetWalk(walk, 0);
                pending.push_back(father);
            }
    }
}

// --- tags and NX parts

namespace
{
// A tag set again keeps its place and takes the new link; another link than the one it had is reported.
void SetTagLink(std::deque<int>& tags, std::deque<AsmLink*>& links, int tag, AsmLink* link,
                const char* mapName)
{
    // Tags that arrive in ascending order are simply appended, without a search. With tags 10, 20,
    // 30, tag 40 takes this path, 25 is inserted at place 2 in both deques, and 20 replaces
    // links[1].
    if (tags.empty() || tags.back() < tag)
    {
        tags.push_back(tag);
        links.push_back(link);
        return;
    }
    const auto it = std::lower_bound(tags.begin(), tags.end(), tag);
    // Kept as an index because inserting into tags invalidates the iterator, and the same place is
    // needed afterwards for links.
    const auto place = it - tags.begin();
    if (it != tags.end() && *it == tag)
    {
        if (links[place] != link)
            gRoxLumen.SevereWarning(std::string("Resetting ") + mapName + " for >" + std::to_string(tag) +
                                    "< and link [" + link->GetInstanceName() + "|" +
                                    link->GetAddressString() + "]");
        links[place] = link;
    }
    else
    {
        tags.insert(it, tag);
        links.insert(links.begin() + place, link);
    }
}

AsmLink* FindTagLink(const std::deque<int>& tags, const std::deque<AsmLink*>& links, int tag)
{
    // The binary search needs the ascending order that SetTagLink keeps. An unknown tag gives
    // null.
    const auto it = std::lower_bound(tags.begin(), tags.end(), tag);
    return it != tags.end() && *it == tag ? links[it - tags.begin()] : nullptr;
}
} // namespace

void AsmStructUtils::SetLinkFromLocalOccComponent(int tag, AsmLink* link)
{
    SetTagLink(s_LocalOccComponentTagMap.tags, s_LocalOccComponentTagMap.links, tag, link,
               "s_LocalOccComponentTagMap");
}

void AsmStructUtils::SetLinkFromLocalInstComponent(int tag, AsmLink* link)
{
    SetTagLink(s_LocalInstComponentTagMap.tags, s_LocalInstComponentTagMap.links, tag, link,
               "s_LocalInstComponentTagMap");
}

AsmLink* AsmStructUtils::GetLinkFromLocalOccComponent(int tag)
{
    return FindTagLink(s_LocalOccComponentTagMap.tags, s_LocalOccComponentTagMap.links, tag);
}

AsmLink* AsmStructUtils::GetLinkFromLocalInstComponent(int tag)
{
    return FindTagLink(s_LocalInstComponentTagMap.tags, s_LocalInstComponentTagMap.links, tag);
}

AsmNode* AsmStructUtils::GetNodeByNXPart(ZYNNXPart* part)
{
    // The loop does not stop at a match, so when several nodes share the part the last one in node
    // order is returned. A null part matches nodes whose own part is null.
    AsmNode* found = nullptr;
    for (AsmNode* node : AsmStruct::GetMainStruct()->GetNodes())
        if (node && node->GetNXPart() == part)
            found = node;
    return found;
}
