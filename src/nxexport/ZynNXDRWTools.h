#pragma once
#include <list>
#include <string>

class AsmStruct;
class ZYNNXPart;

// NX drawing parts in the assembly structure: the drawings of the working directory associated to the node
// they document, and the status of their views at the run's check points.
class ZynNXDRWTools
{
public:
    static void AddDrawingsToAsmStruct(AsmStruct* structure);
    // The drawing parts of the working directory, then its TIFF files.
    static std::list<std::string> GetAllDrawingsToScan();
    static void CheckDrwLinkStatus(ZYNNXPart* part, const std::string& label);

    // The ruler printed behind the heading of every list dump.
    static const std::string RULER;

    // Decides the detailed log anew at the next use; used only by tests.
    static void ResetForTests();

private:
    static bool DebugOn();
};
