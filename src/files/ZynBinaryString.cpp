/*
 * Holds a private copy of a byte block. Both copying operations and the filling constructor go
 * through Set, which keeps array and length in step: length 0 always means no array.
 */
#include "ZynBinaryString.h"
#include "ZynRoxLumen.h"
#include <cstring>
#include <new>

ZynBinaryString::ZynBinaryString(const unsigned char* bytes, uint32_t length)
{
    Set(bytes, length);
}

ZynBinaryString::ZynBinaryString(const ZynBinaryString& other)
{
    Set(other.mBytes.get(), other.mLength);
}

ZynBinaryString& ZynBinaryString::operator=(const ZynBinaryString& other)
{
    // Set frees the old array before it copies, so self-assignment would read freed memory. For
    // the same reason Set must not be given a pointer into its own data.
    if (this != &other)
        Set(other.mBytes.get(), other.mLength);
    return *this;
}

void ZynBinaryString::Set(const unsigned char* bytes, uint32_t length)
{
    mBytes.reset();
    mLength = 0;
    if (!bytes || length == 0)
        return;
    unsigned char* copy = new (std::nothrow) unsigned char[length];
    if (!copy)
    {
        // A failed allocation is reported, and the object stays empty.
        gRoxLumen.Message("ZynBinaryString: cannot alloc arry of size >" + std::to_string(length) + "<");
        return;
    }
    std::memcpy(copy, bytes, length);
    mBytes.reset(copy);
    mLength = length;
}

bool ZynBinaryString::operator==(const ZynBinaryString& other) const
{
    // Two empty objects are equal without memcmp, as their pointers are null.
    return mLength == other.mLength &&
           (mLength == 0 || std::memcmp(mBytes.get(), other.mBytes.get(), mLength) == 0);
}
