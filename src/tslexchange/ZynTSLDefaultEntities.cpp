/*
 * Gives an assembly node the TSL entities it lacks: for a product a master, a version, their link
 * and possibly a folder, then for nodes other than components a file and its relations. Entities
 * are created and owned here, while the node gets plain pointers to them. An entity is filled,
 * offered to its place on the node and then read back from there where later steps need it,
 * because the node may already hold one of its own. Relations store the identifiers of their two
 * ends, so the ends must be settled before the relation is made.
 */
#include "ZynTSLDefaultEntities.h"
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynEffObidMgr.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLExportUtils.h"
#include "ZynTSLTypeUtils.h"

namespace
{
constexpr const char* kModule = "ZynMDManager::CreateDefaultEntities";
constexpr int kImportCreate = 2;
constexpr int kImportRepair = 4;
constexpr int kKinArchiveClass = 1015;

// The value of GetIsLU decides first: 4 and 5 make a product, 1 to 3 rule it out whatever the
// node's class. For other values a component or one of the two product classes counts.
bool IsProductNode(AsmNode* node)
{
    const int lu = node->GetIsLU();
    if (lu == 4 || lu == 5)
        return true;
    if (lu >= 1 && lu <= 3)
        return false;
    return node->GetIsComp() || AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT);
}

// Narrower than IsProductNode in that the class alone decides: a component of neither class is a
// product without a folder.
bool IsFolderOwner(AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT);
}

// Parts count here as well as products, but a GetIsLU value other than 0 rules the node out.
bool IsUuidNode(AsmNode* node)
{
    return node->GetIsLU() == 0 && (AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
                                    AsmStructUtils::NodeIsA(node, "CATPart", false) ||
                                    AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT) ||
                                    AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART));
}

// Looks at the first father link alone, so a node used in several places takes the number of its
// first father. Without a father the result is empty, which the caller reads as no number to fall
// back on.
std::string FatherPartNumber(AsmNode* node)
{
    if (node->FatherLinks().empty() || !node->FatherLinks().front()->GetFather())
        return "";
    return node->FatherLinks().front()->GetFather()->GetProductIdentifier();
}

// The placeholder text of a broken instance is treated like a missing nomenclature, so that it
// does not end up as the folder's description.
std::string FolderDescription(const std::string& partNumber, const std::string& nomenclature)
{
    if (nomenclature.empty() ||
        nomenclature.find("unknown nomenclature for broken instance") != std::string::npos)
        return "Primary Tessal Folder for " + partNumber;
    return nomenclature;
}

bool IsCurrentDir(const std::string& path)
{
    return path == "./" || path == ".\\";
}

// Where the node's file lies beside the main structure's root, in the form the file entity wants it.
struct RelativeDirs
{
    std::string parent;
    std::string directory;
};

// Without a root node the path is compared with itself. A relative path "./sub/" gives the parent
// "./sub/" and the directory "sub/"; the current directory "./" gives "." and an empty directory.
// The directory is put straight before a file name, hence the removed "./".
RelativeDirs RelativeDirsOf(AsmNode* node, bool useNew)
{
    AsmNode* root = AsmStruct::GetMainStruct()->GetRootNode();
    const std::string own = useNew ? node->GetExternalPathNew() : node->GetExternalPath();
    const std::string base = root ? (useNew ? root->GetExternalPathNew() : root->GetExternalPath()) : own;
    const std::string relative = ZynFolderTools::GetRelativePath(own, base);
    RelativeDirs dirs;
    dirs.parent = IsCurrentDir(relative) ? "." : relative;
    if (!IsCurrentDir(relative))
        dirs.directory =
            relative.rfind("./", 0) == 0 || relative.rfind(".\\", 0) == 0 ? relative.substr(2) : relative;
    return dirs;
}

// Offers a new entity to a place; a place already taken keeps the node's own entity.
void Offer(AsmNode* node, int slot, ZynTSLEntity* entity)
{
    node->SetTslEntity(slot, entity, 0);
}
} // namespace

void ZynTSLDefaultEntities::Register()
{
    // A static object, so that the registered pointer stays valid after this call returns.
    static ZynTSLDefaultEntities entities;
    AsmStructDefaultEntityAccess::Register(&entities);
}

ZynTSLEntity* ZynTSLDefaultEntities::NewEntity(const std::string& type)
{
    // The list keeps ownership even of an entity whose offer the node turns down, so pointers
    // handed out last as long as the list keeps the entity.
    mEntities.push_back(std::make_unique<ZynTSLEntity>(type, TSL_ENTITY_SOURCE_INTERNAL));
    ZynTSLEntity* entity = mEntities.back().get();
    // Relations refer to their ends by identifier, so a new entity needs one before it is linked.
    entity->SetArtificialIDs();
    return entity;
}

