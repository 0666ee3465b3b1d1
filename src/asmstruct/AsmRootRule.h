#pragma once
// The rule by which a node of the list is one of the structure's roots, for the passes that find the roots on
// a walk of their own and keep them (AsmStruct::KeepRoots), as a sweep of the list would find them.
#include "AsmNode.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"

namespace asmroots
{
// Drawings stand at the top of a structure without being its roots, except in the drawing modes.
inline bool DrawingsAreRoots()
{
    const int mode = gRoxLumen.GetCustMode();
    return mode == 6 || mode == 8;
}

// A node without a father is a root, a drawing by its name only in the drawing modes. The name is read only
// for a node without a father.
inline bool IsRoot(const AsmNode* node, bool drawingsAreRoots)
{
    return node->GetNumFatherLinks() == 0 &&
           (drawingsAreRoots || !ZynStringTools::EndsWith(node->ExternalName(), "CATDrawing", false));
}
} // namespace asmroots
