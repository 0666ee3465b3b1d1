/*
 * Reads, writes and deletes attributes of NX objects by name and turns the library's character
 * buffers into strings, sets and maps. A write runs in a fixed order: CleanupProperties deletes
 * other letter-case forms of the name, the old value is read, a lock is taken off, the value is
 * written and read back, and the lock is put on if the options ask for it. The result is CHANGED
 * only when something differs afterwards, and then the object gets a marker. Deletions first ask
 * IsOmittedFromSynch, which can keep an attribute. The debug decision and the split omit list are
 * kept between calls.
 */
#include "ZynNXObjectUtils.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObject.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynEngineOptions.h"
#include "ZynKeptOption.h"
#include "ZynNXPDMTools.h"
#include "ZynNXTextBuffers.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynTSLTypeUtils.h"
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kNameBuffer = 512;
constexpr int kClassIdBuffer = 128;
constexpr int kValueBuffer = 131072;
constexpr int kTypeBuffer = 32;
constexpr int kCategoryBuffer = 256;
constexpr int kMarkerAttributeWritten = 4;
constexpr int kLock = 1;
constexpr int kUnlock = 2;
constexpr int kSetMode = 2;

// -1 undecided; decided at the first GetProperties of the process.
int gPropertiesDebug = -1;

bool PropertiesDebugOn()
{
    // The switch tests are joined to true or false, so the stored value becomes 1 or 0 and the
    // switches are not asked again until ResetDebugFlagForTests sets -1.
    if (gPropertiesDebug < 0)
        gPropertiesDebug =
            ZynEngineOptions::TestSwitch("ZynNXObjectUtils") || ZynEngineOptions::TestSwitch("ZYNROXLDEBUG");
    return gPropertiesDebug == 1;
}

// One read of the attribute under exactly this name; the value only when the result is 1.
int ReadOnce(ZYNNXObject* object, const std::string& name, std::string& value)
{
    // The library is told the length and ends what it writes, so only the first and last bytes are
    // cleared.
    ZynNXTextBuffers::Scratch buffer(kValueBuffer);
    buffer.Data()[0] = '\0';
    buffer.Data()[kValueBuffer - 1] = '\0';
    int result = object->ReadAttributeC(name.c_str(), buffer.Data(), kValueBuffer - 1);
    // A result of -3 leads to a second read: the object is asked for the needed length and one
    // byte is added for the terminator, so a length of 200000 gives a buffer of 200001. The first
    // read offers 131071 bytes, which leaves the last cleared byte as an end mark.
    if (result == -3)
    {
        const size_t needed = static_cast<size_t>(object->GetAttributeNeededLength()) + 1;
        std::vector<char> larger(needed, '\0');
        result = object->ReadAttributeC(name.c_str(), larger.data(), static_cast<int>(needed));
        if (result == 1)
            value.assign(larger.data());
        return result;
    }
    if (result == 1)
        value.assign(buffer.Data());
    return result;
}
} // namespace

// A null object gives a bracketed placeholder instead of a name, so the text can go straight into
// a message but must not be taken for a real name; the name readers below do the same.
std::string ZynNXObjectUtils::GetObjectName(ZYNNXObject* object)
{
    if (!object)
        return "<unknown object name>";
    return ZynNXTextBuffers::Read(kNameBuffer, [&](char* b) { return object->GetObjectNameC(b); });
}

std::string ZynNXObjectUtils::GetShortObjectName(ZYNNXObject* object)
{
    if (!object)
        return "<unknown short object name>";
    return ZynNXTextBuffers::Read(kNameBuffer, [&](char* b) { return object->GetShortObjectNameC(b); });
}

std::string ZynNXObjectUtils::GetVeryShortObjectName(ZYNNXObject* object)
{
    if (!object)
        return "<unknown very short object name>";
    return ZynNXTextBuffers::Read(kNameBuffer, [&](char* b) { return object->GetVeryShortObjectNameC(b); });
}

std::string ZynNXObjectUtils::GetDisplayName(ZYNNXComponent* component)
{
    if (!component)
        return "<unknown display name>";
    return ZynNXTextBuffers::Read(kNameBuffer, [&](char* b) { return component->DisplayNameC(b); });
}

std::string ZynNXObjectUtils::GetDirectOwnerPartName(ZYNNXComponent* component)
{
    if (!component)
        return "<unknown direct owner part name>";
    return ZynNXTextBuffers::Read(kNameBuffer,
                                  [&](char* b) { return component->GetDirectOwnerPartNameC(b); });
}

