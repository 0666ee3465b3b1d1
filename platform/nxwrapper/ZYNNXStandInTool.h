#pragma once
#include <functional>
#include <string>

class ZYNNXJtFile;

// What the stand-ins of the outside programs (platform/tools) share: exit codes, the control that makes
// a program misbehave, and reading and writing their files.
class ZYNNXStandInTool
{
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1;
    static constexpr int EXIT_USAGE = 2;
    static constexpr int EXIT_REFUSED = 3; // a list line names a file the program must not touch

    enum Mode
    {
        NORMAL,
        FAIL,     // exit 1 without touching anything
        HANG,     // wait until killed
        NO_OUTPUT // exit 0 without writing anything
    };

    // The mode asked for by ZYNNX_STANDIN_<PROGRAM> (the program name upper-cased): "fail", "hang" or
    // "nooutput".
    static Mode ModeOf(const std::string& program);

    // For the mode: the exit code the program ends with now, or -1 to go on. Never returns for HANG.
    static int Misbehave(const std::string& program);

    // Writes "usage: " + usage to standard error; the exit code 2.
    static int Usage(const std::string& usage);
    // Writes program + ": " + message to standard error; the exit code given.
    static int Fail(const std::string& program, const std::string& message, int code = EXIT_FAILED);

    // Reads the JT file in, lets change work on it and writes the result to out; the exit code.
    static int RewriteJt(const std::string& program, const std::string& in, const std::string& out,
                         const std::function<void(ZYNNXJtFile&)>& change);

    static bool ReadFile(const std::string& path, std::string& text, std::string& error);
    // Writes a temporary file beside path and renames it over path.
    static bool WriteFile(const std::string& path, const std::string& text, std::string& error);
};
