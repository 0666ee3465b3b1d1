/*
 * Collects text into a string the caller owns, up to an optional bound, and makes wide copies as
 * raw arrays.
 */
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cstring>

void ZynStringBuffer::Append(const char* text)
{
    if (mMaxLength == 0)
    {
        mTarget->append(text);
        return;
    }
    if (!mOpen)
        return;
    // Text already in the target counts too: with bound 10 and 8 characters present, two more fit,
    // three bring the marker.
    if (mTarget->size() + std::strlen(text) > mMaxLength)
    {
        mTarget->append(" ...[more]\n");
        mOpen = false;
        return;
    }
    mTarget->append(text);
}

char16_t* NewWideString(const char* text)
{
    const std::u16string wide = ZynStringTools::ToWideString(text);
    // A wide text never has more units than its multibyte form has bytes.
    const std::size_t count = std::strlen(text) + 1;
    // The array starts zeroed and the copy leaves out its last unit, so the result is terminated.
    auto* result = new char16_t[count]();
    std::copy_n(wide.begin(), std::min(wide.size(), count - 1), result);
    return result;
}
