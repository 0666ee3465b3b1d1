#pragma once

#include <cstddef>

// The loader and the start-up read much of the program and its libraries once: relocation tables, the
// libraries' set-up code, static tables. Those pages stay mapped, but need not stay resident: a run then
// keeps only what it touches after the start. The same holds for the code of a finished stretch of the road
// (src/app/ZynAppNXExportAccess.cpp).
class ZynAppStartPages
{
public:
    // Gives back the resident pages of every loaded object's read-only segments (code, constants, the
    // relocation tables), never the ones made read-only after relocation nor the code of an object the loader
    // relocated in place; a page touched again is read anew from its file. Nothing is given back under a
    // debugger, whose breakpoints live in the code's pages.
    // Returns the bytes given back.
    static size_t Release();

    // The same for the program's own segments only, where a road's finished stretch leaves most of its
    // code: every segment given back costs a flush of the processor's address cache, dear on a virtual
    // machine.
    static size_t ReleaseProgram();
};
