/*
 * Numbers comparators as they are created and turns operator codes into the text used in dumps.
 * The counter is raised before it is read, so the first serial is 1.
 */
#include "ZynComparator.h"
#include "ZynRoxLumen.h"

namespace
{
uint64_t gNextComparatorSerial = 0;
}

ZynComparator::ZynComparator() : mSerial(++gNextComparatorSerial) {}

// Bodies of the pure operations: no concrete comparator calls them.
bool ZynComparator::IsFullMatch(ZynComparable*)
{
    gRoxLumen.Abort(
        ZynRoxLumen::InternalErrorText("ZynComparator::IsFullMatch", __LINE__, __FILE__, "I am abstract"));
    return false;
}

std::string ZynComparator::Dump(int, int)
{
    gRoxLumen.Abort(
        ZynRoxLumen::InternalErrorText("ZynComparator::Dump", __LINE__, __FILE__, "I am abstract"));
    return "";
}

std::string ZynComparator::OperatorToString(int code)
{
    switch (code)
    {
    case -1:
        return "<UNDEFINED>";
    case 1:
        return "<AND>";
    case 2:
        return "<OR>";
    // Other codes, such as 0 or 3, differ from -1 only by the lower-case text.
    default:
        return "<undefined>";
    }
}
