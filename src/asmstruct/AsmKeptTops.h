#pragma once
// The top of the node list as the last walk over it found it: the roots (as AsmStruct::GetRootNodes lists
// them) and the number of nodes without a father, drawings among them. A pass that walks every node after its
// last edit notes them; a later question for them takes the note while no node entered or left the list, no
// node's father links or keys changed (AsmNode::GetRootingEdits) and the root rule is the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class AsmNode;
class AsmStruct;

class AsmKeptTops
{
public:
    struct Tops
    {
        std::vector<AsmNode*> roots;
        int fatherless = 0;
    };

    // Drawings stand at the top of a structure without being its roots, except in the drawing modes.
    static bool DrawingsAreRoots();
    // Counts the node when it has no father and lists it among the roots when it is one; its name is read
    // only then.
    static void Add(Tops& tops, AsmNode* node, bool drawingsAreRoots);
    // Notes the tops of the structure as they stand now.
    static void Keep(const AsmStruct& structure, const Tops& tops);
    // The noted tops of the structure, or none when anything they depend on changed since.
    static std::optional<Tops> Kept(const AsmStruct& structure);
    // Forgets the note.
    static void Forget();

private:
    struct Note
    {
        const AsmStruct* structure = nullptr;
        bool drawingsAreRoots = false;
        uint64_t rootingEdits = 0;
        uint64_t departures = 0;
        size_t listed = 0;
        Tops tops;
    };
    static Note smNote;
};
