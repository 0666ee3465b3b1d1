#pragma once
#include <cstddef>
#include <memory_resource>

// Slots of one size for records a reader makes by the hundred thousand: taken from a pool, reused when
// freed, and the pool's memory given back when the last record is gone, so that a later document starts
// afresh.
class ZynXMLSlotPool
{
public:
    explicit ZynXMLSlotPool(size_t slotSize) : mSlotSize(slotSize) {}
    ZynXMLSlotPool(const ZynXMLSlotPool&) = delete;
    ZynXMLSlotPool& operator=(const ZynXMLSlotPool&) = delete;

    // A slot of the pool's size, aligned for any object.
    void* Allocate();
    // A slot this pool gave; null is ignored.
    void Free(void* slot);
    size_t GetLiveSlots() const { return mLive; }

private:
    std::pmr::synchronized_pool_resource mPool;
    size_t mLive = 0;
    size_t mSlotSize;
};
