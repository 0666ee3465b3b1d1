/*
 * Pairs tsl file entities with nodes of the main AsmStruct, either building the nodes from the
 * entities' file names or looking up nodes that are already there. Both entry points walk the
 * entity vector, pass over what is not a file entity, derive a unique file name and compare it
 * with the external names of the nodes. Product nodes also get their folder, version, master and
 * item revision, found by climbing father relations within the same vector. Unless an entity is
 * refused outright, a final pass over the whole structure reports the nodes that still lack
 * entities. The main structure is the shared state: a node added for one entity is found again by
 * the next one with the same name.
 */
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMDManager.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

#include <initializer_list>

namespace
{
const char* const kDummyModule = "ZynMDManager::CreateDummyAsm";
const char* const kDummyWhat = "creating a dummy AsmStruct for master data synch";
const char* const kOrigName = "J0originalfilename";
const char* const kWorkName = "Workingrelativepath";

// The caller builds the text before the switch is tested, so the arguments are evaluated even with
// detailed logging off; they must have no side effects.
void Debug(const std::string& module, const std::string& text)
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(module, text);
}

void DumpStructure()
{
    if (ZynMDManager::DetailedLog())
        AsmStruct::GetMainStruct()->Dump(0);
}

// Both sides go through Tslify, so the class names in the lists may be written in their plain
// form. The entity must not be null.
bool IsClass(ZynTSLEntity* entity, std::initializer_list<const char*> classes)
{
    const std::string own = ZynTSLTypeUtils::Tslify(entity->GetClass());
    for (const char* name : classes)
        if (own == ZynTSLTypeUtils::Tslify(name))
            return true;
    return false;
}

// Decides whether a node needs the whole chain of entities or just its file entity. A node whose
// GetIsLU is not 0 counts as a plain file even when its type is a product type.
bool IsProductNode(const AsmNode* node)
{
    return (AsmStructUtils::NodeIsA(node, "CATProduct", false) ||
            AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT)) &&
           node->GetIsLU() == 0;
}

// The unique file name of a file entity; false when it names no file. The texts end in a full stop for
// the attachment to an existing structure.
bool UniqueFileName(ZynTSLEntity* entity, const std::string& stop, std::string& name)
{
    // Clearing first guarantees an empty name on a false return; AttachToAsm ignores the return
    // value and relies on that.
    name.clear();
    // The original file name wins whenever the attribute is present, and the working path is only
    // a stand-by that is announced in the log.
    if (entity->HasAttr(kOrigName))
    {
        name = ZynSystemTools::GetUniquePath(entity->GetOrigFileName());
        return true;
    }
    if (entity->HasAttr(kWorkName))
    {
        name = ZynSystemTools::GetUniquePath(entity->GetWorkFileName());
        gRoxLumen.InfoMessage(std::string("[INFOWARNING] ") + kOrigName +
                                  " is not present within tsl entity " + entity->GetPrefixedId(),
                              std::string("Using ") + kWorkName + " = >" + name + "< for node search" + stop);
        return true;
    }
    gRoxLumen.Message(std::string("Neither >") + kOrigName + "< nor >" + kWorkName +
                          "< is present within tsl entity " + entity->GetPrefixedId(),
                      "No file will be scanned for this entity" + stop);
    return false;
}

