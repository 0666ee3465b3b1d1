#pragma once
#include <regex>
#include <string>
#include <vector>

// The figures the progress display showed in a run's output, in order (the measured-task manager's switch
// shows every figure written to the progress file).
inline std::vector<int> ShownProgress(const std::string& output)
{
    std::vector<int> figures;
    const std::regex shown(R"(@@ INFO    : +(\d+)% Remaining:)");
    for (std::sregex_iterator it(output.begin(), output.end(), shown), end; it != end; ++it)
        figures.push_back(std::stoi((*it)[1]));
    return figures;
}
