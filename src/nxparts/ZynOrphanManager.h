#pragma once
#include <string>

class AsmNode;

// Finds or makes the artificial assembly nodes that collect files belonging to no node of the main
// structure (orphan collector nodes), one per style.
class ZynOrphanManager
{
public:
    static ZynOrphanManager& GetInstance();

    // The main structure's node carrying the marker named style; a new collector when there is none.
    AsmNode* GetCollectorNode(const std::string& style, const std::string& prefix, const std::string& name);

private:
    ZynOrphanManager() = default;
};
