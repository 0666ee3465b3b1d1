#include "ZynMDManager.h"

#include "AsmFolderListings.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDUtils.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLTypeUtils.h"
#include "ZynZipTools.h"

#include <memory>

namespace
{
constexpr const char* kModule = "ZynMDManager::CreateDefaultEntities";
constexpr const char* kUnknownFileType = "<unknown node file type (missing extension?)>";

// The trace texts are made only when the detailed log is on: every node of the structure passes here.
template <class MakeText> void Debug(MakeText&& makeText)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(kModule, makeText());
}

template <class MakeText> void DebugDump(MakeText&& makeText, AsmNode* node)
{
    if (!ZynMDManager::DetailedLog())
        return;
    gRoxLumen.DebugMessage(kModule, makeText());
    node->DumpInfo();
}

bool IsLUArchive(int lu)
{
    return lu >= 1 && lu <= 3;
}

bool IsProductNode(AsmNode* node)
{
    const int lu = node->GetIsLU();
    if (lu == 4 || lu == 5)
        return true;
    if (IsLUArchive(lu))
        return false;
    return node->GetIsComp() || AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
           ZynTSLExportUtils::StandsForProduct(node);
}

bool IsFolderOwner(AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
           ZynTSLExportUtils::StandsForProduct(node);
}

bool IsUuidNode(AsmNode* node)
{
    return node->GetIsLU() == 0 && (AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
                                    AsmStructUtils::NodeIsA(node, "CATPart", false) ||
                                    AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
                                    AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART));
}

std::string FatherPartNumber(AsmNode* node)
{
    if (node->FatherLinks().empty() || !node->FatherLinks().front()->GetFather())
        return "";
    return node->FatherLinks().front()->GetFather()->GetProductIdentifier();
}

bool IsCurrentDir(const std::string& path)
{
    return path == "./" || path == ".\\";
}

// Everything the entities of one node are made of, worked out before the first entity is built.
struct NodeFacts
{
    // The TSL output encoding, and the encodings the node holds its product texts and its file names in: an
    // entity value is tagged with the encoding of the text it is made of, so that the write converts only
    // what is not UTF-8 already.
    int encoding = 0;
    int textEncoding = 0;
    int nameEncoding = 0;
    int tslMode = 0;
    bool useNew = false;
    std::string masterType;
    std::string versionType;
    std::string fileType;
    bool folderOwner = false;
    bool product = false;
    bool uuidNode = false;
    std::string fatherPartNumber;
    std::string partNumber;
    std::string nomenclature;
    std::string nomenclatureEn;
    std::string revision;
    std::string revisionMain;
    std::string revisionSub;
    std::string fileName;
    std::string fullPath;
    std::string unmirrored;
    std::string parentRelative;
    std::string relativeDir;
    std::string obid;
    std::string description;
    int descriptionEncoding = 0;
    // Whether the node's file is there, answered from the listing of its folder; none: a stat answers.
    AsmFolderListings* files = nullptr;
};

// The encoding a node's text is held in: the one the node declares, else the given one.
int HeldEncoding(int declared, int otherwise)
{
    return declared == TSL_ENCODING_ISO8859 || declared == TSL_ENCODING_UTF8 ? declared : otherwise;
}

// The relative path last worked out, with the two folders it was worked out from: the nodes of a structure
// mostly share a few folders, and the path depends on the two texts alone.
struct RelativeDir
{
    std::string own;
    std::string base;
    std::string relative;
};

// What one pass over the nodes works out once. The whole structure's pass lists the folders: no file is made,
// moved or removed while its entities are made.
struct PassFacts
{
    RelativeDir last;
    AsmFolderListings* files = nullptr;
};

