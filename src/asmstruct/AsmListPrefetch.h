#pragma once
// Hints for the passes that read every node of the list in turn: in a large structure the nodes and their
// names lie far apart, and a read asked for some places ahead overlaps with the work on the nodes before it
// instead of queueing behind it. The hints change nothing the passes read.
#include "AsmNode.h"
#include <cstddef>
#include <vector>

namespace asmprefetch
{
// The node some places ahead first (its kind, flags, link lists and name records), then the texts of its
// id and product identifier once its records are at hand.
inline void NodesAhead(const std::vector<AsmNode*>& nodes, size_t at)
{
    constexpr size_t kNode = 8;
    constexpr size_t kTexts = 4;
    if (at + kNode < nodes.size())
        if (const AsmNode* node = nodes[at + kNode])
        {
            node->PrefetchLinkLists();
            node->PrefetchKindAndFlags();
            __builtin_prefetch(&node->Id());
            __builtin_prefetch(&node->ProductIdentifier());
        }
    if (at + kTexts < nodes.size())
        if (const AsmNode* node = nodes[at + kTexts])
        {
            __builtin_prefetch(node->Id().data());
            __builtin_prefetch(node->ProductIdentifier().data());
        }
}
} // namespace asmprefetch
