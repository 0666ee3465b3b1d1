/*
 * Copies all entries of the process environment as texts, and tests whether one variable exists,
 * even with an empty value.
 */
#include "ZynSystemTools.h"
#include <cstdlib>

extern char** environ;

std::vector<std::string> ZynSystemTools::GetEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

bool ZynSystemTools::HasEnvVar(const std::string& name)
{
    return std::getenv(name.c_str()) != nullptr;
}