// Where the node's file lies beside the main structure's root, in the form the file entity wants it.
void SetRelativeDirs(AsmNode* node, AsmNode* root, NodeFacts& facts, RelativeDir& last)
{
    std::string own = facts.useNew ? node->GetExternalPathNew() : node->GetExternalPath();
    std::string base = root ? (facts.useNew ? root->GetExternalPathNew() : root->GetExternalPath()) : own;
    if (own != last.own || base != last.base || last.relative.empty())
    {
        last.relative = ZynMDManager::PdmPathForm(ZynFolderTools::GetRelativePath(own, base));
        last.own = std::move(own);
        last.base = std::move(base);
    }
    const std::string& relative = last.relative;
    facts.parentRelative = IsCurrentDir(relative) ? "." : relative;
    if (IsCurrentDir(relative))
        facts.relativeDir.clear();
    else if (relative.rfind("./", 0) == 0 || relative.rfind(".\\", 0) == 0)
        facts.relativeDir = relative.substr(2);
    else
        facts.relativeDir = relative;
}

void SetNodeValues(AsmNode* node, AsmNode* root, NodeFacts& facts, RelativeDir& last)
{
    facts.folderOwner = IsFolderOwner(node);
    facts.fatherPartNumber = FatherPartNumber(node);
    facts.product = IsProductNode(node);
    facts.uuidNode = IsUuidNode(node);
    facts.partNumber = node->GetProductIdentifier();
    facts.nomenclature = node->GetProductLabel();
    facts.nomenclatureEn = node->GetProductLabelEn();
    facts.revision = node->GetProductRevision();
    facts.revisionMain = ZynTSLExportUtils::GetZGSMainPart(facts.revision);
    facts.revisionSub = ZynTSLExportUtils::GetZGSSubPart(facts.revision);
    facts.fileName = facts.useNew ? node->GetExternalNameNew() : node->GetExternalName();
    facts.fullPath = node->GetExternalOrPrtFullPath();
    // "/NULL" marks a name derived from the part number; it never becomes a path in the file.
    if (facts.fileName.empty() || facts.fileName == "/NULL")
        facts.fileName = ZynFileTools::GetFileName(facts.fullPath);
    const std::string current = facts.useNew ? ZynFileTools::GetFileName(facts.fullPath) : facts.fileName;
    facts.unmirrored = ZynStringTools::ReplaceSubString(current, "_VEK_MIRRORED", "");
    SetRelativeDirs(node, root, facts, last);
    facts.obid = facts.tslMode == ZynMDManager::EXPORT_REPAIR
                     ? ""
                     : node->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID");
    std::string bareName = facts.fileName;
    facts.description = facts.product                 ? facts.partNumber
                        : !facts.nomenclature.empty() ? facts.nomenclature
                                                      : ZynFileTools::RemoveSuffix(bareName);
    facts.descriptionEncoding =
        facts.product || !facts.nomenclature.empty() ? facts.textEncoding : facts.nameEncoding;
    if (IsLUArchive(node->GetIsLU()))
        facts.fileName = facts.partNumber + ".VXRArchive";
}

ZynTSLEntity* NewEntity(const std::string& type)
{
    auto* entity = new ZynTSLEntity(type, TSL_ENTITY_SOURCE_INTERNAL);
    entity->SetArtificialIDs();
    return entity;
}

// Offers a new entity to a place and answers what the place holds: a place already taken keeps the node's
// own entity, and the new one goes (its id stays used).
ZynTSLEntity* Offer(AsmNode* node, int slot, ZynTSLEntity* entity)
{
    node->SetTslEntity(slot, entity, 0);
    ZynTSLEntity* held = node->GetTslEntity(slot);
    if (held != entity)
        delete entity;
    return held;
}

ZynTSLEntity* Relation(ZynTSLEntity* left, ZynTSLEntity* right, const char* number)
{
    ZynTSLEntity* relation = ZynMDManager::CreateDefaultRelEntity(nullptr, left, right);
    if (!relation)
        gRoxLumen.Abort("Internal error (" + std::string(number) + ") in " + kModule);
    return relation;
}

void SetRevision(ZynTSLEntity* entity, const NodeFacts& facts)
{
    if (!facts.revisionSub.empty())
        entity->SetAttrVal("Sequence", facts.revisionSub, facts.textEncoding);
    if (!facts.revisionMain.empty())
        entity->SetAttrVal("Revision", facts.revisionMain, facts.textEncoding);
}