std::string ZynNXObjectUtils::GetGlobalOwnerPartName(ZYNNXComponent* component)
{
    if (!component)
        return "<unknown global owner part name>";
    return ZynNXTextBuffers::Read(kNameBuffer,
                                  [&](char* b) { return component->GetGlobalOwnerPartNameC(b); });
}

std::string ZynNXObjectUtils::GetClassId(ZYNNXObject* object)
{
    if (!object)
        return "<unknown clid>";
    return ZynNXTextBuffers::Read(kClassIdBuffer, [&](char* b) { return object->GetClassIdAsStringC(b); });
}

int ZynNXObjectUtils::GetProperty(ZYNNXObject* object, const std::string& name, std::string& value,
                                  int upperCaseRetry, const ZynNXPropertyOptions&)
{
    // The placeholder survives only for a null object; after a read that fails, value is left
    // empty.
    value = "<PROPERTY [" + name + "] : NOT_RETRIEVABLE>";
    if (!object)
        return FAILED;
    const int result = ReadOnce(object, name, value);
    if (result == 1)
        return result;
    // The other forms are tried once each, never retried again.
    const std::string tslName = ZynTSLTypeUtils::Tslify(name);
    const std::string upperName = ZynStringTools::ToUpper(name);
    std::string other;
    // At most one other form is tried. The Tslified name comes first; the upper-case name gets its
    // turn only when Tslify leaves the name unchanged and upperCaseRetry is set. The code returned
    // is then that of the second read.
    if (tslName != name)
        other = tslName;
    else if (upperCaseRetry && upperName != name)
        other = upperName;
    else
    {
        value.clear();
        return result;
    }
    value.clear();
    const int retried = ReadOnce(object, other, value);
    if (retried != 1)
        value.clear();
    return retried;
}

int ZynNXObjectUtils::GetProperty(ZYNNXObject* object, const std::string& name, std::string& value)
{
    return GetProperty(object, name, value, 0, ZynNXPropertyOptions());
}

std::string ZynNXObjectUtils::GetProperty(ZYNNXObject* object, const std::string& name)
{
    std::string value;
    // The result code is dropped, so on an existing object an attribute that cannot be read and
    // one with an empty value both come back as empty text.
    GetProperty(object, name, value);
    return value;
}

int ZynNXObjectUtils::SetProperty(ZYNNXObject* object, const std::string& name, const std::string& value)
{
    ZynNXPropertyOptions options;
    ZynNXPDMTools::GetPropertyOptions(options, name);
    return SetProperty(object, name, value, options);
}

int ZynNXObjectUtils::SetProperty(ZYNNXObject* object, const std::string& name, const std::string& value,
                                  const ZynNXPropertyOptions& options)
{
    if (!object)
        return FAILED;
    // The other spellings go first, since GetProperty may fall back to the Tslified name and would
    // otherwise take that attribute's value for the old one.
    int status = CleanupProperties(object, name);
    std::string oldValue;
    const bool existed = GetProperty(object, name, oldValue) == 1;
    const std::string shortName = GetShortObjectName(object);
    const std::string on = " on >" + shortName + "<";

    // The lock is remembered as well as the value, because a change of lock alone also counts as a
    // change at the end.
    const bool wasLocked = existed && object->IsAttributeLocked(name.c_str()) == 1;
    if (wasLocked && object->SetAttributeLock(name.c_str(), kUnlock) != 0)
    {
        gRoxLumen.SevereWarning("Failed to unlock attribute " + name + on, "");
        return FAILED;
    }
    const std::string setText = "Failed to set attribute " + name + " = >" + value + "<" + on;
    if (object->WriteAttributeC(name.c_str(), value.c_str(), options.category.c_str(), options.onOccurrence,
                                kSetMode) != 0)
    {
        gRoxLumen.Message(setText, "", ZynRoxLumen::MSG_WARNING);
        return FAILED;
    }
    if (options.onOccurrence && ZynEngineOptions::TestSwitch("ObjectOptionsOccurrence") &&
        object->WriteAttributeC(name.c_str(), value.c_str(), options.category.c_str(), 2, kSetMode) != 0)
    {
        gRoxLumen.Message(setText + " with option ObjectOptionsOccurrence", "", ZynRoxLumen::MSG_WARNING);
        return FAILED;
    }

    std::string current;
    // The attribute is read back and compared regardless of encoding. A difference is only a
    // warning: the write itself was accepted, and the text read back also serves the change test
    // below.
    if (GetProperty(object, name, current) != 1 ||
        !ZynStringTools::CompareModuloEncoding(current, 2, value, 1))
        gRoxLumen.Message("Failed to verify attribute " + name + " = >" + value + "<" + on,
                          "Current value = >" + current + "<", ZynRoxLumen::MSG_WARNING);

    bool lockedNow = false;
    if (options.lock && !ZynEngineOptions::TestSwitch("OmitAttributeLocking"))
    {
        if (object->SetAttributeLock(name.c_str(), kLock) != 0)
        {
            gRoxLumen.SevereWarning("Failed to lock attribute " + name + on, "");
            return FAILED;
        }
        lockedNow = true;
    }

    // The old and the current value are both texts as read from the object, so a mere encoding
    // difference from the value passed in does not count. Writing "A" over an unlocked "A" with
    // locking in force gives wasLocked false and lockedNow true, hence CHANGED; repeating it finds
    // both true and, with no other spelling deleted, gives NOTHING_DONE.
    if (status == NOTHING_DONE && !(existed && oldValue == current && wasLocked == lockedNow))
        status = CHANGED;
    if (status == CHANGED)
        object->SetMarker(kMarkerAttributeWritten);
    return status;
}

