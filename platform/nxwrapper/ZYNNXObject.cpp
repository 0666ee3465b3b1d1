/*
 * Gives an object its tag, markers, named attributes and validity records, and keeps the seldom
 * used data out of the object itself: a RareState is made when first needed, and some of its data
 * goes on to a static overflow map. Attribute calls fetch a table through AttributesForRead or
 * AttributesForWrite and allow for null. Those that write refuse removed objects through Guard; a
 * change then goes to AttributesChanged, which marks the storing part, and to Track, which logs it
 * for tracked objects.
 */
#include "ZYNNXObject.h"
#include "ZYNNXAttributeTable.h"
#include "ZYNNXControls.h"
#include "ZYNNXLibLog.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <string_view>
#include <utility>

namespace
{
int sWarnOnRemoved = 1;
}

ZYNNXObject::ZYNNXObject() : mTag(ZYNNXObjectManager::NextTag()) {}
ZYNNXObject::~ZYNNXObject() = default;

// Overflow data lives in a map keyed by the address of its RareState, so a spilled record must
// stay where it is: after a move, the look-up by the new address would fail.
std::unordered_map<const ZYNNXObject::RareState*, ZYNNXObject::RareState::Overflow>&
ZYNNXObject::RareState::Overflows()
{
    // Never destroyed, as the objects that may still hold an overflow.
    static auto* overflows = new std::unordered_map<const RareState*, Overflow>;
    return *overflows;
}

ZYNNXObject::RareState::~RareState()
{
    // The flag spares the look-up for records that did not spill. Without the erase, a later
    // record at the same address would find the old entry when it spills.
    if (spilled)
        Overflows().erase(this);
}

ZYNNXObject::RareState::Overflow* ZYNNXObject::RareState::Overflowed() const
{
    return spilled ? &Overflows().at(this) : nullptr;
}

ZYNNXObject::RareState::Overflow& ZYNNXObject::RareState::Spill()
{
    spilled = true;
    return Overflows()[this];
}

ZYNNXObject::RareState& ZYNNXObject::Rare()
{
    if (!mRare)
        mRare = std::make_unique<RareState>();
    return *mRare;
}

const char* ZYNNXObject::ClassIdText(int classId)
{
    switch (classId)
    {
    case ZYN_NXOBJECT_CLASSID_ANY:
        return "ANY";
    case ZYN_NXOBJECT_CLASSID_PART:
        return "PART";
    case ZYN_NXOBJECT_CLASSID_COMPONENT:
        return "COMPONENT";
    case ZYN_NXOBJECT_CLASSID_COMPONENT_ASSEMBLY:
        return "COMPONENT_ASSEMBLY";
    case ZYN_NXOBJECT_CLASSID_CONSTRAINT:
        return "CONSTRAINT";
    default:
        return "UNKNOWN";
    }
}

int ZYNNXObject::GetClassIdAsStringC(char* buf) const
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_CLASS_TEXT, ClassIdText(GetClassId()));
}

int ZYNNXObject::GetObjectNameC(char* buf) const
{
    // A removed object gives an empty name, and its own name method is not asked.
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, WasRemoved() ? "" : GetObjectName());
}

int ZYNNXObject::GetShortObjectNameC(char* buf) const
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, WasRemoved() ? "" : GetShortObjectName());
}

int ZYNNXObject::GetVeryShortObjectNameC(char* buf) const
{
    return ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_NAME, WasRemoved() ? "" : GetVeryShortObjectName());
}

int ZYNNXObject::WasRemoved() const
{
    return 0;
}
int ZYNNXObject::GetPID() const
{
    return mTag;
}

bool ZYNNXObject::CarriesMarker(int marker) const
{
    // Bit markers share one 64-bit word, so they must lie in 0 to 63: a bit marker 5 is tested by
    // shifting right 5 places. The others are searched in the overflow list.
    if (IsBitMarker(marker))
        return (mMarkerBits >> marker) & 1;
    const std::vector<int>* others = mRare ? mRare->OtherMarkers() : nullptr;
    return others && std::find(others->begin(), others->end(), marker) != others->end();
}