// Master, version and item revision, and for a folder owner the primary folder with its relation; answers
// the node's primary folder when one was built.
ZynTSLEntity* CreateProductEntities(AsmNode* node, const NodeFacts& f)
{
    const std::string respDomain = ZynOptionList::Text("RoxLumenRespDomain");
    ZynTSLEntity* master = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(f.masterType, 0));
    master->SetAttrVal("Nomenclature", f.nomenclature, f.textEncoding);
    master->SetAttrVal("Partnumber", f.partNumber, f.textEncoding);
    master->SetAttrVal("J0nomenclature", f.nomenclature, f.textEncoding);
    master->SetAttrValIfNotOmitted("J0respdomain", respDomain, f.textEncoding);
    master->SetAttrValIfNotOmitted("J0shrpartnoqx", f.partNumber, f.textEncoding);
    master = Offer(node, AsmNode::TSL_MASTER, master);

    ZynTSLEntity* version = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(f.versionType, 0));
    SetRevision(version, f);
    version->SetAttrVal("Nomenclature", f.nomenclature, f.textEncoding);
    version->SetAttrVal("Partnumber", f.partNumber, f.textEncoding);
    version->SetAttrVal("J0nomenclature", f.nomenclature, f.textEncoding);
    if (!f.nomenclatureEn.empty())
        version->SetAttrVal("J0nomenclature_en_us", f.nomenclatureEn, f.textEncoding);
    version->SetAttrVal("J0changedescription", "", f.textEncoding);
    version->SetAttrVal("J0lieferantsnr", f.partNumber, f.textEncoding);
    version->SetAttrVal("J0lieferantver", f.revision, f.textEncoding);
    version->SetAttrValIfNotOmitted("J0respdomain", respDomain, f.textEncoding);
    version->SetAttrValIfNotOmitted("J0shrpartnoqx", f.partNumber, f.textEncoding);
    version = Offer(node, AsmNode::TSL_VERSION, version);

    ZynTSLEntity* itemRev = NewEntity(ZynTSLTypeUtils::Tslify("ItemRev"));
    itemRev->SetLeftId(master->GetPrefixedId());
    itemRev->SetRightId(version->GetPrefixedId());
    itemRev->SetLeftClass(master->GetType());
    itemRev->SetRightClass(version->GetType());
    Offer(node, AsmNode::TSL_ITEMREV, itemRev);

    if (!f.folderOwner)
        return nullptr;
    ZynTSLEntity* folder = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType("j0ProDoc", 0));
    SetRevision(folder, f);
    folder->SetAttrVal("Documentdescription",
                       ZynMDUtils::GetFolderDescription(0, f.partNumber, f.nomenclature), f.textEncoding);
    folder->SetAttrVal("J0documenttype", "j0BTBP", f.textEncoding);
    folder = Offer(node, AsmNode::TSL_PRIM_FOLDER, folder);
    if (ZynTSLEntity* toFolder = Relation(version, folder, "X"))
        Offer(node, AsmNode::TSL_TO_PRIM_FOLDER, toFolder);
    return folder;
}

// A document missing on disk is written as suppressed when a new file is to be created for it.
void SuppressMissingFile(AsmNode* node, ZynTSLEntity* file, const NodeFacts& f)
{
    if (f.tslMode != ZynMDManager::IMPORT_CREATE || node->IsClass(AsmNode::ASMNODE_LEAF_NX_KIN_ARC))
        return;
    const bool dummy = node->GetTslFileEntity() &&
                       node->GetTslFileEntityOptAttr("J0largecomment") == "TO BE CREATED; INVALID DUMMY.";
    auto exists = [&] { return f.files ? f.files->Exists(f.fullPath) : ZynFileTools::Exists(f.fullPath); };
    if (dummy || exists() || f.fileName == "ARR00000000.prt" || f.fileName == "UUID0000000.prt")
        return;
    if (gRoxLumen.ShowsDebugMessage())
        gRoxLumen.DebugMessage(
            kModule,
            "Classifying the document as being suppressed (for tsl output) by setting effobid to 'D'",
            std::string(">").append(ZynFileTools::GetFileName(f.fullPath)).append("< does not exist"));
    else
        gRoxLumen.SkipDebugMessage();
    ZynEffObidMgr::GetInstance()->SetEffObid(file, "D", 0);
}