// A new node of the kind the file name and the entity's class ask for; null when none applies.
AsmNode* NewDummyNode(const std::string& name, ZynTSLEntity* entity)
{
    // The suffix tests run from top to bottom and the first match decides. The entity's class is
    // consulted only for names ending in prt, because that one suffix covers assemblies, parts and
    // drawings alike.
    const auto endsWith = [&name](const char* suffix)
    { return ZynStringTools::EndsWith(name, suffix, true); };
    // Placeholder text for the constructors; NameDummyNode sets the real names afterwards.
    const std::string dummy = "Dummy AsmNode";
    if (endsWith("CATProduct"))
        return new AsmNodeProdV5(dummy, dummy);
    if (endsWith("CATPart"))
        return new AsmLeafV5(dummy, dummy);
    if (endsWith("CATDrawing"))
        return new AsmNodeDrawV5(dummy, dummy);
    if (endsWith("model"))
        return new AsmLeafV4(dummy, dummy);
    if (endsWith("cgr"))
        return new AsmLeafCGR(dummy, dummy);
    // Whatever has none of the known suffixes becomes a general leaf, whatever its class: plan.pdf
    // ends here. Null is therefore possible only for a prt name whose class is in none of the
    // lists below.
    if (!endsWith("prt"))
        return new AsmLeafOther(dummy, dummy);
    if (IsClass(entity, {"j0NXAsm", "j0CdiAss", "j0CatPrd", "j0JTAsm"}))
        return new AsmNodeNXProd(dummy);
    if (IsClass(entity, {"j0NXPrt", "JT", "j0Cdi3D", "j0CatPrd"}))
        return new AsmLeafNXPart(dummy);
    if (IsClass(entity, {"j0NXDrw", "j0Cdi2D", "j0CatDrw", "TIFF"}))
        return new AsmLeafNXDrw(dummy);
    return nullptr;
}

// Gives a new node all the names it is later found and shown by. For wheel.prt the external and
// local names stay wheel.prt, the file name gets the suffix stp, and the id and product identifier
// are both wheel. The external name must be the unchanged unique name, since FindNode compares
// against it.
void NameDummyNode(AsmNode* node, const std::string& name)
{
    std::string base = ZynFileTools::GetFileName(name);
    ZynFileTools::RemoveSuffix(base);
    node->SetExternalName(name, 0);
    node->SetExternalPath(ZynFolderTools::GetInFileDir(), 0);
    node->SetFilename(ZynFileTools::ReplaceSuffix(name, "stp"));
    node->SetLocalname(name);
    node->SetId(base);
    node->SetProductIdentifier(base);
}

// Linear search for an exact match on the external name; the first node wins and null means none.
// With detailed logging each comparison is written out, which shows why a name did not match.
AsmNode* FindNode(const std::string& name, const std::string& module)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        Debug(module, "tsl filename = " + name + " / node filename = " + node->GetExternalName());
        if (node->GetExternalName() == name)
            return node;
    }
    return nullptr;
}

// Sets the error flag but does not clear it, so the caller can pass the same variable through
// several checks and nodes and one gap is enough to keep it at 1.
void CheckMissing(AsmNode* node, ZynTSLEntity* entity, const char* kind, int& error)
{
    if (entity)
        return;
    gRoxLumen.InfoMessage(
        std::string("[INFOWARNING] A product node of the internal AsmStruct does not have an "
                    "attached Tsl ") +
        kind + " entity : " + node->GetExternalName());
    node->DumpInfo();
    error = 1;
}
} // namespace

