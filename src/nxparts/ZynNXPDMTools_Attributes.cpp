/*
 * Reads the metadata of parts and components as strings. The getters pass a library reader to
 * Read, which supplies the buffer, and return a readable placeholder when there is no object to
 * ask. Part number, nomenclature and revision share GetWithAlternate, which falls back to
 * GetAlternateAttribute when the part has no value and logs the substitute. The FromUTF8 variants
 * convert the result of the plain getter, and the Latin1 variants forward to them. The property
 * options come from two option texts cached for the run.
 */
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include "ZynFileTools.h"
#include "ZynNXObjectUtils.h"
#include "ZynNXPDMTools.h"
#include "ZynNXTextBuffers.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <string_view>

namespace
{
// For file names; the other texts are read with kValueBuffer.
constexpr int kNameBuffer = 512;
constexpr int kValueBuffer = 131072;
// Marks an option text that has not been read yet, which an empty string could not do because an
// option may well be empty.
const char* const kUndefined = "<undefined>";

// The option texts as first read in the run; later changes are not seen.
std::string gLockingText = kUndefined;
std::string gCategoryText = kUndefined;

// One reader of the object into a fresh buffer of size bytes.
template <class Object, class Reader>
std::string Read(Object* object, Reader reader, int size, int* code = nullptr)
{
    // The reader is a member function pointer, so one template serves parts and components alike.
    // The code, if asked for, carries the reader's outcome back to the caller.
    return ZynNXTextBuffers::Read(
        size, [&](char* buffer) { return (object->*reader)(buffer); }, code);
}

// The instance behind an occurrence, else the component itself.
ZYNNXComponent* Resolved(ZYNNXComponent* component)
{
    // An occurrence without an instance is not an error: the reader is then applied to the
    // occurrence itself.
    if (component->IsOccurrence())
        if (ZYNNXComponent* instance = component->GetOccurrenceAsInstance())
            return instance;
    return component;
}

// Appends ">text<" filled up with blanks to the width, as FillUp fills it.
void AppendPadded(std::string& line, std::string_view text, size_t width)
{
    // The line already holds text, so the width is measured from here. "PARTNUMBER" with width 15
    // gives 12 characters and 3 blanks; a text too long for the width is kept whole.
    const size_t start = line.size();
    line += '>';
    line += text;
    line += '<';
    if (line.size() - start < width)
        line.append(width - (line.size() - start), ' ');
}
} // namespace

// A null part gives a placeholder, while an object of another class aborts the run. The
// placeholder can reach callers as if it were a name, as in the messages of GetWithAlternate.
std::string ZynNXPDMTools::GetSaveFileName(ZYNNXPart* part)
{
    if (!part)
        return "<unknown save file name>";
    // The is-a-part question of the library is its class id; IsPart asks for a geometry part.
    if (part->GetClassId() != ZYN_NXOBJECT_CLASSID_PART)
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynNXPDMTools::GetSaveFileName", __LINE__,
                                                       "ZynNXPDMTools", "Not a part"));
    return Read(part, &ZYNNXPart::GetSaveFileNameC, kNameBuffer);
}

// The name selects the rule for the alternate and the wording of the log line, while the reader
// fetches the part's own value; the two must belong together. With a null part attributeChoice is
// left untouched.
std::string ZynNXPDMTools::GetWithAlternate(ZYNNXPart* part, int withAlternate, const std::string& name,
                                            int (ZYNNXPart::*reader)(char*), const char* placeholder,
                                            std::string& attributeChoice)
{
    if (!part)
        return placeholder;
    int code = 0;
    const std::string text = Read(part, reader, kValueBuffer, &code);
    // With withAlternate 0 the part's own text is returned whatever the code says, even when it is
    // empty. Otherwise it counts only if the reader reported 1 and the text is not empty.
    if (withAlternate == 0 || (code == 1 && !text.empty()))
    {
        attributeChoice = "Part Property <PARTNUMBER>";
        return text;
    }
    const std::string saveFileName = GetSaveFileName(part);
    const std::string value = GetAlternateAttribute(part, name, attributeChoice);
    // The line is made in one text: it is written for every attribute a scanned part lacks.
    std::string line = "Attribute ";
    // The 128 covers the fixed words, brackets and blanks. For PARTNUMBER these are 58 characters
    // of wording and at most 61 of brackets and filling, 119 together, so the line grows without a
    // new allocation.
    line.reserve(128 + name.size() + saveFileName.size() + value.size() + attributeChoice.size());
    AppendPadded(line, name, 15);
    line += " is not set for ";
    AppendPadded(line, saveFileName, 30);
    line += ", ";
    // Only the part number line names the source of the value.
    if (name == "PARTNUMBER")
    {
        line += "alternate partnumber   is ";
        AppendPadded(line, value, 26);
        line += " (=";
        line += attributeChoice;
        line += ')';
    }
    else
    {
        // Each of the three wordings is 26 characters long, which keeps the values in one column
        // of the log.
        line += name == "NOMENCLATURE" ? "alternate nomenclature is " : "alternate revision     is ";
        AppendPadded(line, value, 26);
    }
    static const std::string kNoDetail;
    gRoxLumen.InfoMessage(line, kNoDetail);
    return value;
}

