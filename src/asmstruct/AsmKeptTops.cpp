/*
 * One static note serves all structures: Keep overwrites it with the tops and the state they
 * depend on, and Kept returns them only while that state still matches.
 */
#include "AsmKeptTops.h"
#include "AsmNode.h"
#include "AsmStruct.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

AsmKeptTops::Note AsmKeptTops::smNote;

bool AsmKeptTops::DrawingsAreRoots()
{
    const int mode = gRoxLumen.GetCustMode();
    return mode == 6 || mode == 8;
}

void AsmKeptTops::Add(Tops& tops, AsmNode* node, bool drawingsAreRoots)
{
    if (node->GetNumFatherLinks() != 0)
        return;
    // Counted before the name test, so a drawing can raise fatherless without becoming a root.
    ++tops.fatherless;
    if (drawingsAreRoots || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false))
        tops.roots.push_back(node);
}

void AsmKeptTops::Keep(const AsmStruct& structure, const Tops& tops)
{
    smNote = {&structure,
              DrawingsAreRoots(),
              AsmNode::GetRootingEdits(),
              structure.GetDepartures(),
              structure.GetNodes().size(),
              tops};
}

std::optional<AsmKeptTops::Tops> AsmKeptTops::Kept(const AsmStruct& structure)
{
    const Note& note = smNote;
    // One node leaving and another entering keeps the size equal; the departures tell that apart.
    if (note.structure != &structure || note.drawingsAreRoots != DrawingsAreRoots() ||
        note.rootingEdits != AsmNode::GetRootingEdits() || note.departures != structure.GetDepartures() ||
        note.listed != structure.GetNodes().size())
        return std::nullopt;
    return note.tops;
}

void AsmKeptTops::Forget()
{
    // The null structure equals no address, so Kept then returns none.
    smNote = Note();
}