// Returns null after a warning when an end is missing, which callers must check. The right end
// picks the type: a folder gives "j2PProDc", a file under a version "j2PbiDti", and other pairs,
// such as folder to file, keep "j2Attach".
ZynTSLEntity* ZynTSLDefaultEntities::NewRelation(ZynTSLEntity* left, ZynTSLEntity* right)
{
    const std::string log = "ZynMDManager::CreateDefaultRelEntity";
    if (!left)
    {
        gRoxLumen.SevereWarning(log + " - no left entity present, cannot create tsl entity", "");
        return nullptr;
    }
    if (!right)
    {
        gRoxLumen.SevereWarning(log + " - no right entity present, cannot create tsl entity", "");
        return nullptr;
    }
    std::string type = "j2Attach";
    if (right->IsFolderEntity())
        type = "j2PProDc";
    if (left->IsVersionEntity() && right->IsFileEntity())
        type = "j2PbiDti";
    ZynTSLEntity* relation = NewEntity(ZynTSLTypeUtils::Tslify(type));
    // The class keeps the plain name, while the entity's type uses the spelling set by Tslify.
    relation->SetAttrVal("Class", type);
    relation->SetLeftId(left->GetPrefixedId());
    relation->SetRightId(right->GetPrefixedId());
    relation->SetLeftClass(left->GetClass());
    relation->SetRightClass(right->GetClass());
    return relation;
}

