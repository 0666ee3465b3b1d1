#include "ZYNNXEquiManager.h"
#include "ZYNNXJournal.h"
#include <bit>
#include <cstdint>
#include <utility>

ZYNNXEquiManager& ZYNNXEquiManager::GetInstance()
{
    static ZYNNXEquiManager instance;
    return instance;
}

void ZYNNXEquiManager::Clear()
{
    ZYNNXJournal journal("ZYNNXEquiManager::Clear");
    journal.Args();
    Forget();
}

void ZYNNXEquiManager::Forget()
{
    mSlots = {};
    mCount = 0;
}

// The slot that holds the component, or the free slot where it belongs. Addresses are aligned and close
// together: a multiplicative hash spreads them, its top bits choose the slot.
size_t ZYNNXEquiManager::PlaceOf(const ZYNNXComponent* component) const
{
    const size_t mask = mSlots.size() - 1;
    const int shift = 64 - std::countr_zero(mSlots.size());
    const uint64_t spread =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(component)) * 0x9E3779B97F4A7C15ULL;
    size_t place = static_cast<size_t>(spread >> shift) & mask;
    while (mSlots[place].component && mSlots[place].component != component)
        place = (place + 1) & mask;
    return place;
}

bool ZYNNXEquiManager::Find(const ZYNNXComponent* component, ZYNNXComponent*& equivalent) const
{
    if (mCount == 0)
        return false;
    const Slot& slot = mSlots[PlaceOf(component)];
    if (!slot.component)
        return false;
    equivalent = slot.equivalent;
    return true;
}

void ZYNNXEquiManager::Remember(const ZYNNXComponent* component, ZYNNXComponent* equivalent)
{
    // At most seven slots in eight in use, so that a search ends soon at a free one.
    if ((mCount + 1) * 8 > mSlots.size() * 7)
        Grow();
    Slot& slot = mSlots[PlaceOf(component)];
    if (!slot.component)
    {
        slot.component = component;
        ++mCount;
    }
    slot.equivalent = equivalent;
}

void ZYNNXEquiManager::Grow()
{
    std::vector<Slot> old = std::exchange(mSlots, std::vector<Slot>(mSlots.empty() ? 64 : mSlots.size() * 2));
    for (const Slot& slot : old)
        if (slot.component)
            mSlots[PlaceOf(slot.component)] = slot;
}