// Returns NOTHING_DONE for a null object, for a name on the omit list and for an attribute that is
// not there; FAILED is kept for a deletion that the library answers with a result other than 0.
int ZynNXObjectUtils::CleanupProperty(ZYNNXObject* object, const std::string& name)
{
    if (!object)
        return NOTHING_DONE;
    if (IsOmittedFromSynch(name))
    {
        gRoxLumen.InfoMessage("Omit to delete the attribute >" + name + "< (as per option OmitAttrSynch)",
                              "");
        return NOTHING_DONE;
    }
    if (object->HasAttribute(name.c_str()) == 0)
        return NOTHING_DONE;
    const std::string description = "attribute >" + name + "< from >" + GetShortObjectName(object) + "<";
    if (object->DeleteAttribute(name.c_str()) != 0)
    {
        gRoxLumen.Message("ZynNXObjectUtils::CleanupProperty", "Failed to delete " + description,
                          ZynRoxLumen::MSG_WARNING);
        return FAILED;
    }
    gRoxLumen.InfoMessage("Successfully deleted " + description, "");
    return CHANGED;
}

bool ZynNXObjectUtils::IsOmittedFromSynch(const std::string& name)
{
    // splitText must stand before omitted, whose initial value is built from it; afterwards the
    // two change together, so the set matches the remembered text.
    static std::string splitText;
    static std::map<std::string, std::string> omitted = ZynStringTools::TokenizeToSet(splitText, "; ", 0);
    // Asked for every attribute set: the option is looked up by its name once, its value read every time.
    static ZynKeptOption option("RoxLumenOmitAttrSynch");
    ZynOption* kept = option.Get();
    const std::string text = kept ? kept->GetValueString() : std::string();
    if (text != splitText)
    {
        omitted = ZynStringTools::TokenizeToSet(text, "; ", 0);
        splitText = text;
    }
    return omitted.count(name) != 0;
}

int ZynNXObjectUtils::CleanupProperties(ZYNNXObject* object, const std::string& name)
{
    int result = NOTHING_DONE;
    // Meta data (PARTNUMBER) and master data (PartNumber) share names but for the letter case: each keeps
    // the other's attributes, or every run would delete what the other wrote.
    const bool meta = ZYNNXPart::IsMetaDataAttribute(name.c_str()) != 0;
    // The name itself is skipped, so the attribute about to be written survives. Two forms may be
    // equal; the second pass then finds nothing and CHANGED stays. A failed deletion is logged by
    // CleanupProperty but not passed on, so SetProperty carries on with its write.
    for (const std::string& form :
         {ZynStringTools::ToUpper(name), ZynStringTools::ToLower(name), ZynTSLTypeUtils::Tslify(name)})
        if (form != name && (ZYNNXPart::IsMetaDataAttribute(form.c_str()) != 0) == meta &&
            CleanupProperty(object, form) == CHANGED)
            result = CHANGED;
    return result;
}