void ZYNNXObject::SetMarker(int marker)
{
    // NONE is not stored, since HasMarker treats it as carried by every object. Leaving when the
    // marker is there already keeps the overflow list free of duplicates and the tracking log free
    // of repeats.
    if (marker == ZYN_NXOBJECT_MARKER_NONE || CarriesMarker(marker))
        return;
    if (IsBitMarker(marker))
        mMarkerBits |= uint64_t{1} << marker;
    else
        Rare().Spill().otherMarkers.push_back(marker);
    Track("marker " + std::to_string(marker) + " set");
}

void ZYNNXObject::RemoveMarker(int marker)
{
    // Removing a marker that was not set is no error: without a record or an overflow there is
    // nothing to erase, and none is made for it.
    if (IsBitMarker(marker))
        mMarkerBits &= ~(uint64_t{1} << marker);
    else if (RareState::Overflow* overflow = mRare ? mRare->Overflowed() : nullptr)
        std::erase(overflow->otherMarkers, marker);
}

int ZYNNXObject::HasMarker(int marker, int filtering) const
{
    // NONE gives 1 whatever the filtering. For a real marker, WITHOUT turns the answer round: an
    // object that carries it gives 0, one that lacks it gives 1.
    bool carries = marker == ZYN_NXOBJECT_MARKER_NONE || CarriesMarker(marker);
    if (marker != ZYN_NXOBJECT_MARKER_NONE && filtering == ZYN_NXOBJECT_MARKER_FILTERING_WITHOUT)
        return carries ? 0 : 1;
    return carries ? 1 : 0;
}

void ZYNNXObject::Track(const std::string& operation) const
{
    if (ZYNNXObjectManager::GetInstance().IsTracked(this))
        ZYNNXLibLog::Info("Tracked object " + std::to_string(mTag) + " >" + GetObjectName() +
                          "<: " + operation);
}

int ZYNNXObject::Guard(const char* operation) const
{
    if (!WasRemoved())
        return 0;
    // The switch mutes the warning alone; the operation is refused either way. The attribute
    // methods test for non-zero and return their own code instead of -2.
    if (sWarnOnRemoved)
        ZYNNXLibLog::Warning(std::string(operation) + " on removed object " + std::to_string(mTag));
    return -2;
}

void ZYNNXObject::AttributesChanged()
{
    // The change is noted on the part that stores the attributes, not on this object; with no such
    // part nothing is marked.
    if (ZYNNXPart* part = GetStoringPart())
    {
        part->MarkModified();
        part->SetMarker(ZYN_NXOBJECT_MARKER_ATTRIBUTES_CHANGED);
    }
}

const ZYNNXAttribute* ZYNNXObject::FindAttribute(const char* name) const
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    return name && table ? table->Find(name) : nullptr;
}

int ZYNNXObject::HasAttribute(const char* name) const
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    return name && table && table->Find(name) ? 1 : 0;
}

int ZYNNXObject::ReadAttributeC(const char* name, char* buf, int size)
{
    // Guard comes last, so bad arguments bring no warning about a removed object. On this return
    // the buffer and the needed length keep their old contents.
    if (!name || !buf || size <= 0 || Guard("Attribute read"))
        return ZYN_NXATTR_READ_FAILED;
    const ZYNNXAttributeTable* table = AttributesForRead();
    const ZYNNXAttribute* attribute = table ? table->Find(name) : nullptr;
    if (!attribute)
    {
        mNeededLength = 0;
        buf[0] = '\0';
        return ZYN_NXATTR_READ_ABSENT;
    }
    // The length leaves out the closing zero: for a value of 5 characters it is 5, but size must
    // be at least 6. It is stored before the size test, so a caller can ask for it after
    // BUFFER_TOO_SMALL and try again.
    mNeededLength = static_cast<int>(attribute->value.size());
    if (attribute->value.size() + 1 > static_cast<size_t>(size))
    {
        buf[0] = '\0';
        return ZYN_NXATTR_READ_BUFFER_TOO_SMALL;
    }
    ZYNNXTextTools::CopyToBuffer(buf, size, attribute->value);
    return ZYN_NXATTR_READ_OK;
}

int ZYNNXObject::GetAttributeNeededLength() const
{
    return mNeededLength;
}

