#pragma once
#include <functional>
#include <string>
#include <vector>

// What the JT tool runners share: the tool's place below the program directory, paths checked as the
// runners store them, and one call of the tool under its own time-out. The call itself can be replaced
// (tests stand in for a tool that fails, hangs or writes nothing without waiting for it).
class ZynJtToolRunner
{
public:
    // The tool's arguments (program first) and the text the log shows; answers the exit code.
    using Call = std::function<int(const std::vector<std::string>& arguments)>;

    ZynJtToolRunner() = delete;

    // The program directory + the path delimiter + the relative path of the option, normalised.
    static std::string ToolPath(const std::string& relPathOption);
    // Normalised (short form by flag); a missing path aborts with the message of the caller's
    // operation, with code 211 for an executable, else the default code. Answers the stored path.
    static std::string CheckedPath(const std::string& operation, const std::string& path, int shortPath,
                                   int abortCode);
    // The output's directory must exist (else abort); an output that exists already is removed.
    static std::string OutputPath(const std::string& operation, const std::string& path, int shortPath);
    // Runs the tool with SubProcessTimeoutInSeconds switched to the value of timeoutOption unless the user
    // gave it, and switched back afterwards. Answers the exit code (103 after the time-out).
    static int RunTimed(const std::vector<std::string>& arguments, const std::string& timeoutOption);
    // Words of an options text, blanks separating.
    static std::vector<std::string> OptionWords(const std::string& options);

    // Replaces the call of the tool; an empty call restores the real one. Used only by tests.
    static void SetCallForTests(Call call);
};
