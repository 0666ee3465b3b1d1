/*
 * Reads user attributes from NX parts and components and attaches them to assembly nodes as meta
 * attributes. AddAddtlProps is the entry: an option chosen by node class, or a separate one for
 * broken components, decides whether anything is read. ScanUserProps then turns the raw attributes
 * into checked ZynMetaAttribute objects, and for parts ScanAdditionalProps adds the version of the
 * last save. GetTCKeysFromOpt stands apart and collects the attribute values by which the scan
 * recognises TC-based nodes.
 */
#include "AsmNode.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynMetaAttribute.h"
#include "ZynNXScannerPDM.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
const std::string kModule = "ZynNXScannerPDM::ScanUserProps";
constexpr int kPartClass = 1011;
constexpr int kDrawingClass = 1012;
constexpr int kProductClass = 1013;
constexpr int kUtf8 = 2;
constexpr int kProductUserProperty = 2;

struct UserAttribute
{
    std::string name;
    std::string value;
    std::string type;
    std::string category;
};

// Every user attribute of the object, in name order.
std::vector<UserAttribute> UserAttributes(ZYNNXObject* object)
{
    const int count = object->GetAttributeCount();
    int maxName = 0;
    int maxValue = 0;
    object->GetMaxAttributeLengths(maxName, maxValue);
    // ListAttributesC writes into buffers supplied by the caller. Names and values are sized by
    // the longest one the object reports, plus one for the closing zero.
    std::vector<std::string> names(count, std::string(maxName + 1, '\0'));
    std::vector<std::string> values(count, std::string(maxValue + 1, '\0'));
    std::vector<std::string> types(count, std::string(ZYN_NXBUF_TYPE_TEXT, '\0'));
    std::vector<std::string> categories(count, std::string(ZYN_NXBUF_TEXT, '\0'));
    // Plain pointers into the strings above. They stay valid only as long as those vectors and
    // strings are not resized, so nothing may be added to them before the result is built.
    std::vector<char*> n(count), v(count), t(count), c(count);
    for (int i = 0; i < count; ++i)
    {
        n[i] = names[i].data();
        v[i] = values[i].data();
        t[i] = types[i].data();
        c[i] = categories[i].data();
    }
    const int read = count ? object->ListAttributesC(n.data(), v.data(), t.data(), c.data()) : 0;
    std::vector<UserAttribute> result;
    // Only the entries reported as read are copied, and each string ends at its first zero, which
    // drops the unused rest of the buffer.
    for (int i = 0; i < read; ++i)
        result.push_back({n[i], v[i], t[i], c[i]});
    std::sort(result.begin(), result.end(),
              [](const UserAttribute& a, const UserAttribute& b) { return a.name < b.name; });
    return result;
}

// "double" gives 5 and "<unknown>" gives 0. A type missing from the table is reported and treated
// like "string", so the attribute is kept.
int ValueTypeFromString(const std::string& text)
{
    static const std::map<std::string, int> kTypes = {{"string", 2}, {"int", 3},  {"bool", 4},
                                                      {"double", 5}, {"time", 6}, {"<unknown>", 0}};
    const auto found = kTypes.find(text);
    if (found != kTypes.end())
        return found->second;
    gRoxLumen.Message("Unsupported attr type >" + text + "<");
    return 2;
}

// The brackets make empty values and blanks at the edges visible in the trace.
std::string Bracketed(const std::string& text)
{
    return ZynStringTools::FillUp(">" + text + "<", 30);
}
} // namespace

void ZynNXScannerPDM::AddAddtlProps(ZYNNXObject* object, AsmNode* node, int isPart)
{
    if (!object || !node)
        return;
    std::string selector;
    if (node->IsClass(kPartClass))
        selector = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsPart");
    else if (node->IsClass(kProductClass))
        selector = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsProduct");
    else if (node->IsClass(kDrawingClass))
        selector = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsDraw");
    // Comes after the choice by class and replaces it: a component without a part follows its own
    // option, whatever class its node has.
    if (!isPart)
        selector = ZynOptionList::Text("RoxLumenMetaDataAddtlPropsBrokenComp");
    // "*" is the only value that switches the reading on; an empty selector, as left by a node of
    // another class, ends here too.
    if (selector != "*")
        return;
    // release() takes the attribute out of the set, which would otherwise delete it at the end of
    // the loop while the node still points to it.
    for (auto& [name, attribute] : ScanUserProps(object))
        node->AddMetaAttribute(attribute.release());
    // The cast gives null for an object that is no part, and ScanAdditionalProps returns at once
    // on null.
    if (isPart)
        ScanAdditionalProps(dynamic_cast<ZYNNXPart*>(object), node);
}

