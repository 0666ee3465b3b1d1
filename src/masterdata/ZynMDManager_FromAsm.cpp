/*
 * Reads master data for a document out of the main structure, and manages the tie between that
 * structure and the tsl entities. For a read, the path is resolved to a node, a synch-code map
 * says which attributes are wanted and from which entity, and the values are gathered in a map for
 * the caller. Parts take their data with the help of a father node, products from their own node.
 * The remaining methods cut the entities loose from the nodes or register default entities for a
 * new child. Reads that depend on attached entities have to come before the detaching.
 */
#include "ZynMDManager.h"

#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynFileTools.h"
#include "ZynMDUtils.h"
#include "ZynRoxLumen.h"
#include "ZynSTLTools.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLFile.h"

#include <charconv>

namespace
{
constexpr const char* kAttrsModule = "ZynMDManager::GetMDAttrsFromAsm";
constexpr const char* kNotFound = "Did not find a non-component node named >";
constexpr const char* kBlackBox = "Document appears to be a black-box, so this does not matter (no MD write)";

void Debug(const std::string& module, const std::string& text, const std::string& detail = "")
{
    if (ZynMDManager::DetailedLog())
        gRoxLumen.DebugMessage(module, text, detail);
}

void DumpNode(const std::string& module, AsmNode* node)
{
    if (!ZynMDManager::DetailedLog())
        return;
    gRoxLumen.DebugMessage(module, "AsmNode to synch from:");
    node->DumpInfo();
}

void DumpMap(const ZynMDManager::AttrMap& map, const std::string& heading)
{
    if (ZynMDManager::DetailedLog())
        ZynSTLTools::DumpMap(map, heading, 1, "");
}

// The document's name, and its non-component node in the master structure (none when it has none).
AsmNode* DocumentNode(const std::string& path, std::string& name)
{
    name = ZynFileTools::GetFileNamePart(path);
    std::string full = path;
    // A path that yields no file name part is completed with the root path, and the completed path
    // is then also the one searched for.
    if (name.empty())
    {
        full = ZynFileTools::AddRootPath(path);
        name = ZynFileTools::GetFileNamePart(full);
    }
    AsmStruct* main = AsmStruct::GetMainStruct();
    // The lookup with flag 0 has priority; the one with flag 1 is tried only when it finds
    // nothing.
    AsmNode* node = main->GetFileNodeByPath(full, 0);
    return node ? node : main->GetFileNodeByPath(full, 1);
}

// A node missing from the master structure matters only for documents that are no black boxes.
void ReportMissingNode(const std::string& module, const std::string& name, const std::string& what)
{
    // A name such as BB_wheel.prt leaves just a debug line, while wheel.prt produces an
    // information message for the user.
    const std::string text = kNotFound + name + "< in the master structure";
    if (ZynStringTools::StartsWith(name, "BB_", true))
        Debug(module, text, kBlackBox);
    else
        gRoxLumen.InfoMessage(text, "No " + what + " will be written to >" + name + "<");
}

// JT documents count as parts too. The answer decides on three things: whether a father is
// required, which code map applies, and whether missing attributes are reset.
bool IsPartDocument(AsmNode* node)
{
    return AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PART) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT) ||
           AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_JT_ASSEMBLY);
}

// The father whose part number the document's name begins with; else the first one, with a warning when
// several different fathers leave the choice open. Null when the node has no father.
AsmNode* PartFather(AsmNode* node, const std::string& name)
{
    // Keeps the first father seen in case none matches by number.
    AsmNode* fallback = nullptr;
    bool several = false;
    for (int i = 0; i < node->GetNumFatherLinks(); ++i)
    {
        AsmNode* father = node->GetFatherLink(i)->GetFather();
        if (!father)
            continue;
        // A match returns at once, so the warning about several fathers appears only when the
        // whole list was searched in vain.
        if (ZynStringTools::StartsWith(name, father->GetProductIdentifier(), true))
            return father;
        // Fathers are compared by full path: several links to the same father document do not make
        // the choice ambiguous.
        if (!fallback)
            fallback = father;
        else if (father->GetExternalFullPath() != fallback->GetExternalFullPath())
            several = true;
    }
    if (fallback && several)
        gRoxLumen.Message("For " + name +
                              " multiple different fathers in the master structure were found, and no father "
                              "qualifies via SNR-match",
                          "(Arbitrarily) use the master data from SNR >" + fallback->GetProductIdentifier() +
                              "< for master data update");
    return fallback;
}

// Text that does not start with a number, is empty or is too large for an int leaves value at 0,
// which the caller skips. "12" gives 12, "12x" also gives 12, and "x" gives 0.
int CodeValue(const std::string& code)
{
    int value = 0;
    std::from_chars(code.data(), code.data() + code.size(), value);
    return value;
}

