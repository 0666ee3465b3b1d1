#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynError.h"
#include "ZynExportFactory.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynSpecExport.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <memory>
#include <set>

void AsmStruct::RemoveNode(AsmNode* node, int keepLinks)
{
    if (!Contains(node))
    {
        WriteAlways("fatal error: try to delete non-existing node");
        return;
    }
    if (!keepLinks)
    {
        // A child link its child knows leaves both ends; all in one pass in list order, since a node with
        // thousands of children (the artificial root) would move its list once per link taken from the front.
        // Most removed nodes are leaves: they have no list to pass over.
        if (!node->ChildLinks().empty())
            node->RemoveChildLinksIf(
                [](AsmLink* link)
                {
                    AsmNode* child = link->GetChild();
                    if (!child)
                        return false;
                    const std::vector<AsmLink*>& fathers = child->FatherLinks();
                    const auto at = std::find(fathers.begin(), fathers.end(), link);
                    if (at == fathers.end())
                        return false;
                    child->RemoveFather(static_cast<int>(at - fathers.begin()), 1);
                    return true;
                },
                0);
        for (bool removed = true; removed;)
        {
            removed = false;
            for (int i = 0; i < node->GetNumFatherLinks() && !removed; ++i)
            {
                AsmLink* link = node->GetFatherLink(i);
                AsmNode* father = link->GetFather();
                for (int j = 0; father && j < father->GetNumChildLinks(); ++j)
                    if (father->GetChildLink(j) == link)
                    {
                        father->RemoveChildLink(j, 1);
                        node->RemoveFather(i, 0);
                        removed = true;
                        break;
                    }
            }
        }
        if (!mConnectors.empty())
            for (bool removed = true; removed;)
            {
                removed = false;
                for (AsmConnector* connector :
                     AsmStructUtils::GetConnectors(GetMainStruct(), node, 0, 0, 0, 0))
                {
                    auto it = std::find(mConnectors.begin(), mConnectors.end(), connector);
                    if (it != mConnectors.end())
                    {
                        mConnectors.erase(it);
                        delete connector;
                        removed = true;
                        break;
                    }
                }
            }
    }
    // Made once: a name past the short-text room would take a heap block on every removal.
    static const std::string traceSwitch = "AsmStructRemoveNode";
    if (ZynSystemTools::TestSwitchIsSetTo(traceSwitch))
        gRoxLumen.DebugMessage("AsmStruct::RemoveNode", "Removing node " + node->GetAddressString());
    // The entry becomes a hole; the list closes up at the next access by index.
    const auto listing = mListed.find(node);
    if (listing == mListed.end())
        return;
    mNodes[listing->second.place] = Hole();
    SetSerialAt(listing->second.place, 0);
    ++mDepartures;
    ++mHoles;
    mListed.erase(listing);
    AsmStructUtils::ClearNodeSizes();
}

int AsmStruct::RemoveLink(AsmLink* link, int)
{
    AsmNode* father = link->GetFather();
    AsmNode* child = link->GetChild();
    child->RemoveFatherLink(link, 1);
    father->RemoveChildLink(link, 0);
    if (child->GetNumFatherLinks() > 0)
        return 0;
    RemoveNode(child, 0);
    return 1;
}

namespace
{
// Depth first from the node along the child links, with the path on the heap, so that a chain of any depth
// is walked: enter answers whether a node's links are walked (marking it as it likes); each link of an
// entered node is visited, then its child offered to enter.
template <typename Enter, typename Visit> void WalkLinksDepthFirst(AsmNode* start, Enter enter, Visit visit)
{
    std::vector<std::pair<AsmNode*, size_t>> path;
    if (enter(start))
        path.emplace_back(start, 0);
    while (!path.empty())
    {
        auto& [source, next] = path.back();
        if (next == source->ChildLinks().size())
        {
            path.pop_back();
            continue;
        }
        AsmLink* link = source->ChildLinks()[next++];
        visit(source, link);
        if (AsmNode* child = link->GetChild(); enter(child))
            path.emplace_back(child, 0);
    }
}

// The copy of each listed source node sits at the place its walk value names; a node listed twice keeps its
// last copy. Links are copied depth first from the given node, each node's links once.
void CopyLinksBelow(AsmNode* start, uint64_t walk, const std::vector<AsmNode*>& copies,
                    std::vector<char>& linksCopied)
{
    auto enter = [&](AsmNode* source)
    {
        if (!source)
            return false;
        char& copied = linksCopied[static_cast<size_t>(source->GetWalkValue())];
        if (copied)
            return false;
        copied = 1;
        // Each copied list takes its final room on its first link, in the order the walk writes the lists,
        // instead of growing link by link.
        copies[static_cast<size_t>(source->GetWalkValue())]->ReserveLinks(source->ChildLinks().size(), 0);
        return true;
    };
    auto copyLink = [&](AsmNode* source, AsmLink* link)
    {
        AsmNode* father = copies[static_cast<size_t>(source->GetWalkValue())];
        AsmNode* child = link->GetChild();
        if (!child || child->GetWalkMark() != walk)
            throw ZynError("AsmStruct::CopyLinks - internal error");
        AsmNode* childCopy = copies[static_cast<size_t>(child->GetWalkValue())];
        if (childCopy->FatherLinks().empty())
            childCopy->ReserveLinks(0, child->FatherLinks().size());
        AsmLink* linkCopy = new AsmLink(*link, father, childCopy);
        father->AddChildLink(linkCopy);
        linkCopy->GetChild()->AddFatherLink(linkCopy);
    };
    WalkLinksDepthFirst(start, enter, copyLink);
}
} // namespace

