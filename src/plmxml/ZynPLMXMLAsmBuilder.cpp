/*
 * Turns the records of a read PLMXML document into nodes and links of the main AsmStruct. Build
 * first makes the nodes from the parts, then walks down from the root instances: a part names its
 * instances, and each instance names the part below it. An index by id serves both steps and also
 * holds the node made for a part. The visited flags and mNodesOnPath keep the walk from expanding
 * a part twice or running in circles. The reader must be filled before the builder is constructed
 * and must outlive it.
 */
#include "ZynPLMXMLAsmBuilder.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynMessageCatalogue.h"
#include "ZynMetaAttribute.h"
#include "ZynOptionList.h"
#include "ZynPLMXMLReader.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
constexpr int MSG_PLMXML_ERROR = 63;

void ReportError(const std::string& text)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, MSG_PLMXML_ERROR, text.c_str());
}

[[noreturn]] void InternalError(const char* operation, int line, const std::string& detail)
{
    gRoxLumen.Abort(ZynRoxLumen::InternalErrorText(operation, line, "ZynPLMXMLAsmBuilder", detail), 1);
    throw ZynError(detail); // Abort raises; this keeps the compiler informed.
}

using UserValues = ZynPLMXMLUserValues;

bool Holds(const UserValues& values, std::string_view title)
{
    return values.find(title) != values.end();
}

// A missing title and an empty value look alike here; Holds tells them apart.
std::string Read(const UserValues& values, std::string_view title)
{
    const auto found = values.find(title);
    return found == values.end() ? std::string() : found->second;
}

// The first non-empty value among the titles, else the fallback.
std::string FirstOf(const UserValues& values, std::initializer_list<std::string_view> titles,
                    const std::string& fallback = "")
{
    // Empty values are passed over: with Nomenclature empty and Product Label "X", the result is
    // "X".
    for (std::string_view title : titles)
        if (std::string value = Read(values, title); !value.empty())
            return value;
    return fallback;
}

// Counts a title as present even when its value is empty, unlike FirstOf, since an empty entry was
// still given in the document.
int HoldsAny(const UserValues& values, std::initializer_list<std::string_view> titles)
{
    for (std::string_view title : titles)
        if (Holds(values, title))
            return 1;
    return 0;
}

bool IsTrueText(const std::string& text)
{
    return ZynStringTools::EqualsNoCase(text, "true") || ZynStringTools::EqualsNoCase(text, "yes") ||
           text == "1";
}

// Titles of the user values that become meta attributes, and the map each goes to.
// The meta type follows the writer's prefix, so that a file written again carries the same titles.
struct MetaTitle
{
    const char* prefix;
    bool keepPrefix;
    int metaType;
};
// The first prefix stays part of the attribute name and the other two are cut off:
// "USERPROP::Mass" becomes "Mass", while "USERPROP_DELETE::Mass" stays whole.
const MetaTitle kMetaTitles[] = {{"USERPROP_DELETE::", true, ZYN_META_TYPE_UNDEFINED},
                                 {"USERPROP::", false, ZYN_META_TYPE_PRODUCT_USER_PROPERTY},
                                 {"PHYSPROP::", false, ZYN_META_TYPE_PRODUCT_PHYS_PROPERTY}};
} // namespace

// Frees the attributes still in the maps, as when a file name is refused or a part is skipped.
// MakeNode empties the maps once the node has taken the attributes over.
ZYN_PLMXML_NODE_DATA::~ZYN_PLMXML_NODE_DATA()
{
    for (auto* map : {&metaAttributes, &physMetaAttributes})
        for (auto& [name, attribute] : *map)
            delete attribute;
}

// Both maps draw their memory from mIndexArena, so the arena has to be declared before them in the
// class. The index is filled here once; records the reader gains later would not be found.
ZynPLMXMLAsmBuilder::ZynPLMXMLAsmBuilder(ZynPLMXMLReader* reader)
    : mReader(reader), mPartsById(&mIndexArena), mFirstInstanceById(&mIndexArena)
{
    IndexRecords();
}

void ZynPLMXMLAsmBuilder::IndexRecords()
{
    // The first record of an id wins.
    mPartsById.reserve(mReader->GetParts().size());
    mFirstInstanceById.reserve(mReader->GetInstances().size());
    // The entries point into the reader's records and hold a null node until BuildAsmNodes fills
    // it in.
    for (const auto& part : mReader->GetParts())
        mPartsById.try_emplace(part->id, PartEntry{part.get(), nullptr});
    for (const auto& instance : mReader->GetInstances())
        mFirstInstanceById.emplace(instance->id, instance.get());
}