std::set<std::string> ZynNXObjectUtils::GetPropertyNames(ZYNNXObject* object)
{
    std::set<std::string> names;
    if (!object)
        return names;
    const int count = object->GetAttributeCount();
    // One row more than there are attributes: with 3 attributes the loop may look at rows 0 to 3,
    // and it stops at the first null row.
    ZynNXTextBuffers buffers(count + 1, kNameBuffer);
    object->ListAttributeNamesC(buffers.Data());
    for (int i = 0; i <= count && buffers.At(i); ++i)
        names.insert(buffers.At(i));
    return names;
}

std::map<std::string, std::string>
ZynNXObjectUtils::GetProperties(ZYNNXObject* object, std::map<std::string, std::string>& types,
                                std::map<std::string, std::string>& categories)
{
    std::map<std::string, std::string> values;
    if (!object)
        return values;
    const int count = object->GetAttributeCount();
    int maxName = 0;
    int maxValue = 0;
    object->GetMaxAttributeLengths(maxName, maxValue);
    ZynNXTextBuffers names(count + 1, maxName + 1);
    ZynNXTextBuffers texts(count + 1, maxValue + 1);
    ZynNXTextBuffers typeTexts(count + 1, kTypeBuffer);
    ZynNXTextBuffers categoryTexts(count + 1, kCategoryBuffer);
    object->ListAttributesC(names.Data(), texts.Data(), typeTexts.Data(), categoryTexts.Data());
    const bool debug = PropertiesDebugOn();
    for (int i = 0; i <= count; ++i)
    {
        const char* name = names.At(i);
        const char* value = texts.At(i);
        // The library leaves the entry behind the last one empty.
        if (name && value && *name)
        {
            // A name listed twice keeps its last entry in all three maps. types and categories are
            // filled without being cleared, so entries the caller left in them stay.
            values[name] = value;
            types[name] = typeTexts.At(i) ? typeTexts.At(i) : "";
            categories[name] = categoryTexts.At(i) ? categoryTexts.At(i) : "";
        }
        if (!debug)
            continue;
        const std::string index = std::to_string(i);
        const std::pair<const char*, const char*> lines[] = {{"ppNames [", name},
                                                             {"ppValues[", value},
                                                             {"ppTypes [", typeTexts.At(i)},
                                                             {"ppCats  [", categoryTexts.At(i)}};
        for (const auto& [label, text] : lines)
            if (text)
                gRoxLumen.InfoMessage(label + index + "] = >" + text + "<", "");
    }
    return values;
}

void ZynNXObjectUtils::ResetDebugFlagForTests()
{
    gPropertiesDebug = -1;
}

void ZynNXObjectUtils::DumpAttributes(const std::string& title, ZYNNXObject* object,
                                      const std::map<std::string, std::string>& names)
{
    if (names.empty())
    {
        gRoxLumen.DebugMessage("ZynNXObjectUtils::DumpAttributes", "empty map", "");
        return;
    }
    gRoxLumen.ForcedInfo(title, "");
    int number = 0;
    const int total = static_cast<int>(names.size());
    for (const auto& entry : names)
    {
        const std::string& name = entry.first;
        // The exact name is checked first, so an attribute stored only under another spelling
        // shows as not set, as does every attribute of a null object. Only the map's keys matter;
        // its values are not used.
        const std::string value = object && object->HasAttribute(name.c_str())
                                      ? GetProperty(object, name)
                                      : std::string("[PROPERTY NOT SET IN NX]");
        gRoxLumen.ForcedInfo(ZynStringTools::CounterTag(++number, total) + "  " +
                                 ZynStringTools::FillUp(name, 20) + " = " +
                                 ZynStringTools::FillUp(">" + value + "<", 20),
                             "");
    }
}

void ZynNXObjectUtils::TrackNXObjects()
{
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    // Tags are numbers, so each piece goes through atoi, which skips leading blanks: "10, 20"
    // gives 10 and 20.
    for (const std::string& item :
         ZynStringTools::Tokenize(ZynOptionList::Text("RoxLumenTrackNXObjectTags"), ",", 0))
        manager.AddTrackedTag(std::atoi(item.c_str()));
    // Pointer texts stay texts: the library compares them, it never turns them into addresses.
    for (const std::string& item :
         ZynStringTools::Tokenize(ZynOptionList::Text("RoxLumenTrackNXObjectPtrs"), ",", 0))
        manager.AddTrackedPtr(item.c_str());
}