// Builds a node for each file entity that has none yet and attaches the entities to it. A null
// entity or a file name that leaves the input directory ends the run at once with 1, before the
// closing check; nodes added up to then remain in the structure.
int ZynMDManager::CreateDummyAsm(const std::vector<ZynTSLEntity*>& entities)
{
    gRoxLumen.DebugMessage(kDummyModule, std::string("Begin    ") + kDummyWhat);
    DumpStructure();
    const std::string inDir = ZynFolderTools::GetInFileDir();
    int error = 0;
    int created = 0;
    // A failed product attachment sets error and thereby ends the loop, so later entities get no
    // node.
    for (auto it = entities.begin(); it != entities.end() && error == 0; ++it)
    {
        ZynTSLEntity* entity = *it;
        if (!entity)
        {
            gRoxLumen.Abort("Internal error in CreateDummyAsm()");
            return 1;
        }
        // Folders, versions, masters and relations get no node of their own; they are reached from
        // the file entities through AttachProductEntities.
        if (!entity->IsFileEntity())
            continue;
        std::string name;
        if (!UniqueFileName(entity, "", name))
            continue;
        // The parts are opened from the input's folder: a name that leaves it is refused.
        std::string joined;
        if (!name.empty() && !ZynFileTools::SafeJoin(inDir, name, joined))
        {
            gRoxLumen.Abort("Input error: the file name >" + name + "< of tsl entity " +
                            entity->GetPrefixedId() + " leaves the input directory");
            return 1;
        }
        // Two entities with the same unique name share one node: the second finds the node added
        // for the first, and its file entity is then set on that same node.
        AsmNode* node = FindNode(name, kDummyModule);
        if (node)
            gRoxLumen.Message("CreateDummyAsm - found an already existing AsmNode : " +
                              node->GetExternalName());
        else
        {
            node = NewDummyNode(name, entity);
            // No node kind applies, which is not treated as an error: the entity is left out and
            // the loop goes on.
            if (!node)
            {
                gRoxLumen.Message("NULL AsmNode while creating a dummy AsmStruct for master data synch");
                continue;
            }
            // Naming comes before adding, so a node is never in the structure without the external
            // name that the lookup needs.
            NameDummyNode(node, name);
            AsmStruct::GetMainStruct()->AddNode(node);
            // Progress is reported at 50, 100, 150 and so on. Only new nodes count, not those
            // found again.
            if (++created % 50 == 0)
                gRoxLumen.ForcedInfo("Finished setting up the first " +
                                     ZynStringTools::FillUp(std::to_string(created), 3, true) +
                                     " assembly nodes");
        }
        // For a product node AttachProductEntities sets the file entity itself, so it is set here
        // only for the other kinds.
        if (IsProductNode(node))
            error = AttachProductEntities(node, entity, entities);
        else
            node->SetTslFileEntity(entity, 0);
    }
    error = CheckAttachments();
    gRoxLumen.DebugMessage(kDummyModule, std::string("Finished ") + kDummyWhat);
    DumpStructure();
    return error;
}

// Counterpart of CreateDummyAsm for a structure that already holds its nodes: it adds none, and a
// file entity without a matching node is an error here.
int ZynMDManager::AttachToAsm(const std::vector<ZynTSLEntity*>& entities)
{
    const std::string module = "ZynMDManager::AttachToAsm";
    gRoxLumen.InfoMessage("Start    attaching the tsl entities to the Asm");
    DumpStructure();
    int error = 0;
    for (auto it = entities.begin(); it != entities.end() && error == 0; ++it)
    {
        ZynTSLEntity* entity = *it;
        if (!entity)
        {
            gRoxLumen.Abort("Internal error in AttachToAsm()");
            return 1;
        }
        if (!entity->IsFileEntity())
            continue;
        std::string name;
        UniqueFileName(entity, ".", name);
        AsmNode* node = nullptr;
        // An entity that names no file skips the search and so ends up in the same warning as one
        // whose node was not found.
        if (!name.empty())
        {
            const std::string unique = ZynSystemTools::GetUniquePath(name);
            AsmStruct* structure = AsmStruct::GetMainStruct();
            // The condition on node stops the search at the first match.
            for (int i = 0; i < structure->GetNumNodes() && !node; ++i)
            {
                AsmNode* candidate = structure->GetNode(i);
                Debug(module, "tsl filename = >" + name + "< / node filename = >" +
                                  candidate->GetExternalName() + "<");
                Debug(module, "uniq filename = " + unique);
                if (candidate->GetExternalName() == unique)
                    node = candidate;
            }
        }
        // The continue leads back to the loop condition, which sees error set and ends the walk;
        // one unmatched file entity keeps those after it from being attached.
        if (!node)
        {
            gRoxLumen.SevereWarning("Tsl file entity cannot be attached to the internal AsmStruct");
            error = 1;
            continue;
        }
        node->SetTslFileEntity(entity, 0);
        if (IsProductNode(node))
            error = AttachProductEntities(node, entity, entities);
    }
    error = CheckAttachments();
    gRoxLumen.InfoMessage("Finished attaching the tsl entities to the Asm");
    DumpStructure();
    return error;
}