const ZynPLMXMLAsmBuilder::PartEntry* ZynPLMXMLAsmBuilder::FindEntry(const std::string& id) const
{
    const auto found = mPartsById.find(id);
    return found == mPartsById.end() ? nullptr : &found->second;
}

const ZYN_PLMXML_PART* ZynPLMXMLAsmBuilder::FindPart(const std::string& id) const
{
    const PartEntry* entry = FindEntry(id);
    return entry ? entry->first : nullptr;
}

const ZYN_PLMXML_INSTANCE* ZynPLMXMLAsmBuilder::FindInstance(const std::string& id) const
{
    const auto found = mFirstInstanceById.find(id);
    return found == mFirstInstanceById.end() ? nullptr : found->second;
}

// Counts the error as well as reporting it, because BuildTree does not pass on the results of the
// single roots.
void ZynPLMXMLAsmBuilder::ReportStructuralError(const std::string& text)
{
    ++mStructuralErrors;
    ReportError(text);
}

// Null for an unknown id, for a skipped part and before the nodes have been built.
AsmNode* ZynPLMXMLAsmBuilder::GetNode(const std::string& partId) const
{
    const PartEntry* entry = FindEntry(partId);
    return entry ? entry->node : nullptr;
}

int ZynPLMXMLAsmBuilder::Build()
{
    int result = BuildAsmNodes();
    if (result == 0)
        result = BuildTree();
    AsmStruct* main = AsmStruct::GetMainStruct();
    // Cleared after a failure too: BuildFromEntry takes a set flag as "already expanded", so one
    // left over would cut a later walk short.
    for (int i = 0; i < main->GetNumNodes(); ++i)
        main->GetNode(i)->SetVisited(0);
    return result;
}

int ZynPLMXMLAsmBuilder::ReaderEncoding(const char* operation, int line) const
{
    const int encoding = mReader->GetEncoding();
    // Two encodings are accepted; with any other value InternalError does not return.
    if (encoding != ZynXMLReader::ENCODING_ISO8859 && encoding != ZynXMLReader::ENCODING_UTF8)
        InternalError(operation, line, "Undefined input file encoding");
    return encoding;
}

int ZynPLMXMLAsmBuilder::BuildAsmNodes()
{
    // The folders of the run do not change while the nodes are made.
    mInFileDir = ZynFolderTools::GetInFileDir();
    mOutFileDir = ZynFolderTools::GetOutFileDir();
    for (const auto& part : mReader->GetParts())
    {
        ZYN_PLMXML_NODE_DATA data;
        MapUserData(*part, data);
        std::string joined;
        // Both names are checked before the node exists. The joined path itself is not used
        // afterwards; what counts is whether SafeJoin accepts the name.
        if (!ZynFileTools::SafeJoin(mInFileDir, data.fileName, joined) ||
            !ZynFileTools::SafeJoin(mInFileDir, data.newFileName, joined))
        {
            ReportError("Refused file name >" + data.fileName + "< of part [" + part->id +
                        "]: it must stay inside the input folder");
            // One refused name ends the whole build, and Build then skips the tree. Nodes of
            // earlier parts have already been added to the main structure.
            return 1;
        }
        AsmNode* node = MakeNode(*part, data);
        if (node)
            mPartsById[std::string_view(part->id)].node = node;
    }
    return 0;
}

