#pragma once
#include <cstdint>
#include <string>

class ZynOption;

// An option asked for on every node of a walk: its pointer is kept until the option list is installed again or
// files an option, so the name is looked up once; the value is read from the option on every call, so a change
// counts.
class ZynKeptOption
{
public:
    explicit ZynKeptOption(std::string name);
    // The option, or null when the list has none of that name.
    ZynOption* Get();

private:
    std::string mName;
    ZynOption* mOption = nullptr;
    uint64_t mFoundAt = UINT64_MAX;
};