// Climbs from the file entity to its version, by way of the folder when the folder write mode is 1
// and directly otherwise, and from the version to the master and the item revision. Each entity is
// set on the node as soon as it is found, so after a return of 1 the node keeps those from the
// steps before. The vector must hold the fathers and relations too, not just the files.
int ZynMDManager::AttachProductEntities(AsmNode* node, ZynTSLEntity* fileEntity,
                                        const std::vector<ZynTSLEntity*>& entities)
{
    gRoxLumen.InfoMessage("Start    attaching the tsl entities to the product AsmNode : " +
                          node->GetExternalName());
    // Component nodes are turned away before anything is set on them.
    if (node->GetIsComp())
    {
        gRoxLumen.Message("Called AttachProductEntities for a component node " + node->GetAddressString());
        return 1;
    }
    DumpStructure();
    node->SetTslFileEntity(fileEntity, 0);

    const bool withFolder = GetTslFolderWriteMode() == 1;
    ZynTSLEntity* folder = nullptr;
    if (withFolder)
    {
        if (fileEntity->GetUniqueFatherEntity(entities, REL_FOLDER_TO_FILE, folder) != 0 || !folder)
        {
            gRoxLumen.SevereWarning("Free-floating tsl file entity " + fileEntity->GetId());
            return 1;
        }
        node->SetTslPrimFolderEntity(folder, 0);
    }
    ZynTSLEntity* version = nullptr;
    // The relation has to fit the starting point: version to folder when climbing from the folder,
    // version to file when climbing from the file. In the first case folder is known to be
    // non-null, because the block above returns otherwise.
    const int found = withFolder ? folder->GetUniqueFatherEntity(entities, REL_VERSION_TO_FOLDER, version)
                                 : fileEntity->GetUniqueFatherEntity(entities, REL_VERSION_TO_FILE, version);
    if (found != 0 || !version)
    {
        gRoxLumen.SevereWarning(withFolder ? "Free-floating tsl folder entity " + folder->GetId()
                                           : "Free-floating tsl file entity " + fileEntity->GetId());
        return 1;
    }
    node->SetTslVersionEntity(version, 0);

    ZynTSLEntity* master = nullptr;
    // A missing master only warns and the climb goes on; CheckAttachments later turns the gap into
    // an error for the product node.
    if (version->GetUniqueFatherEntity(entities, REL_MASTER_TO_VERSION, master) != 0 || !master)
        gRoxLumen.SevereWarning("Free-floating tsl version entity " + version->GetId());
    else
        node->SetTslMasterEntity(master, 0);

    ZynTSLEntity* itemRevision = nullptr;
    // Uses the same relation type as the master lookup but asks for the relation entity, which is
    // what the node keeps as its item revision. Unlike the master, it is required here.
    if (version->GetUniqueFatherRelEntity(entities, REL_MASTER_TO_VERSION, itemRevision) != 0 ||
        !itemRevision)
    {
        gRoxLumen.SevereWarning("Free-floating tsl version entity (no itemrev father) " + version->GetId());
        return 1;
    }
    node->SetTslItemrevEntity(itemRevision, 0);
    return 0;
}

// Looks at every node of the main structure, not just those touched by the last run. Returns 1
// when a product node lacks its master or version, or its folder while the folder write mode is 1.
int ZynMDManager::CheckAttachments()
{
    int error = 0;
    AsmStruct* structure = AsmStruct::GetMainStruct();
    for (int i = 0; i < structure->GetNumNodes(); ++i)
    {
        AsmNode* node = structure->GetNode(i);
        if (node->GetIsComp())
            continue;
        // A missing file entity is reported but does not set error, so extra nodes without a tsl
        // counterpart do not fail the run.
        if (!node->GetTslFileEntity())
        {
            gRoxLumen.InfoMessage(
                "[INFOWARNING] A node of the internal AsmStruct does not have an attached Tsl file "
                "entity : " +
                node->GetExternalName() + "/" + node->GetAddressString());
            node->DumpInfo();
        }
        if (!IsProductNode(node))
            continue;
        CheckMissing(node, node->GetTslMasterEntity(), "master", error);
        CheckMissing(node, node->GetTslVersionEntity(), "version", error);
        if (GetTslFolderWriteMode() == 1)
            CheckMissing(node, node->GetTslPrimFolderEntity(), "folder", error);
    }
    if (error)
    {
        gRoxLumen.Message("CheckAttachments : error != 0, this is the asm: ");
        structure->Dump(0);
    }
    return error;
}