AsmNode* ZynPLMXMLAsmBuilder::MakeNode(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data)
{
    const std::string& fileName = data.fileName;
    AsmNode* node = nullptr;
    // The file suffix picks the node class, and for .prt the part type decides further: type
    // "assembly" gives AsmNodeNXProd, anything else AsmLeafNXPart.
    if (ZynStringTools::EndsWith(fileName, ".prt", true))
        node = data.isAssembly ? static_cast<AsmNode*>(new AsmNodeNXProd(fileName))
                               : new AsmLeafNXPart(fileName);
    else if (ZynStringTools::EndsWith(fileName, ".jt", true))
        node = new AsmLeafNXJT(fileName);
    else if (ZynStringTools::EndsWith(fileName, ".zip", true))
        node = new AsmLeafNXKinArc(fileName);
    else if (mReader->GetAuthor() == PLMXML_AUTHOR_TEAMCENTER)
    {
        // Parts of other CAD systems have no place in an NX assembly; the rest of the document still does.
        ReportError("Part [" + part.id + "] has no NX file name >" + fileName + "<, skipped");
        // Remembered so that BuildLink can drop instances of this part quietly instead of
        // reporting a missing node.
        mSkippedParts.insert(part.id);
        return nullptr;
    }
    else
        InternalError("ZynPLMXMLAsmBuilder::BuildAsmNodes", __LINE__,
                      "pNode == NULL, filename = >" + fileName + "<");

    node->SetId(data.productIdentifier);
    const int encoding = ReaderEncoding("ZynPLMXMLAsmBuilder::BuildAsmNodes", __LINE__);
    node->SetMetaDataEncoding(encoding);
    node->SetFilenameEncoding(encoding);
    // With this option on, values that came from a fallback are not written to the node. Without a
    // Nomenclature or Product Label title, for example, the label falls back to the identifier,
    // and SetProductLabel is then not called.
    const bool onlyFound = ZynOptionList::Bool("RoxLumenPLMXMLSkipMissingMetaData");
    if (!onlyFound || data.foundIdentifier)
        node->SetProductIdentifier(data.productIdentifier);
    if (!onlyFound || data.foundLabel)
        node->SetProductLabel(data.productLabel);
    if (!onlyFound || data.foundRevision)
        node->SetProductRevision(data.productRevision);
    if (!onlyFound || data.foundDefinition)
        node->SetProductDefinition(data.productDefinition);
    if (!onlyFound || data.foundDescription)
        node->SetProductDescription(data.productDescription);
    node->SetExternalName(fileName, 0);
    node->SetExternalNameNew(data.newFileName, 0);
    const std::string localName = ZynFileTools::GetFileNameForOutFormat(fileName);
    if (IsTrueText(data.isComponent))
        node->SetIsComp(1);
    node->SetLocalname(localName);
    // Joined without a separator, so mOutFileDir has to end in one.
    node->SetFilename(mOutFileDir + localName);
    node->SetExternalPath(mInFileDir, 0);
    node->SetExternalPathNew(mInFileDir, 0);
    if (!data.nodeType.empty())
        node->SetZynNodeType(data.nodeType);
    node->AddMetaAttributes(data.metaAttributes);
    // The node holds these pointers now; without the clear, the destructor of data would delete
    // them under it. The same goes for the physical attributes below.
    data.metaAttributes.clear();
    node->AddPhysMetaAttributes(data.physMetaAttributes);
    data.physMetaAttributes.clear();
    AsmStruct::GetMainStruct()->AddNode(node);
    return node;
}

void ZynPLMXMLAsmBuilder::MapUserData(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data)
{
    const UserValues& u = part.userValues;
    // Has to come before the label, which falls back to it. The part's own name is the last
    // resort.
    data.productIdentifier =
        FirstOf(u, {"Product Identifier::", "Product Identifier", "PartNumber"}, part.name);
    data.foundIdentifier = HoldsAny(u, {"PartNumber", "Product Identifier", "Product Identifier::"});
    // A location in the part record wins over the titles, and the part name is used when neither
    // gives anything.
    data.fileName = ZynSystemTools::CorrectPathDelim(
        part.location.empty() ? FirstOf(u, {"Product File Name::", "Product File Name"}, part.name)
                              : part.location);
    // Without a title of its own the new name equals the old one; MapMetaAttributes relies on that
    // equality to see that no renaming was asked for.
    data.newFileName = ZynSystemTools::CorrectPathDelim(
        FirstOf(u, {"Product File Name New::", "Product File Name New"}, data.fileName));
    data.productLabel =
        FirstOf(u, {"Nomenclature", "Product Label", "Product Label::"}, data.productIdentifier);
    data.foundLabel = HoldsAny(u, {"Nomenclature", "Product Label", "Product Label::"});
    data.productRevision = FirstOf(u, {"Product Revision", "Product Revision::"});
    data.foundRevision = HoldsAny(u, {"Product Revision", "Product Revision::"});
    data.productDefinition = FirstOf(u, {"Product Definition", "Product Definition::"});
    data.foundDefinition = HoldsAny(u, {"Product Definition", "Product Definition::"});
    data.productDescription = FirstOf(u, {"Product Description", "Product Description::"});
    data.foundDescription = HoldsAny(u, {"Product Description", "Product Description::"});
    data.isComponent = FirstOf(u, {"Product Is Component", "Product Is Component::"});
    data.isAssembly = part.type == "assembly" ? 1 : 0;
    // A node type in the record wins even when it is empty; the user value counts only when the
    // record has none.
    data.nodeType = part.hasNodeType ? part.nodeType : Read(u, "ZYN_NODETYPE");
    // A part that refers to a revision takes its names from the revision and instance records and
    // gets no meta attributes.
    if (!part.revisionRef.empty())
        MapTeamcenterData(part, data);
    else
        MapMetaAttributes(part, data);
}

