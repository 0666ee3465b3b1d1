/*
 * Hands out reusable zeroed arrays from one process-wide pool. Numbered slots live in a map and
 * are reused by later requests, while anonymous buffers pile up in a list until ReleaseAll. The
 * typed getters are views of fixed slot numbers over GetBuffer, so a GetBuffer call with the same
 * number reuses their memory. Nothing here locks.
 */
#include "ZynScratchBuffers.h"
#include <cstring>

ZynScratchBuffers& ZynScratchBuffers::GetInstance()
{
    // Kept to process end on purpose: conversions may run from destructors of static objects.
    static ZynScratchBuffers* instance = []
    {
        auto* pool = new ZynScratchBuffers;
        pool->MakeStartingSlots();
        return pool;
    }();
    return *instance;
}

void ZynScratchBuffers::MakeStartingSlots()
{
    GetBuffer(3, 2048);
    GetBuffer(2, 2048);
    GetBuffer(1, DefaultCharBufferSize());
}

// Pointers handed out earlier, anonymous ones included, are dead after this call.
void ZynScratchBuffers::ResetForTests()
{
    ReleaseAll();
    MakeStartingSlots();
}

// A request for 100 bytes on a slot of 4096 keeps the array and clears all 4096; one for 5000
// replaces it and loses the old contents.
char* ZynScratchBuffers::GetBuffer(int slot, std::size_t bytes)
{
    Slot& entry = mSlots[slot];
    if (!entry.buffer || entry.size < bytes)
    {
        // The old array goes first, so both never exist together; with the size at 0, a failing
        // allocation leaves a consistent empty slot.
        entry.buffer.reset();
        entry.size = 0;
        // Never hand out a null array for a zero-byte request.
        entry.buffer = std::make_unique<char[]>(bytes == 0 ? 1 : bytes);
        entry.size = bytes;
    }
    std::memset(entry.buffer.get(), 0, entry.size);
    return entry.buffer.get();
}

char* ZynScratchBuffers::GetAnonymousBuffer(std::size_t bytes)
{
    mAnonymous.push_back(std::make_unique<char[]>(bytes == 0 ? 1 : bytes));
    return mAnonymous.back().get();
}

void ZynScratchBuffers::Release(int slot)
{
    mSlots.erase(slot);
}

void ZynScratchBuffers::ReleaseAll()
{
    mAnonymous.clear();
    mSlots.clear();
}

std::size_t ZynScratchBuffers::GetSlotSize(int slot) const
{
    auto it = mSlots.find(slot);
    return it == mSlots.end() ? 0 : it->second.size;
}

char* ZynScratchBuffers::GetCharSlot(int slot, std::size_t count)
{
    char* buffer = GetBuffer(slot, count);
    buffer[0] = '\0';
    return buffer;
}

char* ZynScratchBuffers::GetCharBuffer1(std::size_t count)
{
    return GetCharSlot(1, count);
}
char* ZynScratchBuffers::GetCharBuffer2(std::size_t count)
{
    return GetCharSlot(2, count);
}
char* ZynScratchBuffers::GetCharBuffer3(std::size_t count)
{
    return GetCharSlot(3, count);
}
char* ZynScratchBuffers::GetCharBuffer100(std::size_t count)
{
    return GetCharSlot(100, count);
}
char* ZynScratchBuffers::GetCharBuffer101(std::size_t count)
{
    return GetCharSlot(101, count);
}

char16_t* ZynScratchBuffers::GetWideBuffer4(std::size_t count)
{
    auto* buffer = reinterpret_cast<char16_t*>(GetBuffer(4, count * sizeof(char16_t)));
    buffer[0] = 0;
    return buffer;
}

unsigned char* ZynScratchBuffers::GetUTF8Buffer200(std::size_t count)
{
    return reinterpret_cast<unsigned char*>(GetBuffer(200, count));
}

char16_t* ZynScratchBuffers::GetUTF16Buffer201(std::size_t count)
{
    return reinterpret_cast<char16_t*>(GetBuffer(201, count * sizeof(char16_t)));
}

// Slot sizes count bytes, hence the multiplication: 100 characters take 400 bytes.
char32_t* ZynScratchBuffers::GetUTF32Buffer202(std::size_t count)
{
    return reinterpret_cast<char32_t*>(GetBuffer(202, count * sizeof(char32_t)));
}
