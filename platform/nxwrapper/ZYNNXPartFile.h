#pragma once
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

    static Result Read(const std::string& path, ZYNNXPartData& data);
    static Result Parse(std::string_view text, ZYNNXPartData& data);

    // The document text. Components and constraints are taken from the lists when given, else from data.
    static std::string Format(const ZYNNXPartData& data,
                              const std::vector<const ZYNNXComponentData*>* components = nullptr,
                              const std::vector<const ZYNNXConstraintData*>* constraints = nullptr);
    // Writes text to a temporary file in the same directory and renames it over path. The modification
    // time ends up later (to the second) than that of the file it replaces.
    static bool Write(const std::string& path, const std::string& text, std::string& error);
};