void ZynPLMXMLAsmBuilder::MapTeamcenterData(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data)
{
    for (const auto& revision : mReader->GetProductRevisions())
        if (revision->id == part.revisionRef)
        {
            const std::string revisionId = Read(revision->userValues, "current_revision_id");
            // With current_id "4711" and current_revision_id "A" the identifier becomes "4711-A"
            // and the file name "4711-A.CATProduct". MakeNode has no node class for that suffix,
            // so such a part needs a catiaFileName from an instance to become a node.
            data.productIdentifier = Read(revision->userValues, "current_id") + "-" + revisionId;
            data.productRevision = revisionId;
            data.fileName = data.productIdentifier + ".CATProduct";
            data.newFileName = data.fileName;
        }
    // Runs after the revisions because a catiaFileName replaces the name made there. If several
    // instances of the part carry one, the last is kept.
    for (const auto& instance : mReader->GetInstances())
        if (instance->partRef == part.id)
            if (std::string name = Read(instance->userValues, "catiaFileName"); !name.empty())
            {
                data.fileName = ZynSystemTools::CorrectPathDelim(name);
                data.newFileName = data.fileName;
            }
}

void ZynPLMXMLAsmBuilder::MapMetaAttributes(const ZYN_PLMXML_PART& part, ZYN_PLMXML_NODE_DATA& data)
{
    for (const auto& [title, value] : part.userValues)
    {
        const MetaTitle* kind = nullptr;
        for (const MetaTitle& candidate : kMetaTitles)
            if (title.starts_with(candidate.prefix))
            {
                kind = &candidate;
                break;
            }
        // Titles without one of the prefixes, such as "Product Revision", are handled in
        // MapUserData and make no attribute here.
        if (!kind)
            continue;
        const std::string name = kind->keepPrefix ? title : title.substr(std::string(kind->prefix).size());
        // A value without a recorded type is kept as a string, with a warning.
        int valueType = ZYN_VALUE_TYPE_STRING;
        if (const auto type = part.userValueTypes.find(title); type != part.userValueTypes.end())
            valueType = type->second;
        else
            gRoxLumen.Message("Missing attribute type for attr >" + title + "<", "",
                              ZynRoxLumen::MSG_WARNING);
        const auto category = part.userValueCategories.find(title);
        const int encoding = ReaderEncoding("ZynPLMXMLAsmBuilder::MapUserData", __LINE__);
        auto* attribute = new ZynMetaAttribute(name, value, encoding, valueType, kind->metaType);
        attribute->SetCategory(category == part.userValueCategories.end() ? "" : category->second);
        // An attribute that fails validation is left out, and the rest of the part goes on.
        if (!attribute->Validate())
        {
            delete attribute;
            continue;
        }
        // Physical properties have their own map, so one may share its name with a user property
        // without replacing it.
        auto& target = kind->metaType == ZYN_META_TYPE_PRODUCT_PHYS_PROPERTY ? data.physMetaAttributes
                                                                             : data.metaAttributes;
        // Frees an attribute already filed under this name. For a new name operator[] creates a
        // null entry, which delete ignores.
        delete target[name];
        target[name] = attribute;
    }
    // In customer mode 1 an unsuitable file name gives way to the identifier: "Bracket" with
    // identifier "P12" becomes "P12.prt". This happens before BuildAsmNodes checks the names, so
    // the replacement is checked too.
    if (gRoxLumen.GetCustMode() == 1 && !data.productIdentifier.empty() &&
        data.fileName == data.newFileName && !ZynStringTools::EndsWith(data.fileName, "prt", true) &&
        !ZynStringTools::EndsWith(data.fileName, "jt", true))
    {
        gRoxLumen.DebugMessage("ZynPLMXMLAsmBuilder::MapUserData",
                               "Inappropriate file name >" + data.fileName + "<, using partnumber >" +
                                   data.productIdentifier + "< for filename");
        data.fileName = data.productIdentifier + ".prt";
        data.newFileName = data.fileName;
    }
}

