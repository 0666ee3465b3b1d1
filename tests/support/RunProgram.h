#pragma once
#include <map>
#include <string>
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
