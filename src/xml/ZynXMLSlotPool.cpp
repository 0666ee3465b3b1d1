/*
 * Counts the slots handed out in mLive; the Free that brings it to zero releases the pool.
 */
#include "ZynXMLSlotPool.h"

void* ZynXMLSlotPool::Allocate()
{
    void* slot = mPool.allocate(mSlotSize, alignof(std::max_align_t));
    ++mLive;
    return slot;
}

void ZynXMLSlotPool::Free(void* slot)
{
    if (!slot)
        return;
    mPool.deallocate(slot, mSlotSize, alignof(std::max_align_t));
    if (--mLive == 0)
        mPool.release();
}
