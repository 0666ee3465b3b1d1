#pragma once
#include <string>

class ZynSpecExport;

// The subordinate export module: the outer format (PLMXML, STEP-AP214) of an output whose geometry goes to a
// second format. The export factory owns the module; this keeps only the run's pointer to it.
// Sets the pointer to the factory's module of the format; raises ZynError (after the log block) when none.
void ZynSelectSubordinateExport(const std::string& formatName);
// The selected module, null when the run has no outer format.
ZynSpecExport* ZynGetSubordinateExport();
// Finishes the outer output after the main processing: PLMXML opens (writes) its file, STEP writes the output
// models; nothing for other modules or without one.
void ZynFinishSubordinateExport();
// Forgets the selected module, as a new process starts without one; used only by tests.
void ZynForgetSubordinateExportForTests();

// Serves the engine's subordinate-export operations with the functions above.
class ZynSubordinateExport
{
public:
    static void Register();
};
