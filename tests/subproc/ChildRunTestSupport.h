#pragma once
#include <fstream>
#include <string>

// The state letter of a process in /proc, ' ' when there is no such process. A zombie ('Z') has ended.
inline char ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? ' ' : text[close + 2];
}

inline bool ProcessHasEnded(const std::string& pid)
{
    const char state = ProcessState(pid);
    return state == ' ' || state == 'Z';
}