AsmStruct* AsmStruct::CopyStruct(AsmStruct* source)
{
    auto copy = std::make_unique<AsmStruct>();
    const uint64_t walk = AsmNode::NewWalk();
    // The copies in the copy's list, at the places the source nodes' walk values name.
    const std::vector<AsmNode*>& copies = copy->mNodes;
    // The count is known: the copy's list takes its room at once instead of growing.
    copy->mNodes.reserve(source->GetNodes().size());
    // The nodes without fathers, in list order, found while each node is at hand for its copy.
    std::vector<AsmNode*> roots;
    for (AsmNode* node : source->GetNodes())
    {
        if (!node)
            continue;
        AsmNode* nodeCopy = node->Create(false);
        if (!nodeCopy)
            throw ZynError("AsmStruct::CopyStruct - internal error");
        // A copy is new to the new structure, which has no look-up index built yet: it takes its place
        // without the search for an earlier entry of its own that AddNode makes, and its position entry is
        // made at the first use of the position index.
        copy->mNodes.push_back(nodeCopy);
        node->SetWalk(walk, static_cast<int64_t>(copies.size() - 1));
        if (node->GetNumFatherLinks() == 0)
            roots.push_back(node);
    }
    copy->mListingPending = true;
    std::vector<char> linksCopied(copies.size(), 0);
    for (AsmNode* root : roots)
        CopyLinksBelow(root, walk, copies, linksCopied);
    return copy.release();
}

void AsmStruct::CopyLinks(AsmNode* start, std::map<AsmNode*, AsmNode*>& nodeMap)
{
    // Each node's links once, depth first from the node.
    auto enter = [](AsmNode* source)
    {
        if (!source)
            return false;
        int& visited = smCopyVisited[source->GetSerial()];
        if (visited == 1)
            return false;
        visited = 1;
        return true;
    };
    auto copyLink = [&nodeMap](AsmNode* source, AsmLink* link)
    {
        auto father = nodeMap.find(source);
        auto child = nodeMap.find(link->GetChild());
        if (father == nodeMap.end() || child == nodeMap.end() || !father->second || !child->second)
            throw ZynError("AsmStruct::CopyLinks - internal error");
        AsmLink* linkCopy = new AsmLink(*link, father->second, child->second);
        father->second->AddChildLink(linkCopy);
        child->second->AddFatherLink(linkCopy);
    };
    WalkLinksDepthFirst(start, enter, copyLink);
}

void AsmStruct::CopySubTree(AsmNode* node, AsmStruct*& copy, std::map<AsmNode*, AsmNode*>*& nodeMap)
{
    const bool top = copy == nullptr;
    if (top)
    {
        copy = new AsmStruct();
        nodeMap = new std::map<AsmNode*, AsmNode*>();
    }
    // Each node below is copied once, depth first in the order of the links.
    auto enter = [&](AsmNode* source)
    {
        if (nodeMap->count(source))
            return false;
        AsmNode* sourceCopy = source->Create(false);
        copy->AddNode(sourceCopy);
        (*nodeMap)[source] = sourceCopy;
        smCopyVisited[source->GetSerial()] = 0;
        return true;
    };
    WalkLinksDepthFirst(node, enter, [](AsmNode*, AsmLink*) {});
    if (top)
    {
        copy->CopyLinks(node, *nodeMap);
        smCopyVisited.clear();
    }
}

