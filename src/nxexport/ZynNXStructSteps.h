#pragma once
#include <map>
#include <string>

class AsmStruct;

// Structure passes that the NX scanner and the NX importer run on the main structure, reached through
// hooks so that the scanner does not depend on the order in which the passes are built. Each hook left
// unregistered ends the run with "... is not available in this build" when it has work to do, and does
// nothing otherwise.
class ZynNXStructSteps
{
public:
    struct Steps
    {
        void (*markOrigRoots)() = nullptr;
        void (*createArtificialRoot)() = nullptr;
        void (*deleteArtificialRoot)() = nullptr;
        void (*createOrphansAsm)(std::map<std::string, std::string>& geometry,
                                 std::map<std::string, std::string>& drawings) = nullptr;
        // The importer's preparation: component layer, instance counters, post-processing.
        void (*prepareImported)(AsmStruct& structure) = nullptr;
    };

    static void Register(const Steps& steps);
    static void ResetForTests();

    static void MarkOrigRoots();
    static void CreateArtificialRoot();
    static int HasArtificialRoot();
    static void DeleteArtificialRoot();
    static void CreateOrphansAsm(std::map<std::string, std::string>& geometry,
                                 std::map<std::string, std::string>& drawings);
    static void PrepareImported(AsmStruct& structure);

    // Ends the run: what is named has no implementation in this build.
    static void NotAvailable(const std::string& what);
};
