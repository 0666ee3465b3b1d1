#include "ZynNXLinkInstanceNames.h"
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmStructAccess.h"
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const int kNewStyle = 0;
const int kNodeTypeCatProduct = 7;
const int kNodeTypeNXProduct = 21;

// The walk's names by link serial (a serial is never given twice in a process, an address may be). A large
// assembly walks thousands of links: the names lie one after the other in one text, and the table holds only
// where each one lies, where a text block per name would cost several times the names.
class WalkNameTable
{
public:
    // The name kept for the serial, if any.
    std::optional<std::string> Find(uint64_t serial) const
    {
        const auto it = mPlaces.find(serial);
        if (it == mPlaces.end())
            return std::nullopt;
        return mText.substr(it->second.offset, it->second.length);
    }
    // Keeps the name of a serial that has none yet.
    void Add(uint64_t serial, const std::string& name)
    {
        if (mPlaces.try_emplace(serial, Place{mText.size(), name.size()}).second)
            mText += name;
    }
    void Clear()
    {
        std::unordered_map<uint64_t, Place>().swap(mPlaces);
        std::string().swap(mText);
    }

private:
    struct Place
    {
        size_t offset;
        size_t length;
    };
    std::unordered_map<uint64_t, Place> mPlaces;
    std::string mText;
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

void ZynNXLinkInstanceNames::ForgetWalk()
{
    WalkNames().Clear();
}
