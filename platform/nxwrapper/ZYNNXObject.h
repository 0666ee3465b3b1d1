#pragma once
#include "ZYNNXTypes.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ZYNNXAttributeTable;
class ZYNNXPart;

// Base of every library-owned object: parts, components, component assemblies and constraints.
// Objects belong to the object manager; the program never deletes them.
class ZYNNXObject
{
public:
    virtual ~ZYNNXObject();
    ZYNNXObject(const ZYNNXObject&) = delete;
    ZYNNXObject& operator=(const ZYNNXObject&) = delete;

    // Identity and names (512-byte buffers; class id text 128 bytes).
    int GetTag() const { return mTag; }
    virtual int GetClassId() const = 0;
    int GetClassIdAsStringC(char* buf) const;
    int GetObjectNameC(char* buf) const;
    int GetShortObjectNameC(char* buf) const;
    int GetVeryShortObjectNameC(char* buf) const;
    virtual int WasRemoved() const;
    virtual int GetPID() const;

    // Markers, session only.
    virtual void SetMarker(int marker);
    virtual int HasMarker(int marker, int filtering) const;

    // Attributes. ReadAttributeC: 1 read, -3 buffer too small (GetAttributeNeededLength gives the length),
    // -1 absent, other negative values failure.
    virtual int HasAttribute(const char* name) const;
    int ReadAttributeC(const char* name, char* buf, int size);
    int GetAttributeNeededLength() const;
    int WriteAttributeC(const char* name, const char* value, const char* category, int onOccurrence,
                        int mode);
    int SetAttributeC(const char* name, const char* value);
    // At most 63 characters into a 64-byte buffer; 1 read, 0 absent.
    int GetAttributeC(const char* name, char* buf);
    int IsAttributeLocked(const char* name) const;
    int SetAttributeLock(const char* name, int mode);
    int DeleteAttribute(const char* name);
    int GetAttributeCount() const;
    int GetMaxAttributeLengths(int& maxName, int& maxValue) const;
    int ListAttributeNamesC(char** names);
    int ListAttributesC(char** names, char** values, char** types, char** categories);

    // Validity kept per check label: 0 better than last time, 1 worse, 2 first call or unchanged.
    int TrackValidity(const char* checkName, int validity);
    void ReportValidityChange(int mode);
    static std::string GetValidityAsString(int validity);
    static int MergeValidities(int a, int b);
    static void SetWarnOnRemovedObject(int on);
    static int AttrLockingIsAllowed();
    void DumpObject(int indent);

    // Library side.
    virtual std::string GetObjectName() const = 0;
    virtual std::string GetShortObjectName() const = 0;
    virtual std::string GetVeryShortObjectName() const = 0;
    void RemoveMarker(int marker);
    const struct ZYNNXAttribute* FindAttribute(const char* name) const;
    bool CarriesMarker(int marker) const;
    // The part whose file holds this object's persistent data, null when none.
    virtual ZYNNXPart* GetStoringPart() const { return nullptr; }
    static const char* ClassIdText(int classId);

protected:
    ZYNNXObject();
    virtual const ZYNNXAttributeTable* AttributesForRead() const { return nullptr; }
    virtual ZYNNXAttributeTable* AttributesForWrite(bool /*onOccurrence*/) { return nullptr; }
    // Logs an operation on an object the program asked to track.
    void Track(const std::string& operation) const;
    // Marks the storing part modified after an attribute change (marker 18).
    void AttributesChanged();

private:
    int Guard(const char* operation) const;

    // What few objects carry: a validity history (most components and occurrences never meet a check) or
    // markers outside the bits. One pointer in every object, a block only in those that carry any.
    // An object meets one or two checks, nearly never more: the first two labels lie in the block, further
    // ones and the other markers in an overflow kept aside by the block's address.
    struct RareState
    {
        using Entry = std::pair<std::string, int>;
        static constexpr uint32_t kInline = 2;
        struct Overflow
        {
            std::vector<Entry> validity; // the labels after the inline ones
            std::vector<int> otherMarkers;
        };

        RareState() = default;
        RareState(const RareState&) = delete;
        RareState& operator=(const RareState&) = delete;
        ~RareState();

        Entry inlineValidity[kInline];
        uint32_t lastValidity = 0; // the place of the label of the last check
        int8_t lastChange = 2;
        uint8_t inlineCount = 0;
        bool spilled = false; // an overflow is kept for this block

        uint32_t ValidityCount() const
        {
            return inlineCount + (spilled ? static_cast<uint32_t>(Overflowed()->validity.size()) : 0);
        }
        Entry& ValidityAt(uint32_t place)
        {
            return place < kInline ? inlineValidity[place] : Overflowed()->validity[place - kInline];
        }
        const Entry& ValidityAt(uint32_t place) const
        {
            return place < kInline ? inlineValidity[place] : Overflowed()->validity[place - kInline];
        }
        void AddValidity(Entry entry)
        {
            if (inlineCount < kInline)
                inlineValidity[inlineCount++] = entry;
            else
                Spill().validity.push_back(entry);
        }
        const std::vector<int>* OtherMarkers() const { return spilled ? &Overflowed()->otherMarkers : nullptr; }
        // The overflow of this block, null when it has none.
        Overflow* Overflowed() const;
        Overflow& Spill();

    private:
        static std::unordered_map<const RareState*, Overflow>& Overflows();
    };
    RareState& Rare();
    const RareState* Validity() const { return mRare && mRare->ValidityCount() ? mRare.get() : nullptr; }

    // The markers the library knows are small numbers: each is a bit. Any other number (never seen in a
    // run) goes to a list of its own.
    static constexpr int kMarkerBits = 64;
    static bool IsBitMarker(int marker) { return marker > 0 && marker < kMarkerBits; }

    int mTag;
    int mNeededLength = 0;
    uint64_t mMarkerBits = 0;
    std::unique_ptr<RareState> mRare;
};
