#pragma once
#include <map>
#include <string>

// Process-wide state of the master-data helpers, shared by their source units.
namespace ZynMDUtilsState
{
struct State
{
    bool logDecided = false;
    bool detailedLog = false;
    std::string separator = ":";
    std::map<std::string, std::string> optionNames;
    std::map<std::string, std::string> genericDefaults;
};
State& Get();
} // namespace ZynMDUtilsState