void SetModelNumber(AsmNode* node, ZynTSLEntity* file, const NodeFacts& f)
{
    std::string base;
    std::string number;
    if (ZynStringTools::SplitTrailingNumber(f.partNumber, base, number))
    {
        file->SetAttrVal("J0ctmodsnr", base, f.textEncoding);
        file->SetAttrVal("J0ctmodnumber", number, f.textEncoding);
    }
    else if (!f.fatherPartNumber.empty())
        file->SetAttrVal("J0ctmodsnr",
                         node->HasMarker("ASM-NODE-IS-GEO-ORPHAN") ? f.partNumber : f.fatherPartNumber,
                         f.textEncoding);
}

// The attributes of a new file entity, all worked out from the node. A node that already holds a file entity
// keeps it and the new one goes unread: its id is still drawn, and what filling it says in the log is still
// said; its attributes are left out, unless an undefined encoding warns on each of them or a JT file's
// artificial attributes read them back.
void FillFileEntity(AsmNode* node, ZynTSLEntity* file, const NodeFacts& f)
{
    const bool unread = node->GetTslFileEntity() && f.textEncoding != TSL_ENCODING_UNDEFINED && f.nameEncoding != TSL_ENCODING_UNDEFINED &&
                        !ZynStringTools::EndsWith(f.fileName, ".jt");
    // An empty code never differs from the unset one: an unread entity says nothing of it.
    if (!unread || !f.obid.empty())
        ZynEffObidMgr::GetInstance()->SetEffObid(file, f.obid, 1);
    if (!unread)
    {
        if (!f.revisionSub.empty())
            file->SetAttrVal("Sequence", f.revisionSub, f.textEncoding);
        file->SetAttrVal("J0nomenclature", "document file for NX: " + f.fileName, f.nameEncoding);
        file->SetAttrVal("Dataitemdesc", f.description, f.descriptionEncoding);
    }
    const std::string procType = ZynTSLExportUtils::GetJ0dataitemproctype(node, 0);
    if (!unread)
    {
        file->SetAttrVal("J0dataitemproctype", procType, f.textEncoding);
        file->SetAttrVal("Parentrelativepath", f.parentRelative, f.nameEncoding);
        file->SetAttrVal("Relativepath", f.relativeDir + f.fileName, f.nameEncoding);
        file->SetAttrVal("Workingrelativepath", f.relativeDir + f.fileName, f.nameEncoding);
    }
    AsmStructPrep::SetArtificialAttributes(file, f.partNumber, f.fileName);
    SuppressMissingFile(node, file, f);
    if (!unread)
    {
        file->SetAttrVal("J0originalfilename", f.relativeDir + f.unmirrored, f.nameEncoding);
        if (f.uuidNode)
            file->SetAttrVal("J0catiav5uuid", node->GetDocUuid(), f.textEncoding);
        if (!f.product && node->GetIsLU() == 0)
            file->SetAttrVal("J0programversion", "5", f.textEncoding);
        if (!f.product)
            SetModelNumber(node, file, f);
    }
    if (gRoxLumen.IsReverse() && AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_KIN_ARCHIVE))
        ZynZipTools::AddContainedFiles(file, node->GetKinematics());
}

ZynTSLEntity* CreateFileEntity(AsmNode* node, const NodeFacts& f)
{
    ZynTSLEntity* file = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(f.fileType, 0));
    FillFileEntity(node, file, f);
    file = Offer(node, AsmNode::TSL_FILE, file);
    if (!ZynOptionList::Bool("RoxLumenTslExport") && node->HasMarker("ZYN_NON_EXISTING_ROOT_PRODUCT_IN_MS"))
    {
        gRoxLumen.InfoMessage("Suppress TSL entity          >" + file->GetPrefixedId() + "|" +
                                  file->GetClass() + "< for *final* tsl output",
                              "");
        file->SetOutputActivation(1);
    }
    return file;
}