// An entry already stored under the same name is replaced. The name can differ from the attribute
// asked for, since special values bring their own; the debug note makes such a change visible.
void Append(ZynMDManager::AttrMap& result, const std::string& name, const std::string& value,
            const std::string& attribute, const char* kind)
{
    result[name] = value;
    Debug(kAttrsModule, "Appending retmap[" + name + "] = >" + value + "< [" + kind + "]");
    if (name != attribute)
        Debug(kAttrsModule, "Note that newattrname[" + name + "] != attrname[" + attribute + "]");
}

std::string Shown(const std::string& attribute)
{
    return ZynStringTools::FillUp(">" + attribute + "<", 20);
}

// One attribute of the synch-code map, read from the entity that carries it.
void ReadAttribute(ZynMDManager::AttrMap& result, const std::string& attribute, ZynTSLEntity* entity,
                   bool part, const std::string& name)
{
    // Tries the sources in a fixed order: a special value, then the value stored in the entity,
    // then, for parts only, a default. Each hit returns, so a special value hides the stored one.
    const int tslMode = ZynMDManager::GetTslMode();
    std::string value;
    std::string special;
    // On success, special holds the name to store the value under, which need not be the
    // attribute's own.
    if (ZynMDUtils::GetSpecialValue(attribute, tslMode, entity, part ? 1 : 0, value, special))
    {
        Append(result, special, value, attribute, "special value");
        return;
    }
    const std::string from = " [from tsl entity " + entity->GetPrefixedId() + "]";
    if (entity->HasAttr(attribute))
    {
        // An omitted attribute gets no entry in the result at all, which is different from an
        // entry with an empty value.
        if (ZynMDUtils::OmitSpecialAttr(attribute, entity))
        {
            Debug(kAttrsModule, Shown(attribute) + from, "needs to be omitted");
            return;
        }
        const std::string stored = entity->GetAttrVal(attribute);
        Append(result, attribute, stored, attribute, "exist value");
        // The raw value was stored a moment ago and is now replaced by its converted form, so
        // callers receive no UTF-8 text from here. The debug line from Append still shows the raw
        // value.
        if (entity->GetAttrEncoding(attribute) == TSL_ENCODING_UTF8)
        {
            const std::string converted = ZynStringTools::ConvertFromUTF8(stored);
            result[attribute] = converted;
            if (converted != stored)
                gRoxLumen.DebugMessage(kAttrsModule, "FromUTF-8 Conversion : Attribute value for >" +
                                                         attribute + "< changed to >" + converted + "<");
        }
        return;
    }
    const std::string missing = "[DBGWARNING] Could not read " + Shown(attribute) + from;
    // For products a missing attribute stays out of the result, so the document keeps what it has;
    // for parts it is entered with a replacement value, which resets it.
    if (!part)
    {
        Debug(kAttrsModule, missing, "This attribute will not be updated in " + name);
        return;
    }
    Debug(kAttrsModule, missing, "This attribute will be reset in " + name);
    if (ZynMDUtils::GetSpecialValue(attribute, tslMode, entity, 1, value, special))
        Append(result, special, value, attribute, "non-exist special value");
    else
        Append(result, attribute, ZynMDUtils::GetDefaultValueAsStr(attribute), attribute,
               "non-exist default value");
}
} // namespace

// An empty map means that there is nothing to update: the node was not found, a part has no
// father, or no attribute could be read. Problems with a single attribute only drop that
// attribute.
ZynMDManager::AttrMap ZynMDManager::GetMDAttrsFromAsm(const std::string& path)
{
    std::string name;
    AsmNode* node = DocumentNode(path, name);
    Debug(kAttrsModule, "Start to read master data from master structure for " + name);
    AttrMap result;
    if (node)
    {
        DumpNode(kAttrsModule, node);
        const bool part = IsPartDocument(node);
        AsmNode* father = nullptr;
        // The assignment inside the condition is intended: the father is looked up only for parts
        // and remains null for products.
        if (part && !(father = PartFather(node, name)))
        {
            gRoxLumen.SevereWarning("Internal error in " + std::string(kAttrsModule),
                                    "Master data of >" + name + "< will not be updated");
            return {};
        }
        // The map links attribute names to codes, and the code selects the entity the value is
        // read from.
        AttrMap codes;
        if (part)
            codes = GetPartSynchCodeMap();
        else if (AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_PRODUCT))
            codes = GetProductSynchCodeMap();
        else
            gRoxLumen.Abort("Internal error in " + std::string(kAttrsModule));
        Debug(kAttrsModule, "Finished reading MD data from master structure for " + name);
        DumpMap(codes, "[Intermediate map]");
        for (const auto& [attribute, code] : codes)
        {
            Debug(kAttrsModule, "Processing " + attribute + "/" + code);
            const int value = CodeValue(code);
            // Zero and negative codes mean that the attribute is not read; this also catches
            // entries whose code is no number.
            if (value <= 0)
                continue;
            // Here father is null for a product and non-null for a part, as ensured above.
            ZynTSLEntity* entity = GetSynchEntity(value, node, father);
            if (!entity)
            {
                gRoxLumen.Message("Could not get appropriate tsl entity to read value for attribute >" +
                                      attribute + "<",
                                  "This attribute will not be updated in >" + name + "<");
                continue;
            }
            if (DetailedLog())
            {
                Debug(kAttrsModule, "Found entity:");
                entity->Dump();
            }
            ReadAttribute(result, attribute, entity, part, name);
        }
    }
    else
        ReportMissingNode(kAttrsModule, name, "master data attributes");
    Debug(kAttrsModule, "Finished reading MD data from master structure for " + name);
    DumpMap(result, "[Result map]");
    return result;
}

