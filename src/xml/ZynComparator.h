#pragma once
#include <cstdint>
#include <string>

class ZynComparable;

// A condition on one comparable object. Concrete comparators apply the NOT flag to their own result.
class ZynComparator
{
public:
    ZynComparator();
    virtual ~ZynComparator() = default;
    ZynComparator(const ZynComparator&) = delete;
    ZynComparator& operator=(const ZynComparator&) = delete;

    // True when the object fulfils the condition, NOT flag applied.
    virtual bool IsFullMatch(ZynComparable* object) = 0;
    // One-line flag set: the comparator as one line, nothing logged. Not set: INFO lines, "" returned.
    virtual std::string Dump(int indent, int oneLine) = 0;
    // Sets the NOT flag; a second call changes nothing.
    virtual void Negate() { mNot = true; }

    bool IsNegated() const { return mNot; }
    // Creation order of the comparator in this process; lists visit their comparators by it.
    uint64_t GetSerial() const { return mSerial; }

    // -1 "<UNDEFINED>", 1 "<AND>", 2 "<OR>", anything else "<undefined>".
    static std::string OperatorToString(int code);

protected:
    bool mNot = false;

private:
    uint64_t mSerial;
};