void RelateFile(AsmNode* node, ZynTSLEntity* folder, ZynTSLEntity* file)
{
    if (folder)
    {
        if (ZynTSLEntity* toFile = Relation(folder, file, "XII"))
            Offer(node, AsmNode::TSL_FOLDER_TO_FILE, toFile);
    }
    ZynTSLEntity* held = node->GetTslFolderToFileEntity();
    if (held && held->GetSource() != TSL_ENTITY_SOURCE_INTERNAL)
        return;
    if (ZynTSLEntity* toFile = Relation(node->GetTslVersionEntity(), file, "XIII"))
        Offer(node, AsmNode::TSL_VERSION_TO_FILE, toFile);
}
void CreateNodeEntities(AsmNode* node, AsmNode* root, PassFacts& pass);
} // namespace

std::string ZynMDManager::PdmPathForm(const std::string& path)
{
    return ZynSystemTools::CorrectPathDelim(path);
}

void ZynMDManager::CreateAllDefaultEntities()
{
    // The node count is read anew for each node: a node may bring others with it.
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The root is looked up once: finding it walks the whole structure.
    AsmNode* root = main->GetRootNode();
    AsmFolderListings files;
    PassFacts pass;
    pass.files = &files;
    for (int i = 0; i < main->GetNumNodes(); ++i)
    {
        if ((i + 1) % 100 == 0)
            gRoxLumen.ForcedInfo(
                "Creating default entity " + ZynStringTools::CounterTag(i + 1, main->GetNumNodes()), "");
        CreateNodeEntities(main->GetNode(i), root, pass);
    }
}

void ZynMDManager::CreateDefaultEntities(AsmNode* node)
{
    PassFacts pass;
    CreateNodeEntities(node, AsmStruct::GetMainStruct()->GetRootNode(), pass);
}

namespace
{
// The default entities of one node, its paths taken relative to the given root's directory.
void CreateNodeEntities(AsmNode* node, AsmNode* root, PassFacts& pass)
{
    if (!node)
        return;
    NodeFacts f;
    f.files = pass.files;
    f.tslMode = ZynMDManager::GetTslMode();
    f.useNew = f.tslMode == ZynMDManager::IMPORT_REPAIR;
    f.encoding = gRoxLumen.GetTSLOutEncoding();
    f.textEncoding = HeldEncoding(node->GetMetaDataEncoding(), f.encoding);
    f.nameEncoding = HeldEncoding(node->GetFilenameEncoding(), f.textEncoding);
    Debug([] { return "start"; });
    DebugDump([&] { return "Creating a default tsl entity for node " + node->GetExternalName(); }, node);
    Debug([&] { return std::string("will use ") + (f.useNew ? "new" : "old") + " AsmNode extnames"; });
    Debug([&] { return "encoding = " + std::to_string(f.encoding); });

    std::string domain;
    f.masterType = ZynTSLExportUtils::GetNodeMasterType(node, 0, domain);
    f.versionType = ZynTSLExportUtils::GetNodeVersionType(node, 0);
    f.fileType = ZynTSLExportUtils::GetNodeFileType(node, 0);
    if (f.fileType == kUnknownFileType)
    {
        gRoxLumen.SevereWarning("Cannot create default entities for >" + node->GetExternalName() +
                                    "<, fileType = " + f.fileType,
                                "");
        return;
    }
    SetNodeValues(node, root, f, pass.last);

    ZynTSLEntity* folder = f.product ? CreateProductEntities(node, f) : nullptr;
    if (!node->GetIsComp())
    {
        ZynTSLEntity* file = CreateFileEntity(node, f);
        if (f.product)
            RelateFile(node, folder, file);
    }
    DebugDump(
        [&]
        { return "Entity for AsmNode " + node->GetAddressString() + " after (over)write of meta data : "; },
        node);
    Debug([] { return "end"; });
}
} // namespace