AsmNode* AsmStruct::ReplaceSubTree(AsmNode* leaf, AsmStruct* insert)
{
    const char* module = "AsmStruct::ReplaceSubTree";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("AsmReplaceSubTree");
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Asm in the start");
        GetMainStruct()->Dump(1);
        if (leaf)
            gRoxLumen.DebugMessage(module, "Old node to be replaced : " + leaf->GetAddressString());
        gRoxLumen.DebugMessage(module, "New Asm to be inserted");
        if (insert)
            insert->Dump(1);
    }
    if (!leaf || !insert || leaf->GetNumChildLinks() > 0 ||
        !GetNodeByFileNameAndId(leaf->GetFilename(), leaf->GetId(), leaf->GetExternalPath()))
        return nullptr;
    if (trace)
        gRoxLumen.DebugMessage(module, "Before CopyStruct");
    std::unique_ptr<AsmStruct> copy(CopyStruct(insert));
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "After CopyStruct, copy :");
        copy->Dump(1);
    }
    AsmNode* root = copy->GetRootNode();
    for (AsmNode* node : copy->GetNodes())
        AddNode(node);
    // The nodes now belong to this structure.
    copy->SetNotOwning(true);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "After AppendNode, Asm :");
        Dump(1);
    }
    if (root)
        for (AsmLink* link : std::vector<AsmLink*>(leaf->FatherLinks()))
        {
            AsmLink* linkCopy = new AsmLink(*link, link->GetFather(), root);
            link->GetFather()->AddChildLink(linkCopy);
            root->AddFatherLink(linkCopy);
        }
    RemoveNode(leaf, 0);
    if (trace)
    {
        gRoxLumen.DebugMessage(module, "Asm in the end");
        GetMainStruct()->Dump(1);
    }
    return root;
}

AsmNode* AsmStruct::ReplaceSubTree(AsmNode* leaf, AsmNode* node)
{
    if (!leaf || !node || leaf->GetNumChildLinks() > 0 ||
        !GetNodeByFileNameAndId(leaf->GetFilename(), leaf->GetId(), leaf->GetExternalPath()))
        return nullptr;
    AsmStruct single;
    single.SetNotOwning(true);
    single.AddNode(node);
    return ReplaceSubTree(leaf, &single);
}

void AsmStruct::ReplaceRoot(AsmNode* node)
{
    AsmNode* old = GetRootNode();
    if (!old)
    {
        gRoxLumen.SevereWarning("Internal error in AsmStruct::ReplaceRoot --- No unique root node", "");
        return;
    }
    for (int i = old->GetNumChildLinks() - 1; i >= 0; --i)
    {
        AsmLink* link = old->GetChildLink(i);
        if (link->GetChild() != node)
            link->RerouteToFather(node);
    }
    if (old->GetNumChildLinks() < 2)
        GetMainStruct()->RemoveNode(old, 0);
    else
        gRoxLumen.SevereWarning(
            "Internal error in AsmStruct::ReplaceRoot --- Could not re-route all children of the old root",
            "");
}

int AsmStruct::PruneSubTree(AsmNode* father, int depth, int skipRootVisible)
{
    const char* module = "AsmStruct::PruneSubTree";
    const bool trace = ZynSystemTools::TestSwitchIsSetTo("DebugPruneSubTree");
    // Each father's children are pruned before the father prunes its own level; the path lives on the heap,
    // so that a chain of any depth is pruned.
    struct Frame
    {
        AsmNode* father;
        int depth;
        std::string fatherText;
        int count;
        int next;
    };
    std::vector<Frame> path;
    auto enter = [&](AsmNode* node, int nodeDepth)
    {
        if (!node)
            return false;
        std::string text = node->GetAddressString() + " | " + node->GetExternalName();
        if (trace)
            gRoxLumen.DebugMessage(module, "Entering for father node " + text);
        path.push_back({node, nodeDepth, std::move(text), node->GetNumChildLinks(), 0});
        return true;
    };
    enter(father, depth);
    while (!path.empty())
    {
        Frame& frame = path.back();
        if (frame.next < frame.count && frame.next < frame.father->GetNumChildLinks())
        {
            AsmNode* child = frame.father->GetChildLink(frame.next++)->GetChild();
            const int childDepth = std::max(frame.depth - 1, 1);
            if (trace)
                ZynRoxLumen::IncreaseIndent();
            if (!enter(child, childDepth) && trace)
                ZynRoxLumen::DecreaseIndent();
            continue;
        }
        const Frame done = std::move(frame);
        path.pop_back();
        PruneLevel(done.father, done.depth, skipRootVisible, trace);
        if (trace)
            gRoxLumen.DebugMessage(module, "Exiting  for father node " + done.fatherText);
        if (trace && !path.empty())
            ZynRoxLumen::DecreaseIndent();
    }
    return 0;
}