// Builds the entities from the outside in: master, version and folder, then the file, then the
// relations to the file. A null node or an unknown file type ends the call before an entity is
// made.
void ZynTSLDefaultEntities::CreateDefaultEntities(AsmNode* node)
{
    if (!node)
        return;
    const int encoding = gRoxLumen.GetTSLOutEncoding();
    const int tslMode = ZynMDAccess::Get().GetTslMode();
    // In this mode the new names and paths of the node are used, for the root as well, so that
    // both ends of the relative path are of the same kind.
    const bool useNew = tslMode == kImportRepair;

    std::string domain;
    const std::string masterType = ZynTSLExportUtils::GetNodeMasterType(node, 0, domain);
    const std::string versionType = ZynTSLExportUtils::GetNodeVersionType(node, 0);
    const std::string fileType = ZynTSLExportUtils::GetNodeFileType(node, 0);
    if (fileType == "<unknown node file type (missing extension?)>")
    {
        gRoxLumen.SevereWarning("Cannot create default entities for >" + node->GetExternalName() +
                                    "<, fileType = " + fileType,
                                "");
        return;
    }

    const bool folderOwner = IsFolderOwner(node);
    const std::string fatherPartNumber = FatherPartNumber(node);
    const bool product = IsProductNode(node);
    const bool uuidNode = IsUuidNode(node);
    const std::string partNumber = node->GetProductIdentifier();
    const std::string nomenclature = node->GetProductLabel();
    const std::string nomenclatureEn = node->GetProductLabelEn();
    const std::string revision = node->GetProductRevision();
    // The main part becomes Revision and the sub part Sequence on version, folder and file, except
    // that the file takes no Revision. An empty part leaves its attribute unset.
    const std::string revisionMain = ZynTSLExportUtils::GetZGSMainPart(revision);
    const std::string revisionSub = ZynTSLExportUtils::GetZGSSubPart(revision);
    std::string fileName = useNew ? node->GetExternalNameNew() : node->GetExternalName();
    // "/NULL" marks a name derived from the part number; it never becomes a path in the file.
    if (fileName.empty() || fileName == "/NULL")
        fileName = ZynFileTools::GetFileName(node->GetExternalOrPrtFullPath());
    const std::string fullPath = node->GetExternalOrPrtFullPath();
    // The original name drops the mirror mark: "A_VEK_MIRRORED.prt" becomes "A.prt". It is taken
    // before fileName may be changed to an archive name below, so J0originalfilename keeps the
    // node's file name. With new names in use it starts from the full path instead.
    const std::string unmirrored = ZynStringTools::ReplaceSubString(
        useNew ? ZynFileTools::GetFileName(node->GetExternalOrPrtFullPath()) : fileName, "_VEK_MIRRORED", "");
    const RelativeDirs dirs = RelativeDirsOf(node, useNew);
    const std::string obid = tslMode == 1 ? "" : node->GetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID");
    // RemoveSuffix gets a copy, so fileName keeps its suffix for the path attributes below.
    std::string bareName = fileName;
    // A product is described by its part number, another node by its nomenclature or, lacking one,
    // by its file name without suffix.
    const std::string description =
        product ? partNumber : (!nomenclature.empty() ? nomenclature : ZynFileTools::RemoveSuffix(bareName));
    const int lu = node->GetIsLU();
    // These nodes are written as an archive named after the part number: "A123" gives
    // "A123.VXRArchive". IsProductNode is false for them, so they get a file entity but no master
    // or version.
    if (lu >= 1 && lu <= 3)
        fileName = partNumber + ".VXRArchive";

    // Stays null unless the node is a product that owns a folder; the folder relation further down
    // depends on it.
    ZynTSLEntity* folder = nullptr;
    if (product)
    {
        const std::string respDomain = ZynOptionList::Text("RoxLumenRespDomain");
        ZynTSLEntity* master = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(masterType, 0));
        master->SetAttrVal("Nomenclature", nomenclature, encoding);
        master->SetAttrVal("Partnumber", partNumber, encoding);
        master->SetAttrVal("J0nomenclature", nomenclature, encoding);
        master->SetAttrValIfNotOmitted("J0respdomain", respDomain, encoding);
        master->SetAttrValIfNotOmitted("J0shrpartnoqx", partNumber, encoding);
        Offer(node, AsmNode::TSL_MASTER, master);
        // Read back because the place may have been taken before; the link below must name the
        // master the node really holds, not the one just offered.
        master = node->GetTslMasterEntity();

        ZynTSLEntity* version = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(versionType, 0));
        if (!revisionSub.empty())
            version->SetAttrVal("Sequence", revisionSub, encoding);
        if (!revisionMain.empty())
            version->SetAttrVal("Revision", revisionMain, encoding);
        version->SetAttrVal("Nomenclature", nomenclature, encoding);
        version->SetAttrVal("Partnumber", partNumber, encoding);
        version->SetAttrVal("J0nomenclature", nomenclature, encoding);
        if (!nomenclatureEn.empty())
            version->SetAttrVal("J0nomenclature_en_us", nomenclatureEn, encoding);
        version->SetAttrVal("J0changedescription", "", encoding);
        version->SetAttrVal("J0lieferantsnr", partNumber, encoding);
        version->SetAttrVal("J0lieferantver", revision, encoding);
        version->SetAttrValIfNotOmitted("J0respdomain", respDomain, encoding);
        version->SetAttrValIfNotOmitted("J0shrpartnoqx", partNumber, encoding);
        Offer(node, AsmNode::TSL_VERSION, version);
        version = node->GetTslVersionEntity();

        // Ties the version to its master, so it comes after both have been read back from the
        // node.
        ZynTSLEntity* itemRev = NewEntity(ZynTSLTypeUtils::Tslify("ItemRev"));
        itemRev->SetLeftId(master->GetPrefixedId());
        itemRev->SetRightId(version->GetPrefixedId());
        itemRev->SetLeftClass(master->GetType());
        itemRev->SetRightClass(version->GetType());
        Offer(node, AsmNode::TSL_ITEMREV, itemRev);

        if (folderOwner)
        {
            ZynTSLEntity* newFolder = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType("j0ProDoc", 0));
            if (!revisionSub.empty())
                newFolder->SetAttrVal("Sequence", revisionSub, encoding);
            if (!revisionMain.empty())
                newFolder->SetAttrVal("Revision", revisionMain, encoding);
            newFolder->SetAttrVal("Documentdescription", FolderDescription(partNumber, nomenclature),
                                  encoding);
            newFolder->SetAttrVal("J0documenttype", "j0BTBP", encoding);
            Offer(node, AsmNode::TSL_PRIM_FOLDER, newFolder);
            folder = node->GetTslPrimFolderEntity();
            // Uses the version and folder held by the node. The relation is null when either is
            // missing, which is treated as an internal error and ends the call.
            ZynTSLEntity* toFolder = NewRelation(version, folder);
            if (!toFolder)
            {
                gRoxLumen.Abort("Internal error (X) in " + std::string(kModule));
                return;
            }
            Offer(node, AsmNode::TSL_TO_PRIM_FOLDER, toFolder);
        }
    }

    // A component has no file of its own, so the entities made so far are the whole result.
    if (node->GetIsComp())
        return;
    ZynTSLEntity* file = NewEntity(ZynTSLTypeUtils::GetRegisteredNodeType(fileType, 0));
    ZynEffObidMgr::GetInstance()->SetEffObid(file, obid, 1);
    if (!revisionSub.empty())
        file->SetAttrVal("Sequence", revisionSub, encoding);
    file->SetAttrVal("J0nomenclature", "document file for NX: " + fileName, encoding);
    file->SetAttrVal("Dataitemdesc", description, encoding);
    file->SetAttrVal("J0dataitemproctype", ZynTSLExportUtils::GetJ0dataitemproctype(node, 0), encoding);
    file->SetAttrVal("Parentrelativepath", dirs.parent, encoding);
    file->SetAttrVal("Relativepath", dirs.directory + fileName, encoding);
    file->SetAttrVal("Workingrelativepath", dirs.directory + fileName, encoding);
    // A document whose file is absent from disk gets the effective-OBID code "D", which keeps it
    // out of the TSL output. Exempt are nodes of the archive class, the two fixed file names and
    // nodes whose present file entity carries the dummy comment. That entity has to be looked up
    // before the new one is offered, else the test could meet the new one.
    if (tslMode == kImportCreate && !node->IsClass(kKinArchiveClass))
    {
        ZynTSLEntity* held = node->GetTslFileEntity();
        const bool dummy = held && held->GetOptAttrVal("J0largecomment") == "TO BE CREATED; INVALID DUMMY.";
        if (!dummy && !ZynFileTools::Exists(fullPath) && fileName != "ARR00000000.prt" &&
            fileName != "UUID0000000.prt")
        {
            gRoxLumen.DebugMessage(kModule,
                                   "Classifying the document as being suppressed (for tsl output) by setting "
                                   "effobid to 'D'",
                                   ">" + ZynFileTools::GetFileName(fullPath) + "< does not exist");
            ZynEffObidMgr::GetInstance()->SetEffObid(file, "D", 0);
        }
    }
    file->SetAttrVal("J0originalfilename", dirs.directory + unmirrored, encoding);
    if (uuidNode)
        file->SetAttrVal("J0catiav5uuid", node->GetDocUuid(), encoding);
    if (!product && lu == 0)
        file->SetAttrVal("J0programversion", "5", encoding);
    // A part number that splits into a base and a trailing number fills both attributes. Otherwise
    // J0ctmodsnr takes the father's number, or the node's own when it has the orphan marker.
    // Without a father's number neither is set, even for an orphan.
    if (!product)
    {
        std::string base;
        std::string number;
        if (ZynStringTools::SplitTrailingNumber(partNumber, base, number))
        {
            file->SetAttrVal("J0ctmodsnr", base, encoding);
            file->SetAttrVal("J0ctmodnumber", number, encoding);
        }
        else if (!fatherPartNumber.empty())
            file->SetAttrVal("J0ctmodsnr",
                             node->HasMarker("ASM-NODE-IS-GEO-ORPHAN") ? partNumber : fatherPartNumber,
                             encoding);
    }
    Offer(node, AsmNode::TSL_FILE, file);
    // From here on the file is the one the node holds, so the suppression and the relations below
    // act on an entity that was there before, too.
    file = node->GetTslFileEntity();

    if (!ZynOptionList::Bool("RoxLumenTslExport") && node->HasMarker("ZYN_NON_EXISTING_ROOT_PRODUCT_IN_MS"))
    {
        gRoxLumen.InfoMessage("Suppress TSL entity          >" + file->GetPrefixedId() + "|" +
                                  file->GetClass() + "< for *final* tsl output",
                              "");
        // The entity stays on the node and can still be linked; it is its output that is switched.
        file->SetOutputActivation(1);
    }
    if (!product)
        return;
    if (folder)
    {
        ZynTSLEntity* toFile = NewRelation(folder, file);
        if (!toFile)
        {
            gRoxLumen.Abort("Internal error (XII) in " + std::string(kModule));
            return;
        }
        Offer(node, AsmNode::TSL_FOLDER_TO_FILE, toFile);
    }
    // Read after the offer above, so it may be the relation just made. When there is none, or it
    // was made internally, the version is linked straight to the file as well. A folder relation
    // from another source is taken as sufficient, and no version relation is added.
    ZynTSLEntity* held = node->GetTslFolderToFileEntity();
    if (!held || held->GetSource() == TSL_ENTITY_SOURCE_INTERNAL)
    {
        ZynTSLEntity* toFile = NewRelation(node->GetTslVersionEntity(), file);
        if (!toFile)
        {
            gRoxLumen.Abort("Internal error (XIII) in " + std::string(kModule));
            return;
        }
        Offer(node, AsmNode::TSL_VERSION_TO_FILE, toFile);
    }
}
