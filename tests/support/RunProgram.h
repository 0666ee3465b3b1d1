#pragma once
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

struct RunResult
{
    int exitCode = -1;
    std::string output; // standard output and standard error
};

// Runs an executable in directory cwd with the given arguments; the environment is the test's own,
// without cheat sheets, with the given variables added.
RunResult RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                     const std::string& cwd, const std::map<std::string, std::string>& variables = {});

// A program started in the background the way RunProgram starts it, its output going to a file in cwd. It is
// killed (SIGKILL) when the object goes, unless it ended before.
class StartedProgram
{
public:
    StartedProgram(const std::string& executable, const std::vector<std::string>& arguments,
                   const std::string& cwd, const std::map<std::string, std::string>& variables = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Whether it still runs; asks without waiting.
    bool Running();
    // Ends it with SIGKILL and waits for it; nothing when it ended before.
    void Kill();
    // Its exit code once it ended by itself, else -1.
    int ExitCode() const { return mExitCode; }
    // What it wrote so far.
    std::string Output() const;

private:
    std::string mOutputFile;
    pid_t mPid;
    int mExitCode = -1;
};
