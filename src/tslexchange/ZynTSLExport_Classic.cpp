#include "AsmConnector.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynMDAccess.h"
#include "ZynRoxLumen.h"
#include "ZynTSLExport.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLTypeUtils.h"
#include <algorithm>
#include <string_view>

namespace
{
const char* const kStructModule = "ZynTSLExport::OutAsmStruct";
// Asked for every node: made once.
const std::string kParkedMarker = "ASM-NODE-IS-PARKED-PRODUCT";
const char* const kFolderType = "j0ProDoc";
const char* const kLinkModule = "ZynTSLExport::OutAsmLink";
// Asked for every link: the relation types of a file's links, and the folder's type, are made once.
const std::string kAttachType = "j2Attach";
const std::string kVersionToFileType = "j2PbiDti";
const std::string kFolderTypeText = kFolderType;

bool FolderMode()
{
    return ZynMDAccess::Get().GetTslFolderWriteMode() == 1;
}

// std::toupper of the run's character classes, which stay the C ones (the program sets no other): only
// ASCII letters change, without a library call.
char Capital(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// NodeIsA(node, suffix, false) for a suffix of letters that std::toupper leaves as they are, given in
// capitals: the node's name ends with it, letter case aside. Asked for every node and link: no text is made.
bool EndsWithCapitals(const AsmNode* node, std::string_view capitals)
{
    const std::string& name = node->ExternalName();
    if (name.size() < capitals.size())
        return false;
    const char* tail = name.data() + name.size() - capitals.size();
    for (std::size_t i = 0; i < capitals.size(); ++i)
        if (Capital(tail[i]) != capitals[i])
            return false;
    return true;
}

bool IsCgr(const AsmNode* node)
{
    return EndsWithCapitals(node, "CGR");
}

// HasChildOfType(node, "cgr", 0) != 0: a product asks it of all its children, and the first one decides.
bool HasCgrChild(const AsmNode* node)
{
    const auto& links = node->ChildLinks();
    return std::any_of(links.begin(), links.end(),
                       [](const AsmLink* link) { return link->GetChild() && IsCgr(link->GetChild()); });
}

// A parked product is written like a component, except into a child run's input file.
bool IsParkedComponent(const AsmNode* node)
{
    return node->HasMarker(kParkedMarker) && gRoxLumen.GetTslExportForSubProc() == 0;
}

// Rare beside the nodes written: kept apart from them.
void NoteParked(AsmNode* node)
{
    gRoxLumen.InfoMessage("Do not serialize 'parked product' >" + node->GetExternalName() + "|" +
                          node->GetExternalNameNew() + "< as a file, but like a component");
}

// nxProduct: whether the node is an NX product when that was asked (1 or 0), else -1; the node's file type
// asks the same.
bool IsProduct(const AsmNode* node, int& nxProduct)
{
    const int lu = node->GetIsLU();
    nxProduct = -1;
    if (!EndsWithCapitals(node, "CATPRODUCT") && !ZynTSLExportUtils::StandsForProduct(node))
    {
        nxProduct = AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ? 1 : 0;
        if (nxProduct == 0)
            return false;
    }
    return lu == 0 || lu == 4 || lu == 5;
}
} // namespace

void ZynTSLExport::OutAsmStruct(AsmStruct* structure)
{
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(kStructModule, "Entering");
        structure->Dump(1);
    }
    std::ostream* out = ClassicStream();
    if (!out)
        return;
    if (!mWriteClassic)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kStructModule);
        return;
    }
    StartFile();
    // The artificial root's children are the roots of the file.
    AsmStruct* main = AsmStruct::GetMainStruct();
    main->DeleteArtificialRoot();
    ZynTSLExportUtils::WriteHeader(out, mClassicFileName);
    int number = 0;
    for (AsmNode* root : main->GetRootNodes())
    {
        ++number;
        // The messages' texts are made only when they are shown, with the identifier the root had before.
        const std::string identifier = root->GetProductIdentifier();
        const auto label = [number, &identifier] { return std::to_string(number) + " / " + identifier; };
        gRoxLumen.LazyDebugMessage(kStructModule,
                                   [&label] { return "Start    processing root node " + label(); });
        OutAsmNode(root);
        gRoxLumen.LazyDebugMessage(kStructModule,
                                   [&label] { return "Finished processing root node " + label(); });
    }
    OutAsmConnectors(main);
    if (gRoxLumen.IsReverse())
        ZynTSLExportUtils::WriteImportNote(out);
    ZynTSLExportUtils::WriteFooter(out);
    if (IsDebug())
        gRoxLumen.DebugMessage(kStructModule, "Exiting");
}

