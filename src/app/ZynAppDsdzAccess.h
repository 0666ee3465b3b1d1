#pragma once
#include <iosfwd>

class AsmNode;
class ZynTSLFile;

// The DS/DZ feature assignments at start-up: the manager's hooks for the road and the TSL exporter.
class ZynAppDsdzAccess
{
public:
    static void RegisterAll();

    // The TSL import's reading of the input file's assignments and notes into the structure.
    static void ProcessTslExport(ZynTSLFile* file);
    // The TSL exporter's hook: the items attached to the node, in ascending ordinal order, each tied to the
    // node's version, then the node's note.
    static void WriteNodeDSDZ(AsmNode* node, std::ostream& out);
};