// Returns 2 for a locked attribute, which stays as it is, and -1 for bad arguments, a removed
// object or a missing table. 0 comes back whether or not Set reported a change.
int ZYNNXObject::WriteAttributeC(const char* name, const char* value, const char* category, int onOccurrence,
                                 int /*mode*/)
{
    if (!name || !*name || !value || Guard("Attribute write"))
        return -1;
    ZYNNXAttributeTable* table = AttributesForWrite(onOccurrence != 0);
    if (!table)
        return -1;
    if (const ZYNNXAttribute* existing = table->Find(name); existing && existing->locked)
        return 2;
    if (table->Set(name, value, category))
    {
        AttributesChanged();
        Track(std::string("attribute >") + name + "< written");
    }
    return 0;
}

int ZYNNXObject::SetAttributeC(const char* name, const char* value)
{
    if (!name || !*name || !value || Guard("Attribute write"))
        return -1;
    ZYNNXAttributeTable* table = AttributesForWrite(false);
    if (!table)
        return -1;
    if (table->Set(name, value, nullptr))
    {
        AttributesChanged();
        Track(std::string("attribute >") + name + "< set");
    }
    return 0;
}

int ZYNNXObject::GetAttributeC(const char* name, char* buf)
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    // Asks WasRemoved itself rather than Guard, so a removed object reads as having no attribute,
    // without a warning. When 0 is returned the buffer is untouched.
    const ZYNNXAttribute* attribute = name && table && !WasRemoved() ? table->Find(name) : nullptr;
    if (!attribute || !buf)
        return 0;
    ZYNNXTextTools::CopyToBuffer(buf, ZYN_NXBUF_SHORT_TEXT, attribute->value);
    return 1;
}

int ZYNNXObject::IsAttributeLocked(const char* name) const
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    const ZYNNXAttribute* attribute = name && table ? table->Find(name) : nullptr;
    return attribute && attribute->locked ? 1 : 0;
}

int ZYNNXObject::SetAttributeLock(const char* name, int mode)
{
    if (!name || Guard("Attribute lock"))
        return -1;
    ZYNNXAttributeTable* table = AttributesForWrite(false);
    ZYNNXAttribute* attribute = table ? table->Find(name) : nullptr;
    if (!attribute || (mode != ZYN_NXATTR_LOCK && mode != ZYN_NXATTR_UNLOCK))
        return -1;
    // With locking switched off the call reports success and leaves the lock as it was; an absent
    // attribute or unknown mode has given -1 by then.
    if (!AttrLockingIsAllowed())
        return 0;
    bool locked = mode == ZYN_NXATTR_LOCK;
    if (attribute->locked != locked)
    {
        attribute->locked = locked;
        AttributesChanged();
        Track(std::string("attribute >") + name + (locked ? "< locked" : "< unlocked"));
    }
    return 0;
}

int ZYNNXObject::DeleteAttribute(const char* name)
{
    if (!name || Guard("Attribute delete"))
        return -1;
    ZYNNXAttributeTable* table = AttributesForWrite(false);
    const ZYNNXAttribute* attribute = table ? table->Find(name) : nullptr;
    if (!attribute)
        return -1;
    // Tested before Remove, after which the pointer into the table must not be used.
    if (attribute->locked)
        return 2;
    table->Remove(name);
    AttributesChanged();
    Track(std::string("attribute >") + name + "< deleted");
    return 0;
}

int ZYNNXObject::GetAttributeCount() const
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    return table ? static_cast<int>(table->Size()) : 0;
}

// The arguments are raised, not set, so the caller must give them a start value, as
// ListAttributesC does with 0.
int ZYNNXObject::GetMaxAttributeLengths(int& maxName, int& maxValue) const
{
    if (const ZYNNXAttributeTable* table = AttributesForRead())
        for (const ZYNNXAttribute& a : table->All())
        {
            maxName = std::max(maxName, static_cast<int>(a.name.size()));
            maxValue = std::max(maxValue, static_cast<int>(a.value.size()));
        }
    return 0;
}

int ZYNNXObject::ListAttributeNamesC(char** names)
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    if (!names)
        return 0;
    int n = 0;
    if (table)
        for (const ZYNNXAttribute& a : table->All())
            ZYNNXTextTools::CopyToBuffer(names[n++], ZYN_NXBUF_NAME, a.name);
    // The array needs one place more than GetAttributeCount: with 3 attributes, names[3] is
    // overwritten with null to end the list, and a buffer pointer the caller had there is lost.
    names[n] = nullptr;
    return n;
}

