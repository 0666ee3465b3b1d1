/*
 * Remembers a variable's value or its absence, changes it, and restores that state at the end;
 * nested objects for one variable must end in reverse order.
 */
#include "ScopedEnv.h"
#include <cstdlib>
#include <utility>

namespace
{
void Apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
} // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : mName(std::move(name))
{
    if (const char* old = std::getenv(mName.c_str()))
        mOld = old;
    Apply(mName, value);
}

ScopedEnv::~ScopedEnv()
{
    Apply(mName, mOld);
}