void ZynTSLExport::OutAsmStruct(AsmNode* root)
{
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(kStructModule,
                               "Entering for " + (root ? root->GetAddressString() : std::string()),
                               "and the following global asm");
        AsmStruct::GetMainStruct()->Dump(1);
    }
    std::ostream* out = ClassicStream();
    if (!out || !root)
    {
        gRoxLumen.Abort(std::string("Internal error in ") + kStructModule);
        return;
    }
    if (!mWriteClassic)
    {
        gRoxLumen.Abort(std::string("Internal error II in ") + kStructModule);
        return;
    }
    StartFile();
    ZynTSLExportUtils::WriteHeader(out, mClassicFileName);
    gRoxLumen.DebugMessage(kStructModule, "Start    processing root node " + root->GetProductIdentifier());
    OutAsmNode(root);
    gRoxLumen.DebugMessage(kStructModule, "Finished processing root node " + root->GetProductIdentifier());
    ZynTSLExportUtils::WriteFooter(out);
    if (IsDebug())
        gRoxLumen.DebugMessage(kStructModule, "Exiting");
}

bool ZynTSLExport::OutAsmNodeItself(AsmNode* node, bool& leaf)
{
    if (!ClassicStream())
        return false;
    // The master id's number: the same set as its text, without making the text.
    using IdOf = ZynTSLExportUtils::IdOf;
    const int masterId = NodeEndNumber(IdOf::Master, node->GetSerial());
    mLeafWritten = nullptr;
    if (!mWrittenNodes.Insert(masterId))
        return false;
    const bool parked = IsParkedComponent(node);
    if (parked)
        NoteParked(node);
    leaf = false;
    int nxProduct = -1;
    if (node->GetIsComp() || parked)
        OutAsmNodeComp(node);
    else if (IsProduct(node, nxProduct))
        OutAsmNodeProduct(node);
    else
    {
        OutAsmNodeLeaf(node, nxProduct);
        leaf = true;
    }
    return true;
}

void ZynTSLExport::OutAsmNode(AsmNode* root)
{
    // Each node before its children, each child's sub-tree before the link to it, the node's extras after
    // all of them. The path is kept on the heap: a structure may be nested deeper than the stack would take.
    struct Step
    {
        AsmNode* node;
        bool leaf;
        int next;
    };
    std::vector<Step> path;
    bool leaf = false;
    if (OutAsmNodeItself(root, leaf))
        path.push_back({root, leaf, 0});
    while (!path.empty())
    {
        const std::size_t top = path.size() - 1;
        AsmNode* node = path[top].node;
        if (path[top].next < node->GetNumChildLinks())
        {
            AsmLink* link = node->GetChildLink(path[top].next++);
            if (OutAsmNodeItself(link->GetChild(), leaf))
                path.push_back({link->GetChild(), leaf, 0});
            else
                OutAsmLink(link);
            continue;
        }
        OutAsmNodeExtras(node);
        // Neither a component nor a product: the link to it that follows asks the same of it.
        mLeafWritten = path[top].leaf ? node : nullptr;
        path.pop_back();
        if (!path.empty())
            OutAsmLink(path.back().node->GetChildLink(path.back().next - 1));
    }
}