int ZYNNXObject::ListAttributesC(char** names, char** values, char** types, char** categories)
{
    const ZYNNXAttributeTable* table = AttributesForRead();
    if (!table || !names || !values || !types || !categories)
        return 0;
    // Name and value buffers must hold the longest name and value plus one character, as
    // GetMaxAttributeLengths measures them. The arrays get no closing null; the returned count
    // tells their length.
    int maxName = 0, maxValue = 0;
    GetMaxAttributeLengths(maxName, maxValue);
    int n = 0;
    for (const ZYNNXAttribute& a : table->All())
    {
        ZYNNXTextTools::CopyToBuffer(names[n], maxName + 1, a.name);
        ZYNNXTextTools::CopyToBuffer(values[n], maxValue + 1, a.value);
        ZYNNXTextTools::CopyToBuffer(types[n], ZYN_NXBUF_TYPE_TEXT, a.type);
        ZYNNXTextTools::CopyToBuffer(categories[n], ZYN_NXBUF_TEXT, a.category);
        ++n;
    }
    return n;
}

int ZYNNXObject::TrackValidity(const char* checkName, int validity)
{
    const std::string_view label = checkName ? checkName : "";
    // 2 stands for no change and for a first report under this label. A lower validity is the
    // better one: after 2, a 1 gives 0 (improved), and another 2 then gives 1 (regressed).
    int answer = 2;
    RareState& record = Rare();
    if (record.ValidityCount() == 0)
    {
        record.AddValidity({std::string(label), validity});
        record.lastValidity = 0;
    }
    else
    {
        uint32_t place = 0;
        const uint32_t count = record.ValidityCount();
        // A label not found leaves place at count. The code counts on AddValidity to append there,
        // so that lastValidity points to the right entry in both cases.
        while (place < count && !(record.ValidityAt(place).first == label))
            ++place;
        if (place == count)
            record.AddValidity({std::string(label), validity});
        else
        {
            int& kept = record.ValidityAt(place).second;
            answer = validity < kept ? 0 : validity > kept ? 1 : 2;
            kept = validity;
        }
        record.lastValidity = place;
    }
    record.lastChange = static_cast<int8_t>(answer);
    return answer;
}

void ZYNNXObject::ReportValidityChange(int /*mode*/)
{
    const RareState* record = Validity();
    if (!record)
        return;
    // Speaks of the latest TrackValidity call, through the place and the answer it left in the
    // record.
    const auto& [label, validity] = record->ValidityAt(record->lastValidity);
    const char* change = record->lastChange == 0   ? "improved"
                         : record->lastChange == 1 ? "regressed"
                                                   : "unchanged";
    ZYNNXLibLog::Info("Validity of >" + GetObjectName() + "< " + change + " at >" + label +
                      "<: " + GetValidityAsString(validity));
}

std::string ZYNNXObject::GetValidityAsString(int validity)
{
    switch (validity)
    {
    case ZYN_OBJECT_VALIDITY_VALID:
        return "VALID";
    case ZYN_OBJECT_VALIDITY_NOT_GUARANTEED:
        return "NOT GUARANTEED TO BE VALID";
    case ZYN_OBJECT_VALIDITY_INVALID:
        return "INVALID";
    default:
        // Numbers other than the three named values: below zero is unknown, the rest broken.
        return validity < 0 ? "UNKNOWN" : "BROKEN";
    }
}

int ZYNNXObject::MergeValidities(int a, int b)
{
    // The larger number is the worse validity, as in TrackValidity, so the worse of the two wins.
    return std::max(a, b);
}
void ZYNNXObject::SetWarnOnRemovedObject(int on)
{
    sWarnOnRemoved = on;
}
int ZYNNXObject::AttrLockingIsAllowed()
{
    return ZYNNXControls::Get().noAttrLocking ? 0 : 1;
}

void ZYNNXObject::DumpObject(int indent)
{
    ZYNNXLibLog::Dump(indent, std::string(ClassIdText(GetClassId())) + " " + std::to_string(mTag) + " >" +
                                  (WasRemoved() ? std::string("<removed>") : GetObjectName()) + "<");
    if (const ZYNNXAttributeTable* table = AttributesForRead())
        for (const ZYNNXAttribute& a : table->All())
            ZYNNXLibLog::Dump(indent + 2, a.name + " (" + a.type + (a.locked ? ", locked" : "") + ") = >" +
                                              a.value + "<");
}
