// Product instances: each <ProductInst> a product owns reads the product it instances and links the two
// product nodes with the instance name and the placement relative to the father.
#include "AsmLink.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynRoxLumen.h"
#include "ZynXMLEntity.h"
#include "ZynXPDMImport.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace
{
const char* const kProductInstPath = "/XPDMXML/ProductStructure/ProductInst";
const char* const kOperation = "ZynXPDMImport::ReadProductInst";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t DigitsFrom(std::string_view text, size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

bool IsPoint(char c)
{
    return c == '.' || c == ',';
}

// The leading decimal number of an item ("." or "," as decimal point whatever the locale; optional sign,
// fraction and exponent; the rest ignored). No leading number, or one out of range, is 0.0.
double LeadingNumber(std::string_view item)
{
    size_t at = (!item.empty() && (item[0] == '+' || item[0] == '-')) ? 1 : 0;
    const size_t integerEnd = DigitsFrom(item, at);
    bool digits = integerEnd > at;
    at = integerEnd;
    if (at < item.size() && IsPoint(item[at]))
    {
        const size_t fractionEnd = DigitsFrom(item, at + 1);
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits)
        return 0.0;
    if (at < item.size() && (item[at] == 'e' || item[at] == 'E'))
    {
        size_t exponent = at + 1;
        if (exponent < item.size() && (item[exponent] == '+' || item[exponent] == '-'))
            ++exponent;
        const size_t exponentEnd = DigitsFrom(item, exponent);
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    const size_t first = item[0] == '+' ? 1 : 0;
    std::string number(item.substr(first, at - first));
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() ? value : 0.0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The items of a number list, split as ZynXPDMImport::SplitItems splits; a decimal comma counts as a
// decimal point. Read in place: a placement has a dozen numbers and a document a placement per instance.
std::vector<double> NumberItems(std::string_view items)
{
    std::vector<double> numbers;
    // A placement has nine or three numbers.
    numbers.reserve(9);
    size_t at = 0;
    while (true)
    {
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at == items.size())
            return numbers;
        const size_t start = at;
        while (at < items.size() && !IsBlank(items[at]))
            ++at;
        numbers.push_back(LeadingNumber(items.substr(start, at - start)));
    }
}

// The numbers of a list into `numbers`, when it holds exactly `count` of them.
bool ExactNumberItems(std::string_view items, double* numbers, size_t count)
{
    size_t found = 0;
    size_t at = 0;
    while (true)
    {
        while (at < items.size() && IsBlank(items[at]))
            ++at;
        if (at == items.size())
            return found == count;
        const size_t start = at;
        while (at < items.size() && !IsBlank(items[at]))
            ++at;
        if (found == count)
            return false;
        numbers[found++] = LeadingNumber(items.substr(start, at - start));
    }
}

// The one child of each wanted name among the element's children; false when one is missing or repeated,
// or a child of the refused name is present.
template <size_t N>
bool UniqueChildren(const ZynXMLEntity* element, const std::array<std::string, N>& names,
                    std::array<const ZynXMLEntity*, N>& found, const std::string* refused)
{
    found.fill(nullptr);
    const ZynXMLChildList& children = element->GetChildren();
    for (const ZynXMLChildList::Entry* entry = children.EntriesBegin(); entry != children.EntriesEnd();
         ++entry)
    {
        if (refused && *entry->name == *refused)
            return false;
        for (size_t i = 0; i < N; ++i)
            if (*entry->name == names[i])
            {
                if (found[i])
                    return false;
                found[i] = entry->child;
            }
    }
    return std::all_of(found.begin(), found.end(), [](const ZynXMLEntity* child) { return child; });
}

// The record of an instance that ReadProductInst reads without a message, a warning or a refusal: an id,
// each field once, a name, nine rotation and three translation numbers, and no properties to mark. The
// owner's id comes with a plain record.
ZynXPDMImport::InstanceRecord ReadRecord(ZynXMLEntity* instance, std::string& owned)
{
    ZynXPDMImport::InstanceRecord record;
    record.element = instance;
    static const std::string id = "id";
    if (!instance->FindAttrVal(id))
        return record;
    // Names as strings made once: most compare unequal by their length alone.
    static const std::array<std::string, 4> fields = {"Owned", "Instancing", "ID", "RelativeTransformation3D"};
    static const std::string property = "Property";
    std::array<const ZynXMLEntity*, 4> found;
    if (!UniqueChildren(instance, fields, found, &property))
        return record;
    static const std::array<std::string, 2> placement = {"Rotation3D", "Translation3D"};
    std::array<const ZynXMLEntity*, 2> parts;
    if (!UniqueChildren(found[3], placement, parts, nullptr))
        return record;
    const std::string& cdata = ZynXMLEntity::CDataName();
    const std::string* name = found[2]->FindAttrVal(cdata);
    const std::string* rotation = parts[0]->FindAttrVal(cdata);
    const std::string* translation = parts[1]->FindAttrVal(cdata);
    if (!name || !rotation || !translation || !ExactNumberItems(*rotation, &record.rotation[0][0], 9) ||
        !ExactNumberItems(*translation, record.translation, 3))
        return record;
    // XPDM placements are in metres, links in millimetres.
    for (double& value : record.translation)
        value *= 1000.0;
    owned = found[0]->GetAttrValOrEmpty(cdata);
    record.instancing = found[1]->GetAttrValOrEmpty(cdata);
    record.name = *name;
    record.plain = true;
    return record;
}

// The numbers of the element's character data; missing character data is reported as GetAttrVal reports it.
std::vector<double> NumbersOf(const ZynXMLEntity* element)
{
    if (const std::string* text = element->FindAttrVal(ZynXMLEntity::CDataName()))
        return NumberItems(*text);
    return NumberItems(element->GetAttrVal(ZynXMLEntity::CDataName(), 0));
}

// Ends the run on a <ProductInst> that cannot be linked, after showing the element.
void Refuse(const ZynXMLEntity* instance, int line, const std::string& detail)
{
    instance->Dump(0, 1);
    ZynXPDMImport::InternalError(kOperation, line, detail);
}

// The child element of that name, or none after refusing the instance with the field's path.
const ZynXMLEntity* RequiredChild(const ZynXMLEntity* instance, const ZynXMLEntity* parent,
                                  const std::string& name, const char* fieldPath, int line)
{
    const ZynXMLEntity* child = parent->GetChild(name);
    if (!child)
        Refuse(instance, line, std::string("<") + fieldPath + "> : not present");
    return child;
}

// The link from the owner's product node to the instanced one, or none after refusing the instance.
AsmLink* LinkProducts(ZynXPDMImport& importer, const ZynXMLEntity* instance, const std::string& owned,
                      const std::string& instancing)
{
    AsmStruct* structure = AsmStruct::GetMainStruct();
    AsmNode* father = structure->GetNodeById(owned);
    if (!father)
    {
        Refuse(instance, __LINE__, "<ProductInst.Owned> : did not find a node with ID >" + owned + "<");
        return nullptr;
    }
    AsmNode* child = structure->GetNodeById(instancing);
    if (!child)
    {
        Refuse(instance, __LINE__,
               "<ProductInst.Instancing> : did not find a node with ID >" + instancing + "<");
        return nullptr;
    }
    return importer.CreateLink(father, child);
}

const struct
{
    const char* property;
    const char* marker;
} kSkipProperties[] = {{"TCI_SKIP_TRAFO_UPDATE", "ASM_LINK_SKIP_TRAFO_UPDATE"},
                       {"TCI_SKIP_INSTNAME_UPDATE", "ASM_LINK_SKIP_INSTNAME_UPDATE"}};

// The skip properties of the instance become link markers; a property without a name is shown and skipped.
void MarkSkipProperties(const ZynXMLEntity* instance, AsmLink* link)
{
    // The names are read from the child list: an instance without properties touches no child here.
    const ZynXMLChildList& children = instance->GetChildren();
    for (const ZynXMLChildList::Entry* entry = children.EntriesBegin(); entry != children.EntriesEnd();
         ++entry)
    {
        if (*entry->name != "Property")
            continue;
        const ZynXMLEntity* child = entry->child;
        if (!child->HasAttr("name"))
        {
            gRoxLumen.Message("<Property> without 'name':");
            child->Dump(2, 1);
            continue;
        }
        const std::string name = child->GetAttrVal("name", 1);
        for (const auto& skip : kSkipProperties)
            if (name == skip.property)
                link->SetMarker(skip.marker,
                                std::string("Property ProductInst::") + skip.property + " is present");
    }
}
} // namespace

void ZynXPDMImport::IndexInstances()
{
    if (mInstancesIndexed)
        return;
    mInstancesIndexed = true;
    // Document order: the elements are read where they lie, one after the other.
    for (ZynXMLEntity* instance : Entities(mProductInsts, kProductInstPath))
    {
        std::string owned;
        InstanceRecord record = ReadRecord(instance, owned);
        // Any other instance reports a missing or repeated <Owned> here, as its key is read.
        if (!record.plain)
            owned = instance->GetChildValue("Owned", 0);
        mInstancesByOwner[std::move(owned)].push_back(std::move(record));
    }
}

void ZynXPDMImport::ReadProductInsts(const std::string& ownerId)
{
    IndexInstances();
    const auto found = mInstancesByOwner.find(ownerId);
    if (found == mInstancesByOwner.end())
        return;
    for (const InstanceRecord& record : found->second)
    {
        if (record.plain)
            ReadProductInst(record, ownerId);
        else
            ReadProductInst(record.element);
    }
}

void ZynXPDMImport::ReadProductInst(const InstanceRecord& record, const std::string& owned)
{
    RaiseIndent();
    LazyIndentedDebug([&] { return "Processing <ProductInst> >" + GetIdAttr(record.element) + "<"; });
    ReadProduct(record.instancing);
    AsmLink* link = LinkProducts(*this, record.element, owned, record.instancing);
    if (!link)
        return;
    link->SetInstanceName(record.name);
    link->SetExtInstanceName(record.name);
    const double scale = 1.0;
    link->SetTransformation(record.rotation, record.translation, &scale);
    LowerIndent();
}

void ZynXPDMImport::ReadProductInst(ZynXMLEntity* instance)
{
    RaiseIndent();
    if (!instance || instance->GetNameRef() != "ProductInst")
    {
        InternalError(kOperation, __LINE__, "No <ProductInst> entity");
        return;
    }
    // Read outside the trace text: a missing id is reported whether or not the line is shown.
    const std::string instanceId = GetIdAttr(instance);
    LazyIndentedDebug([&] { return "Processing <ProductInst> >" + instanceId + "<"; });
    const std::string owned = instance->GetChildValue("Owned", 0);
    const std::string instancing = instance->GetChildValue("Instancing", 0);
    ReadProduct(instancing);
    AsmLink* link = LinkProducts(*this, instance, owned, instancing);
    if (!link)
        return;

    const ZynXMLEntity* id = RequiredChild(instance, instance, "ID", "ProductInst.ID", __LINE__);
    if (!id)
        return;
    const std::string instanceName = id->GetAttrVal(ZynXMLEntity::CDataName(), 0);
    link->SetInstanceName(instanceName);
    link->SetExtInstanceName(instanceName);

    // The field paths are texts of the refusals only: no copy is made for an instance that is read.
    static const char* const placement = "ProductInst.RelativeTransformation3D";
    const ZynXMLEntity* relative =
        RequiredChild(instance, instance, "RelativeTransformation3D", placement, __LINE__);
    if (!relative)
        return;
    const ZynXMLEntity* rotationElement = RequiredChild(
        instance, relative, "Rotation3D", "ProductInst.RelativeTransformation3D.Rotation3D", __LINE__);
    if (!rotationElement)
        return;
    const ZynXMLEntity* translationElement = RequiredChild(
        instance, relative, "Translation3D", "ProductInst.RelativeTransformation3D.Translation3D", __LINE__);
    if (!translationElement)
        return;
    const std::vector<double> rotationItems = NumbersOf(rotationElement);
    const std::vector<double> translationItems = NumbersOf(translationElement);
    if (rotationItems.size() != 9)
        return Refuse(instance, __LINE__,
                      std::string("<") + placement + ".Rotation3D> : not of expected size 9");
    if (translationItems.size() != 3)
        return Refuse(instance, __LINE__,
                      std::string("<") + placement + ".Translation3D> : not of expected size 3");

    double rotation[3][3];
    double translation[3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            rotation[i][j] = rotationItems[3 * i + j];
        // XPDM placements are in metres, links in millimetres.
        translation[i] = translationItems[i] * 1000.0;
    }
    const double scale = 1.0;
    link->SetTransformation(rotation, translation, &scale);

    MarkSkipProperties(instance, link);
    LowerIndent();
}