void ZynTSLExport::OutAsmNodeProductNoFile(AsmNode* node, std::string& versionId, std::string& primFolderId,
                                           std::string& secFolderId)
{
    versionId = "<unknown version ID>";
    primFolderId = "<unknown prim folder ID>";
    secFolderId.clear();
    NodeOutInfo info;
    const std::string masterType = ZynTSLExportUtils::GetNodeMasterType(node, 0, info.respDomain);
    const std::string versionType = ZynTSLExportUtils::GetNodeVersionType(node, 0);
    const std::string masterId = OutTslNode(masterType, node, &info);
    versionId = OutTslNode(versionType, node, &info);
    OutNodeRel("ItemRev", node, masterId, versionId, masterType, versionType);
    if (!FolderMode())
        return;
    if (!node->GetIsComp() || AsmStructUtils::HasChildOfType(node, ASMNODE_TYPE_NOT_CATPRODUCT, 0))
    {
        primFolderId = OutTslNode(kFolderType, node);
        OutNodeRel("j2PProDc", node, versionId, primFolderId, versionType, kFolderType);
    }
    if (HasCgrChild(node))
    {
        info.isSecondFolder = 1;
        secFolderId = OutTslNode(kFolderType, node, &info);
        OutNodeRel("j2PProDc", node, versionId, secFolderId, versionType, kFolderType);
    }
}

void ZynTSLExport::OutAsmNodeComp(AsmNode* node)
{
    std::string versionId, primFolderId, secFolderId;
    OutAsmNodeProductNoFile(node, versionId, primFolderId, secFolderId);
}

void ZynTSLExport::OutAsmNodeProduct(AsmNode* node)
{
    std::string versionId, primFolderId, secFolderId;
    OutAsmNodeProductNoFile(node, versionId, primFolderId, secFolderId);
    const std::string fileType = NodeFileType(node);
    const std::string fileId = OutTslNode(fileType, node);
    if (FolderMode())
        OutNodeRel("j2Attach", node, primFolderId, fileId, kFolderType, fileType);
    else
        OutNodeRel("j2PbiDti", node, versionId, fileId, ZynTSLExportUtils::GetNodeVersionType(node, 0),
                   fileType);
}

void ZynTSLExport::OutAsmNodeLeaf(AsmNode* node, int nxProduct)
{
    WriteTslNode(NodeFileType(node, nxProduct), node, nullptr, mLeafIdRoom);
}

const std::string& ZynTSLExport::NodeFileType(AsmNode* node, int nxProduct)
{
    mFileTypeNode = nullptr;
    // The types are fixed texts: the one kept is copied again only when another is given.
    const char* type = ZynTSLExportUtils::NodeFileTypeText(node, nxProduct);
    if (type != mFileTypeText)
    {
        mFileType = type;
        mFileTypeText = type;
    }
    // A type that warned is asked again, so that the link to the node warns as well.
    if (!mFileType.starts_with('<'))
        mFileTypeNode = node;
    return mFileType;
}

const std::string& ZynTSLExport::LinkedFileType(AsmNode* child)
{
    // A leaf's link follows its file right away: its type is the one just asked.
    if (child == mFileTypeNode)
        return mFileType;
    mLinkedFileType = ZynTSLExportUtils::NodeFileTypeText(child);
    return mLinkedFileType;
}

void ZynTSLExport::OutAsmLink(AsmLink* link)
{
    const bool assemblyLink = link->GetChild() != mLeafWritten && ZynTSLExportUtils::IsAssemblyLink(link);
    mLeafWritten = nullptr;
    if (assemblyLink)
    {
        OutAssemblyLink(link);
        return;
    }
    OutLinkOfType(link, FolderMode() ? kAttachType : kVersionToFileType);
}

void ZynTSLExport::OutLinkOfType(AsmLink* link, const std::string& type)
{
    if (RelTypeInfo(type).assembly)
        OutVersionToMasterLink(link, type);
    else
        OutFileLink(link, type);
}

void ZynTSLExport::OutFileLink(AsmLink* link, const std::string& type)
{
    AsmNode* father = link->GetFather();
    AsmNode* child = link->GetChild();
    // A file hangs on its folder or its version: the ends are asked by number.
    using IdOf = ZynTSLExportUtils::IdOf;
    int leftNumber = 0;
    std::string versionType;
    const std::string* leftClass = &kFolderTypeText;
    const char* text = nullptr;
    if (FolderMode())
    {
        leftNumber = NodeEndNumber(IsCgr(child) ? IdOf::SecFolder : IdOf::PrimFolder, father->GetSerial());
        text = "link folder to file";
    }
    else
    {
        leftNumber = NodeEndNumber(IdOf::Version, father->GetSerial());
        versionType = ZynTSLExportUtils::GetNodeVersionType(father, 0);
        leftClass = &versionType;
        text = "link version to file";
    }
    const int rightNumber = NodeEndNumber(IdOf::File, child->GetSerial());
    const std::string& rightClass = LinkedFileType(child);
    if (IsDebug())
        gRoxLumen.DebugMessage(kLinkModule, text);
    OutLinkRel(type, link, leftNumber, rightNumber, *leftClass, rightClass);
}