int ZynPLMXMLAsmBuilder::BuildTree()
{
    std::vector<const ZYN_PLMXML_INSTANCE*> roots;
    for (const auto& instance : mReader->GetInstances())
        if (instance->rootFlag == 1)
            roots.push_back(instance.get());
    if (roots.empty())
    {
        gRoxLumen.SevereWarning("No root instance found in document!");
        return 1;
    }
    // The result of a root is not used, so a broken branch under one root does not keep the others
    // from being built. Such errors show in mStructuralErrors, not in the return value.
    for (const ZYN_PLMXML_INSTANCE* root : roots)
        BuildFromPart(root->partRef);
    return 0;
}

int ZynPLMXMLAsmBuilder::BuildFromPart(const std::string& partId)
{
    return BuildFromEntry(partId, FindEntry(partId));
}

int ZynPLMXMLAsmBuilder::BuildFromEntry(const std::string& partId, const PartEntry* entry)
{
    const ZYN_PLMXML_PART* part = entry ? entry->first : nullptr;
    AsmNode* node = entry ? entry->node : nullptr;
    if (!node || !part)
    {
        ReportStructuralError("Node with id [" + partId + "] not found!");
        return 1;
    }
    // A part used twice gets two links, made in BuildLink before this call, but its own instances
    // are expanded only the first time.
    if (node->GetVisited())
        return 0;
    // Marks the nodes between the root and here. The visited flag cannot show a cycle, since it is
    // set only after the children are done.
    mNodesOnPath.insert(node);
    int result = 0;
    // The first instance that fails ends the loop, and the result travels up through BuildLink, so
    // the parts above stop as well.
    for (const std::string& instanceId : part->instanceRefs)
        if ((result = BuildLink(instanceId, node)) != 0)
            break;
    // Done after a failure too; a node left in the set would make a later, harmless use look like
    // a cycle.
    mNodesOnPath.erase(node);
    node->SetVisited(1);
    return result;
}

int ZynPLMXMLAsmBuilder::BuildLink(const std::string& instanceId, AsmNode* father)
{
    const ZYN_PLMXML_INSTANCE* instance = FindInstance(instanceId);
    if (!instance)
    {
        ReportStructuralError("Instance with id [" + instanceId + "] not found!");
        return 1;
    }
    // The part found by the reference carries that id, so one look-up serves the part, its node and the walk
    // down.
    const PartEntry* entry = FindEntry(instance->partRef);
    const ZYN_PLMXML_PART* childPart = entry ? entry->first : nullptr;
    if (!childPart)
    {
        ReportStructuralError("Part with id [" + instance->partRef + "] not found!");
        return 1;
    }
    // Must come before the test for a missing node: a skipped part has none and would be reported
    // as an error.
    if (mSkippedParts.count(childPart->id))
        return 0;
    AsmNode* child = entry->node;
    if (!child || !father)
    {
        ReportStructuralError("Child node with id [" + childPart->id + "] not found!");
        return 1;
    }
    // If A holds B and B holds A again, the link back to A is not made. The result is 0, so the
    // remaining instances of B are still linked.
    if (mNodesOnPath.count(child))
    {
        ReportStructuralError("Cyclic instance graph at part [" + childPart->id + "]");
        return 0;
    }
    auto* link = new AsmLink(father, child, 1);
    const double* p = instance->placement;
    // The twelve placement values are nine for the rotation, in rows of three, then three for the
    // translation; the scale is fixed at 1.
    const double rotation[3][3] = {{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {p[6], p[7], p[8]}};
    const double translation[3] = {p[9], p[10], p[11]};
    const double scale = 1.0;
    link->SetTransformation(rotation, translation, &scale);
    link->SetInstanceName(instance->description);
    link->SetExtInstanceName(instance->description);
    // The description set above is the default; a non-empty catiaOccurrenceName replaces it in
    // both names.
    if (const std::string occurrence = Read(instance->userValues, "catiaOccurrenceName"); !occurrence.empty())
    {
        link->SetInstanceName(occurrence);
        link->SetExtInstanceName(occurrence);
    }
    // Goes down only after the link is made, so the link exists even if the child was expanded
    // before or fails below.
    return BuildFromEntry(childPart->id, entry);
}
