#pragma once
#include <string>

class AsmLink;

// The names the export walk assembles for a link: asked once when it matches or adds the link's component,
// and the new-style name once more by the meta-data step. A link keeps assembled names only where it already
// did; the walk's new-style names wait here, one short record a link, for the meta-data step.
class ZynNXLinkInstanceNames
{
public:
    // The name the link holds for the target, else the one assembled now (not kept on the link).
    static std::string Assemble(AsmLink* link, int target);
    // The new-style name as the walk asks it: as Assemble, and kept here for NewStyle.
    static std::string AssembleForWalk(AsmLink* link);
    // The new-style name: the link's own, else the walk's, else assembled and kept on the link.
    static std::string NewStyle(AsmLink* link);
    // The meta-data step is done with the walk's names: their room goes back.
    static void ForgetWalk();
};
