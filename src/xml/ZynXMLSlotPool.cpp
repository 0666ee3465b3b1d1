#include "ZynXMLSlotPool.h"
#include <algorithm>
#include <new>

ZynXMLSlotPool::ZynXMLSlotPool(size_t slotSize)
    : mSlotSize((std::max(slotSize, sizeof(FreeSlot)) + alignof(std::max_align_t) - 1) /
                alignof(std::max_align_t) * alignof(std::max_align_t))
{
}

void* ZynXMLSlotPool::Allocate()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    ++mLive;
    if (FreeSlot* slot = mFree)
    {
        mFree = slot->next;
        return slot;
    }
    return mArena.Allocate(mSlotSize, alignof(std::max_align_t));
}

void ZynXMLSlotPool::Free(void* slot)
{
    if (!slot)
        return;
    const std::lock_guard<std::mutex> lock(mMutex);
    if (--mLive == 0)
    {
        mFree = nullptr;
        mArena.Release();
        return;
    }
    mFree = new (slot) FreeSlot{mFree};
}
