#pragma once
#include <cstdio>
#include "ZYNNXPartData.h"
#include <string>
#include <string_view>
#include <vector>

// Reads and writes part files: an XML document of our own (see README.md).
class ZYNNXPartFile
{
public:
    static constexpr int FORMAT_VERSION = 1;

    enum Status
    {
        OK,
        MISSING,         // no such file
        UNREADABLE,      // exists but cannot be read
        NOT_A_PART_FILE, // not XML, or another root element
        CORRUPT          // a part file that cannot be read to its end
    };

    struct Result
    {
        Status status = OK;
        int line = 0;        // where reading stopped, 0 when not known
        std::string message; // what is wrong
    };

    // What tells one state of a file from another: device, inode, size, modification and change times.
    struct Stamp
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long modifiedSec = 0;
        long long modifiedNsec = 0;
        long long changedSec = 0;
        long long changedNsec = 0;
        bool operator==(const Stamp&) const = default;
    };
    // False when the file cannot be asked.
    static bool StampOf(const std::string& path, Stamp& stamp);

    static Result Read(const std::string& path, ZYNNXPartData& data);
    // Also the stamp of the file that was read (set when the file could be opened).
    static Result Read(const std::string& path, ZYNNXPartData& data, Stamp* stamp);
    // The same from a file already open for reading (from its current place), which is left open.
    static Result Read(std::FILE* file, ZYNNXPartData& data, Stamp* stamp);
    static Result Parse(std::string_view text, ZYNNXPartData& data);

    // The document text. Components and constraints are taken from the lists when given, else from data.
    static std::string Format(const ZYNNXPartData& data,
                              const std::vector<const ZYNNXComponentData*>* components = nullptr,
                              const std::vector<const ZYNNXConstraintData*>* constraints = nullptr);
    // Writes text to a temporary file in the same directory and renames it over path. The modification
    // time ends up later (to the second) than that of the file it replaces.
    static bool Write(const std::string& path, const std::string& text, std::string& error);

    // The temporary file a save of path writes first: ".<name>.tmp<pid>" beside it.
    static std::string TempPathOf(const std::string& path);
    // Removes the temporary files of part, simulation and JT file saves in the directory whose process is
    // gone (a save that was killed); the number removed. Saves of running processes and other files stay.
    static int RemoveStaleTemps(const std::string& directory);
    // The same at the first open or save in a directory of this process.
    static void RemoveStaleTempsOnce(const std::string& directory);
};