ZynNXScannerPDM::PropertySet ZynNXScannerPDM::ScanUserProps(ZYNNXObject* object)
{
    // Shared by all calls for the whole run, so an object yields its attributes only once; a
    // second call for the same address returns an empty set.
    static std::set<const ZYNNXObject*> visited;
    gRoxLumen.DebugMessage(kModule, "Entering for " +
                                        std::string(ZYNNXObject::ClassIdText(object->GetClassId())) + " >" +
                                        object->GetVeryShortObjectName() + "<");
    PropertySet result;
    if (!visited.insert(object).second)
    {
        if (Debug())
            gRoxLumen.DebugMessage(kModule, "hProd was already visited");
        return result;
    }
    const std::vector<UserAttribute> attributes = UserAttributes(object);
    const int n = static_cast<int>(attributes.size());
    int c = 0;
    for (const UserAttribute& a : attributes)
    {
        if (a.name.empty())
            continue;
        if (a.type.empty())
        {
            gRoxLumen.Message("Property >" + a.name + "< with value >" + a.value +
                              "< has no valid type, skipping");
            continue;
        }
        // These three have their own places on the node: FillFromPart sets identifier, label and
        // revision from the part.
        if (a.name == "PARTNUMBER" || a.name == "NOMENCLATURE" || a.name == "REVISION")
            continue;
        gRoxLumen.DebugMessage(kModule, ZynStringTools::CounterTag(c + 1, n) + " Adding   " +
                                            Bracketed(a.name) + " with value " + Bracketed(a.value) +
                                            " type = >" + a.type + "<, category = >" + a.category + "<");
        // Counts only the attributes that pass the filters, while n counts all of them. With five
        // attributes, one of them REVISION, the trace stops at 4 of 5.
        ++c;
        auto attribute = std::make_unique<ZynMetaAttribute>(
            a.name, a.value, kUtf8, ValueTypeFromString(a.type), kProductUserProperty);
        attribute->SetCategory(a.category);
        // An attribute that fails its check is freed at the end of this pass. If a name occurs
        // twice, the later valid one replaces the former.
        if (attribute->Validate())
            result[a.name] = std::move(attribute);
    }
    gRoxLumen.DebugMessage(kModule, "Exiting");
    return result;
}

void ZynNXScannerPDM::ScanAdditionalProps(ZYNNXPart* part, AsmNode* node)
{
    if (!part)
        return;
    const std::string module = "ZynNXScannerPDM::ScanAdditionalProps";
    const std::string fileName = part->GetVeryShortObjectName();
    gRoxLumen.DebugMessage(module, "Entering for NXPART >" + fileName + "<");
    const std::string mode = ZynOptionList::Text("RoxLumenScanLastSaveVersion", "No");
    // "Short" stores a shortened version and "No" stores nothing; any other value stores the full
    // text.
    if (mode != "No")
    {
        char buffer[ZYN_NXBUF_TEXT] = {0};
        part->DumpVersionInfo(0, buffer);
        const std::string version = buffer;
        gRoxLumen.DebugMessage(module, "LastSaveVersion>" + fileName + "<  = >" + version + "<");
        std::string value = version;
        // A version "NX 12.0.1" is cut at the first dot to "NX 12". A first piece starting with U
        // becomes "NX 10", and any other start keeps the full text.
        if (mode == "Short")
        {
            const std::list<std::string> pieces = ZynStringTools::Tokenize(version, ".", 1);
            if (pieces.empty())
                gRoxLumen.Message("Version format of (" + version +
                                  ") is not as expected, go with the full version string");
            else if (pieces.front()[0] == 'N')
                value = pieces.front();
            else if (pieces.front()[0] == 'U')
                value = "NX 10";
        }
        if (!value.empty())
        {
            gRoxLumen.DebugMessage(module, "AsmNode::LastSaveVersion := >" + value + "<");
            node->SetGeneralAttribute("LastSaveVersion", value);
        }
    }
    gRoxLumen.DebugMessage(module, "Exiting");
}

// Reads the attribute names from a semicolon-separated option and fills keys with their values.
// The component is the source when given, and the node is asked only without one. PrepareChild
// passes the component and a null node.
void ZynNXScannerPDM::GetTCKeysFromOpt(ZYNNXComponent* component, AsmNode* node, StringMap& keys)
{
    const std::string warning = "Cannot use unset/empty attribute >";
    for (const std::string& name : ZynStringTools::Tokenize(ZynOptionList::Text("RoxLumenTCKeys"), ";", 1))
    {
        std::string value;
        if (component)
        {
            // Filled with zeros, so a failed read leaves an empty text.
            std::vector<char> buffer(ZYN_NXBUF_VALUE, '\0');
            if (component->ReadAttributeC(name.c_str(), buffer.data(), ZYN_NXBUF_VALUE) == 1)
                value = buffer.data();
            if (value.empty())
            {
                ZYNNXPart* owner = component->GetDirectOwnerPart();
                gRoxLumen.Message(warning + name + "< as a key for node identification",
                                  "(unset/empty within NX occurrence " + component->GetShortObjectName() +
                                      " of " + (owner ? owner->GetShortObjectName() : std::string()) + ")");
            }
        }
        else if (node)
        {
            if (ZynMetaAttribute* attribute = node->FindMetaAttribute(name))
                value = attribute->GetValue();
            else
                gRoxLumen.Message(warning + name + "< as a key for node identification",
                                  "(unset/empty within PLMXML node for " + node->GetExternalName() + ")");
        }
        else
        {
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXScannerPDM::GetTCKeysFromOpt", __LINE__,
                                                           __FILE__, "Missing input"));
            return;
        }
        // Names without a value stay out of keys, so the lookup in AddChild compares only
        // attributes that are really set; keys may well end up empty.
        if (!value.empty())
            keys[name] = value;
    }
}
