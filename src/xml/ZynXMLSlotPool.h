#pragma once
#include "ZynXMLArena.h"
#include <cstddef>
#include <mutex>

// Slots of one size for records a reader makes by the hundred thousand: taken from an arena, reused when
// freed, and the arena given back when the last record is gone, so that a later document starts afresh.
class ZynXMLSlotPool
{
public:
    explicit ZynXMLSlotPool(size_t slotSize);
    ZynXMLSlotPool(const ZynXMLSlotPool&) = delete;
    ZynXMLSlotPool& operator=(const ZynXMLSlotPool&) = delete;

    // A slot of the pool's size, aligned for any object.
    void* Allocate();
    // A slot this pool gave; null is ignored.
    void Free(void* slot);
    size_t GetLiveSlots() const { return mLive; }

private:
    struct FreeSlot
    {
        FreeSlot* next;
    };
    std::mutex mMutex;
    ZynXMLArena mArena;
    FreeSlot* mFree = nullptr;
    size_t mLive = 0;
    size_t mSlotSize;
};