// Returns an empty string when the document has no node, just as when the node's attribute is
// empty; only the log tells the two apart.
std::string ZynMDManager::GetDrwAttrFromAsm(const std::string& path)
{
    const std::string module = "ZynMDManager::GetDrwAttrFromAsm";
    std::string name;
    AsmNode* node = DocumentNode(path, name);
    Debug(module, "Start to drw data from master structure for " + name);
    std::string result;
    if (node)
    {
        DumpNode(module, node);
        result = node->GetGeneralAttribute("AsmNodeGenAttr_PROD_TBSV");
    }
    else
        ReportMissingNode(module, name, "drw TBSV attributes");
    Debug(module, "ret = >" + result + "<");
    return result;
}

// Searches by external file name instead of path, so the directory plays no part. A missing node
// gives an empty string without any message.
std::string ZynMDManager::GetDSDZAttrFromAsm(const std::string& path)
{
    const std::string name = ZynFileTools::GetFileName(path);
    AsmStruct* main = AsmStruct::GetMainStruct();
    AsmNode* node = main->GetFileNodeByExtName(name, 0);
    if (!node)
        node = main->GetFileNodeByExtName(name, 1);
    return node ? node->GetGeneralAttribute("AsmNodeGenAttr_PROD_DSDZ") : "";
}

// Clears the entity slots of all nodes, component nodes included. Code that reads entities through
// the nodes has to run before this.
void ZynMDManager::DetachFromAsm()
{
    const std::string module = "ZynMDManager::DetachFromAsm";
    AsmStruct* main = AsmStruct::GetMainStruct();
    gRoxLumen.DebugMessage(module, "Start    detaching the tsl entities from the Asm");
    if (DetailedLog())
        main->Dump(0);
    // The slots are listed by hand: a new kind of entity slot has to be added here, or nodes would
    // keep pointing to its entity after the detaching.
    for (int i = 0; i < main->GetNumNodes(); ++i)
    {
        AsmNode* node = main->GetNode(i);
        // The relation entities stay attached; the entities themselves live on in the TSL file.
        for (int slot :
             {AsmNode::TSL_MASTER, AsmNode::TSL_VERSION, AsmNode::TSL_ITEMREV, AsmNode::TSL_PRIM_FOLDER,
              AsmNode::TSL_SEC_FOLDER, AsmNode::TSL_FILE, AsmNode::TSL_V5_FILE})
            node->SetTslEntity(slot, nullptr, 1);
    }
    gRoxLumen.DebugMessage(module, "Finished detaching the tsl entities to the Asm");
    if (DetailedLog())
        main->Dump(0);
}

// Creates the default entities for a child and its link and registers them with the tsl file.
// Returns 1 when no relation entity could be made; the child's own entities are registered by then
// and stay so.
int ZynMDManager::AddAddtlEntitiesForChild(AsmLink* link)
{
    AsmNode* child = link->GetChild();
    // Has to come first, since the file entity used below may exist only after this call.
    CreateDefaultEntities(child);
    // The working path starts out equal to the relative path, and is set before the entities are
    // handed to the tsl file.
    if (ZynTSLEntity* file = child->GetTslFileEntity())
        file->SetAttrVal("Workingrelativepath", file->GetAttrVal("Relativepath"), TSL_ENCODING_UTF8);
    ZynTSLFile* tslFile = ZynTSLFile::GetInstance();
    tslFile->AddAddtlEntities(child);
    if (ZynTSLEntity* relation = CreateDefaultRelEntity(link, nullptr, nullptr))
    {
        tslFile->AddAddtlEntity(relation);
        return 0;
    }
    gRoxLumen.SevereWarning("Internal error in ZynMDManager::AddAddtlEntitiesForChild",
                            "Relation entity for >" + child->GetExternalName() + "< will be missing");
    return 1;
}

void ZynMDManager::SynchCheck(AsmNode*)
{
    Debug("ZynMDManager::SynchCheck", "start");
}