void AsmStruct::PruneLevel(AsmNode* father, int depth, int skipRootVisible, bool trace)
{
    const char* module = "AsmStruct::PruneSubTree";
    if (depth == 1)
        for (bool removed = true; removed;)
        {
            removed = false;
            for (int i = 0; i < father->GetNumChildLinks() && !removed; ++i)
            {
                AsmLink* link = father->GetChildLink(i);
                AsmNode* child = link->GetChild();
                const std::string childText = child->GetAddressString() + " | " + child->GetExternalName();
                if (skipRootVisible && child->IsRootVisible())
                {
                    if (trace)
                        gRoxLumen.DebugMessage(module, "Skipping root-visible child node " + childText);
                    continue;
                }
                if (child->GetNumFatherLinks() == 1)
                {
                    if (trace)
                        gRoxLumen.DebugMessage(module, "Removing child node " + childText);
                    RemoveNode(child, 0);
                }
                else
                {
                    if (trace)
                        gRoxLumen.DebugMessage(module, "Removing child link " + link->GetAddressString());
                    father->RemoveChildLink(link, 1);
                    child->RemoveFatherLink(link, 0);
                }
                removed = true;
            }
        }
}

void AsmStruct::FilterNodes()
{
    // No names are filtered so far; the pass keeps its place in the XPDM import.
    const std::set<std::string> filtered;
    for (bool removed = true; removed && !filtered.empty();)
    {
        removed = false;
        for (AsmNode* node : GetNodes())
            if (node && filtered.count(node->GetExternalName()))
            {
                RemoveNode(node, 0);
                removed = true;
                break;
            }
    }
}

void AsmStruct::ExportifyNames()
{
    if (!ZynSystemTools::TestSwitchIsSetTo("AsmDoExportify"))
        return;
    const std::string value = ZynOptionList::Text("ReplaceSpecialCharacters", "No");
    ZynSpecExport* exporter = ZynGetCurrentExport();
    const bool x = exporter && exporter->GetType() == 14;
    const bool y = value == "Yes";
    const bool f = y || value == "Filenames";
    const bool m = f || value == "Models";
    if (!x && !y && !f && !m)
        return;
    gFileLog << ZynLog::Trace << "@@ INFO    : Processing special characters for output filenames."
             << std::endl;
    const char* xmlChars = "&\"<>";
    for (AsmNode* node : GetNodes())
    {
        if (!node)
            continue;
        const bool names = f || (m && AsmStructUtils::NodeIsA(node, "model", false));
        if (names || x)
        {
            const char* chars = names ? nullptr : xmlChars;
            node->SetFilename(ZynStringTools::ExportifyFileName(node->GetFilename(), chars));
            node->SetLocalname(ZynStringTools::ExportifyFileName(node->GetLocalname(), chars));
            node->SetId(ZynStringTools::ExportifyFileName(node->GetId(), chars));
            node->SetExternalName(ZynStringTools::ExportifyFileName(node->GetExternalName(), chars), 0);
            node->SetExternalNameNew(ZynStringTools::ExportifyFileName(node->GetExternalNameNew(), chars), 0);
        }
        if (y || x)
        {
            const char* chars = y ? nullptr : xmlChars;
            node->SetProductIdentifier(ZynStringTools::Exportify(node->GetProductIdentifier(), chars));
            node->SetProductLabel(ZynStringTools::Exportify(node->GetProductLabel(), chars));
            node->SetProductRevision(ZynStringTools::Exportify(node->GetProductRevision(), chars));
        }
    }
}

void AsmStruct::IsolateAsmFiles()
{
    const std::string folder = gRoxLumen.InWorkingDir("IsolatedFiles");
    ZynFolderTools::CreateDirRec(folder);
    for (AsmNode* node : GetNodes())
    {
        if (!node)
            continue;
        // The node's name comes from the input: it may not leave the folder.
        std::string target;
        if (!ZynFileTools::SafeJoin(folder, node->GetExternalName(), target))
        {
            gRoxLumen.Abort("File name >" + node->GetExternalName() + "< of the input leaves the folder >" +
                            folder + "<");
            continue;
        }
        ZynFileTools::ZynCopyFile(node->GetUniqueExternalFullPath(), target);
    }
}

void AsmStruct::ShrinkAsmToExistingFiles()
{
    for (bool removed = true; removed;)
    {
        removed = false;
        for (AsmNode* node : GetNodes())
            if (node && !ZynFileTools::Exists(node->GetUniqueExternalFullPath()))
            {
                RemoveNode(node, 0);
                removed = true;
                break;
            }
    }
}