std::string ZynNXPDMTools::GetPartNumber(ZYNNXPart* part, int withAlternate, std::string& attributeChoice)
{
    return GetWithAlternate(part, withAlternate, "PARTNUMBER", &ZYNNXPart::GetPartNumberC,
                            "<PART NUMBER : NOT_RETRIEVABLE>", attributeChoice);
}

std::string ZynNXPDMTools::GetPartNumber(ZYNNXPart* part, int withAlternate)
{
    // The caller does not want the source of the value, so it is dropped here.
    std::string choice;
    return GetPartNumber(part, withAlternate, choice);
}

std::string ZynNXPDMTools::GetNomenclature(ZYNNXPart* part, int withAlternate)
{
    std::string choice;
    return GetWithAlternate(part, withAlternate, "NOMENCLATURE", &ZYNNXPart::GetNomenclatureC,
                            "<NOMENCLATURE : NOT_RETRIEVABLE>", choice);
}

std::string ZynNXPDMTools::GetRevision(ZYNNXPart* part, int withAlternate)
{
    std::string choice;
    return GetWithAlternate(part, withAlternate, "REVISION", &ZYNNXPart::GetRevisionC,
                            "<REVISION : NOT_RETRIEVABLE>", choice);
}

std::string ZynNXPDMTools::GetCompPartNumber(ZYNNXComponent* component, int withAlternate)
{
    // A component whose part is not loaded has no prototype and gets the same placeholder as a
    // null component.
    ZYNNXPart* prototype = component ? component->GetPrototype() : nullptr;
    if (!prototype)
        return "<COMP PART NUMBER : NOT_RETRIEVABLE>";
    return GetPartNumber(prototype, withAlternate);
}

std::string ZynNXPDMTools::ReadPartAttribute(ZYNNXPart* part, const std::string& name,
                                             const char* placeholder)
{
    if (!part)
        return placeholder;
    std::string value;
    // Anything but 1 counts as not set and gives an empty string, also if the call left something
    // in value. No alternate is sought for these attributes.
    return ZynNXObjectUtils::GetProperty(part, name, value) == 1 ? value : std::string();
}

std::string ZynNXPDMTools::GetNomenclatureEn(ZYNNXPart* part)
{
    return ReadPartAttribute(part, "NOMENCLATURE_EN", "<NOMENCLATURE_EN> : NOT_RETRIEVABLE>");
}

std::string ZynNXPDMTools::GetTorque(ZYNNXPart* part)
{
    return ReadPartAttribute(part, "TORQUE", "<TORQUE : NOT_RETRIEVABLE>");
}

std::string ZynNXPDMTools::GetMirrorSource(ZYNNXPart* part)
{
    return ReadPartAttribute(part, "NX Mirror Source", "<MirrorSrc : NOT_RETRIEVABLE>");
}

std::string ZynNXPDMTools::GetUID(ZYNNXPart* part)
{
    return part ? Read(part, &ZYNNXPart::GetUIDC, kValueBuffer) : "<UID : NOT_RETRIEVABLE>";
}

std::string ZynNXPDMTools::GetBestTypeAsString(ZYNNXPart* part)
{
    return part ? Read(part, &ZYNNXPart::GetBestTypeAsStringC, kValueBuffer) : "<PARTTYPE : NOT_RETRIEVABLE>";
}

std::string ZynNXPDMTools::GetInstanceName(ZYNNXComponent* component)
{
    if (!component)
        return "<INSTANCENAME : NOT_RETRIEVABLE>";
    // The name is read from the instance behind an occurrence, so a caller may pass either of
    // them.
    return Read(Resolved(component), &ZYNNXComponent::GetInstanceNameC, kValueBuffer);
}

std::string ZynNXPDMTools::GetEffPartNumber(ZYNNXComponent* component)
{
    if (!component)
        return "<EFF.PARTNUMBER : NOT_RETRIEVABLE>";
    return Read(Resolved(component), &ZYNNXComponent::GetEffPartNumC, kValueBuffer);
}

std::string ZynNXPDMTools::GetBrokenLinkFileName(ZYNNXComponent* component)
{
    if (!component)
        return "<BLFN : NOT_RETRIEVABLE>";
    // Read from the component as passed, without going to its instance as GetInstanceName does.
    return Read(component, &ZYNNXComponent::GetBrokenLinkFileNameC, kNameBuffer);
}

