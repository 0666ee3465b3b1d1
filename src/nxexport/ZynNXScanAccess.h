#pragma once
#include <memory>
#include <string>

class AsmStruct;

// The NX scanner as the NX importer uses it. The scanner lives above the importer; it registers its maker
// at start-up.
class ZynNXScanAccess
{
public:
    class Scanner
    {
    public:
        virtual ~Scanner() = default;
        // Builds the structure from a part file or a directory of part files.
        virtual void CreateAsmStruct(const std::string& path, AsmStruct& structure, int doDrawings,
                                     int doDesignTables, int doKinematics, int doMasterData,
                                     int doDisallowedCheck) = 0;
    };
    using Maker = std::unique_ptr<Scanner> (*)();

    // Null takes the registration back.
    static void Register(Maker maker);
    // A new scanner; null while none is registered.
    static std::unique_ptr<Scanner> Make();

    // Ends the run: a step of the reverse road that has work to do has no implementation in this build.
    static void NotAvailable(const std::string& what);
};
