#pragma once
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// The state letter of a process in /proc, ' ' when there is no such process. A zombie ('Z') has ended.
inline char ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? ' ' : text[close + 2];
}

// A process sent SIGKILL is gone a moment later, not at once: the answer waits up to five seconds for it.
inline bool ProcessHasEnded(const std::string& pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        const char state = ProcessState(pid);
        if (state == ' ' || state == 'Z')
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
