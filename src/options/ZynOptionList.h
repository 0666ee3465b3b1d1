#pragma once
#include "ZynOption.h"
#include <string>

// What the program asks of the process-wide option list.
class ZynOptionListItf
{
public:
    virtual ~ZynOptionListItf();
    // The option filed under name, retrying with "RoxLumen" in front; null when there is none.
    virtual ZynOption* GetOption(const std::string& name) = 0;
};

// Access to the process-wide option list that the entry function installs.
class ZynOptionList
{
public:
    // The installed list; fails an assertion when none is installed.
    static ZynOptionListItf* Get();
    // The installed list, or null.
    static ZynOptionListItf* GetIfInstalled() { return smpOptionList; }
    static void Set(ZynOptionListItf* list) { smpOptionList = list; }

private:
    static ZynOptionListItf* smpOptionList;
};