void ZynTSLExport::OutAssemblyLink(AsmLink* link)
{
    std::string type = ZynTSLExportUtils::GetLinkRelType(link, 0);
    if (type.starts_with('<'))
    {
        gRoxLumen.InfoMessage("Cannot create a valid tsl relation between >" +
                                  link->GetFather()->GetExternalName() + "< and >" +
                                  link->GetChild()->GetExternalName() + "<",
                              "(tslRelType = " + type + ")");
        type = "j2pPrdSt";
        gRoxLumen.InfoMessage("The relation will still be part of the scanned structure (as a " + type + ")",
                              "but the father and/or child Tessal type needs to be adjusted manually");
    }
    OutLinkOfType(link, type);
}

void ZynTSLExport::OutVersionToMasterLink(AsmLink* link, const std::string& type)
{
    AsmNode* father = link->GetFather();
    AsmNode* child = link->GetChild();
    // The father's version and the child's master are asked by number, as a file's ends are.
    using IdOf = ZynTSLExportUtils::IdOf;
    std::string domain;
    const int left = NodeEndNumber(IdOf::Version, father->GetSerial());
    const std::string leftClass = ZynTSLExportUtils::GetNodeVersionType(father, 0);
    const int right = NodeEndNumber(IdOf::Master, child->GetSerial());
    const std::string rightClass = ZynTSLExportUtils::GetNodeMasterType(child, 0, domain);
    if (IsDebug())
        gRoxLumen.DebugMessage(kLinkModule, "link part version to part master");
    OutLinkRel(type, link, left, right, leftClass, rightClass);
}

void ZynTSLExport::OutAsmConnectors(AsmStruct* structure)
{
    for (int i = 0; i < structure->GetNumConnectors(); ++i)
        OutAsmConnector(structure, structure->GetConnector(i));
}

void ZynTSLExport::OutAsmConnector(AsmStruct* structure, AsmConnector* connector)
{
    const char* const module = "ZynTSLExport::OutAsmConnector";
    if (IsDebug())
    {
        gRoxLumen.DebugMessage(module, "Start to process the following connector:");
        connector->Dump();
    }
    if (!ZynTSLExportServices::Get().IsRefToRefSubType(connector->GetSubType()))
    {
        if (IsDebug())
            gRoxLumen.DebugMessage(module, "Do not serialize connectors, which are not ref-ref");
        return;
    }
    // The file node at one end; a missing one gets a warning naming the end.
    auto end = [structure](const std::string& name, const char* which) -> AsmNode*
    {
        AsmNode* node = structure->GetFileNodeByPath(name, 0);
        if (!node)
            gRoxLumen.Message("Cannot find node with name >" + name + "<,",
                              std::string("cannot add MML info for this ") + which);
        return node;
    };
    AsmNode* from = end(connector->GetFromNodeName(0), "target");
    if (!from)
        return;
    AsmNode* to = end(connector->GetToNodeName(0), "source");
    if (!to)
        return;
    OutTslRel("j2CCPLnk", connector, GetTslFileID(from), GetTslFileID(to),
              ZynTSLExportUtils::GetNodeFileType(from, 0), ZynTSLExportUtils::GetNodeFileType(to, 0));
}

void ZynTSLExport::OutAsmNodeExtras(AsmNode* node)
{
    OutAsmNodeDSDZ(node);
}

void ZynTSLExport::OutAsmNodeDSDZ(AsmNode* node)
{
    if (std::ostream* out = ClassicStream())
        ZynTSLExportServices::Get().WriteNodeDSDZ(node, *out);
}
