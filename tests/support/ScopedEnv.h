#pragma once
#include <optional>
#include <string>

// Sets an environment variable, or removes it (std::nullopt), for the life of the object; the old state
// comes back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};