std::string ZynNXPDMTools::GetContext(ZYNNXComponent* component)
{
    if (!component)
        return "<CTXT : NOT_RETRIEVABLE>";
    return Read(component, &ZYNNXComponent::GetContextC, kValueBuffer);
}

std::string ZynNXPDMTools::GetPartNumberFromUTF8(ZYNNXPart* part, int withAlternate)
{
    return ZynStringTools::ConvertFromUTF8(GetPartNumber(part, withAlternate));
}

std::string ZynNXPDMTools::GetNomenclatureFromUTF8(ZYNNXPart* part, int withAlternate)
{
    return ZynStringTools::ConvertFromUTF8(GetNomenclature(part, withAlternate));
}

std::string ZynNXPDMTools::GetNomenclatureEnFromUTF8(ZYNNXPart* part)
{
    return ZynStringTools::ConvertFromUTF8(GetNomenclatureEn(part));
}

std::string ZynNXPDMTools::GetRevisionFromUTF8(ZYNNXPart* part, int withAlternate)
{
    return ZynStringTools::ConvertFromUTF8(GetRevision(part, withAlternate));
}

std::string ZynNXPDMTools::GetTorqueFromUTF8(ZYNNXPart* part)
{
    return ZynStringTools::ConvertFromUTF8(GetTorque(part));
}

std::string ZynNXPDMTools::GetMirrorSourceFromUTF8(ZYNNXPart* part)
{
    return ZynStringTools::ConvertFromUTF8(GetMirrorSource(part));
}

std::string ZynNXPDMTools::GetInstanceNameFromUTF8(ZYNNXComponent* component)
{
    return ZynStringTools::ConvertFromUTF8(GetInstanceName(component));
}

std::string ZynNXPDMTools::GetEffPartNumberFromUTF8(ZYNNXComponent* component)
{
    return ZynStringTools::ConvertFromUTF8(GetEffPartNumber(component));
}

std::string ZynNXPDMTools::GetPartNumberLatin1(ZYNNXPart* part, int withAlternate)
{
    return GetPartNumberFromUTF8(part, withAlternate);
}

std::string ZynNXPDMTools::GetNomenclatureLatin1(ZYNNXPart* part, int withAlternate)
{
    return GetNomenclatureFromUTF8(part, withAlternate);
}

std::string ZynNXPDMTools::GetRevisionLatin1(ZYNNXPart* part, int withAlternate)
{
    return GetRevisionFromUTF8(part, withAlternate);
}

// Asks in a fixed order: the artificial root by its name alone, then the node in the main
// structure, then the file suffix. A jt file that has a node therefore gets the node's type and
// not "JT-PRT".
std::string ZynNXPDMTools::GetBestType(const std::string& fileName)
{
    const std::string name = ZynFileTools::GetFileName(fileName);
    if (name == std::string(ARTIFICIAL_ROOT) + ".prt")
        return "PRODUCT";
    if (AsmNode* node = AsmStruct::GetMainStruct()->GetNodeByExtName(name, 0, 0))
        return node->GetNXPartTypeString();
    if (ZynFileTools::GetSuffix(fileName) == "jt")
        return "JT-PRT";
    // An unknown file is no error for the caller, who gets the placeholder; the miss shows only in
    // the debug output.
    gRoxLumen.DebugMessage("ZynNXPDMTools::GetBestType", "Cannot find node with name >" + name + "<", "");
    return "<PARTTYPE : NOT_RETRIEVABLE>";
}

void ZynNXPDMTools::GetPropertyOptions(ZynNXPropertyOptions& options, const std::string& name)
{
    // Each text is fetched on its own while it still holds the mark, so that later calls for
    // further attributes do not ask the option list again.
    if (gLockingText == kUndefined)
        gLockingText = ZynOptionList::Text("RoxLumenMetaDataLocking");
    if (gCategoryText == kUndefined)
        gCategoryText = ZynOptionList::Text("RoxLumenMetaDataCategory");
    // The condition ends before the question mark: lock is 1 if the text is exactly "All" or
    // contains the name, else 0.
    options.lock = gLockingText == "All" || ZynStringTools::Contains(gLockingText, name) ? 1 : 0;
    options.category = gCategoryText;
    options.onOccurrence = name == "VEK_INSTANCENAME" || name == "EFFECTIVE_PART_NUMBER" ? 1 : 0;
}

void ZynNXPDMTools::ResetPropertyOptionCachesForTests()
{
    // With the marks back in place the next GetPropertyOptions reads both options anew. Without
    // this a test would see the option texts of the test before it.
    gLockingText = kUndefined;
    gCategoryText = kUndefined;
}
