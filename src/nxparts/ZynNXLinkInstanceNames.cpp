#include "ZynNXLinkInstanceNames.h"
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmStructAccess.h"
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace
{
const int kNewStyle = 0;
const int kNodeTypeCatProduct = 7;
const int kNodeTypeNXProduct = 21;

// The walk's names by link serial (a serial is never given twice in a process, an address may be). A large
// assembly walks thousands of links: the names lie one after the other in one text, and an open hash table
// holds where each one lies, where a table of a block per name would cost several times the names.
class WalkNameTable
{
public:
    // The name kept for the serial, if any.
    std::optional<std::string> Find(uint64_t serial) const
    {
        if (mSlots.empty())
            return std::nullopt;
        const Slot& slot = mSlots[SlotOf(serial)];
        if (!slot.used)
            return std::nullopt;
        return mText.substr(slot.offset, slot.length);
    }
    // Keeps the name of a serial that has none yet.
    void Add(uint64_t serial, const std::string& name)
    {
        if (4 * (mCount + 1) > 3 * mSlots.size())
            Grow();
        Slot& slot = mSlots[SlotOf(serial)];
        slot = Slot{serial, mText.size(), static_cast<uint32_t>(name.size()), true};
        mText += name;
        ++mCount;
    }

private:
    struct Slot
    {
        uint64_t serial = 0;
        size_t offset = 0;
        uint32_t length = 0;
        bool used = false;
    };
    // The slot of the serial, or the free one where it would go.
    size_t SlotOf(uint64_t serial) const
    {
        const size_t mask = mSlots.size() - 1;
        size_t i = static_cast<size_t>((serial * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
        while (mSlots[i].used && mSlots[i].serial != serial)
            i = (i + 1) & mask;
        return i;
    }
    void Grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, 2 * mSlots.size()));
        old.swap(mSlots);
        for (const Slot& slot : old)
            if (slot.used)
                mSlots[SlotOf(slot.serial)] = slot;
    }

    std::vector<Slot> mSlots; // a power of two in size, at most three quarters taken
    std::string mText;
    size_t mCount = 0;
};

WalkNameTable& WalkNames()
{
    static WalkNameTable names;
    return names;
}

const std::string* Held(const AsmLink* link, int target)
{
    const auto& held = link->GetAssembledInstanceNames();
    const auto it = held.find(target);
    return it == held.end() ? nullptr : &it->second;
}
} // namespace

std::string ZynNXLinkInstanceNames::Assemble(AsmLink* link, int target)
{
    if (const std::string* held = Held(link, target))
        return *held;
    AsmNode* child = link->GetChild();
    int product = 0;
    if (AsmStructAccess* structure = AsmStructAccess::Get())
        product =
            structure->NodeIsA(child, kNodeTypeNXProduct) || structure->NodeIsA(child, kNodeTypeCatProduct);
    std::string name, second;
    AsmInstanceNames::AssembleInstanceName(name, product, child, link, second, target);
    return name;
}

std::string ZynNXLinkInstanceNames::AssembleForWalk(AsmLink* link)
{
    if (const std::string* held = Held(link, kNewStyle))
        return *held;
    WalkNameTable& names = WalkNames();
    if (std::optional<std::string> kept = names.Find(link->GetSerial()))
        return std::move(*kept);
    std::string name = Assemble(link, kNewStyle);
    names.Add(link->GetSerial(), name);
    return name;
}

std::string ZynNXLinkInstanceNames::NewStyle(AsmLink* link)
{
    if (const std::string* held = Held(link, kNewStyle))
        return *held;
    if (std::optional<std::string> kept = WalkNames().Find(link->GetSerial()))
        return std::move(*kept);
    return link->GetAssembledInstanceName(0, kNewStyle);
}
