#include "ZynNXLinkInstanceNames.h"
#include "AsmInstanceNames.h"
#include "AsmLink.h"
#include "AsmStructAccess.h"
#include <cstdint>
#include <unordered_map>

namespace
{
const int kNewStyle = 0;
const int kNodeTypeCatProduct = 7;
const int kNodeTypeNXProduct = 21;

// By link serial: a serial is never given twice in a process, an address may be.
std::unordered_map<uint64_t, std::string>& WalkNames()
{
    static std::unordered_map<uint64_t, std::string> names;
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
    auto& names = WalkNames();
    if (const auto it = names.find(link->GetSerial()); it != names.end())
        return it->second;
    std::string name = Assemble(link, kNewStyle);
    names.emplace(link->GetSerial(), name);
    return name;
}

std::string ZynNXLinkInstanceNames::NewStyle(AsmLink* link)
{
    if (const std::string* held = Held(link, kNewStyle))
        return *held;
    const auto& names = WalkNames();
    if (const auto it = names.find(link->GetSerial()); it != names.end())
        return it->second;
    return link->GetAssembledInstanceName(0, kNewStyle);
}
