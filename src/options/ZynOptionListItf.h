#pragma once
#include "ZynOption.h"
#include <string>

// What the program asks of the process-wide option list.
class ZynOptionListItf
{
public:
    virtual ~ZynOptionListItf();
    // The option filed under name, retrying with "RoxLumen" in front; null (after a warning) when there is
    // none.
    virtual ZynOption* GetOption(const std::string& name) = 0;
    // True when exactly this name is filed; no prefix rule, no message.
    virtual bool HasOption(const std::string& name) = 0;
    // Files option under name; the list owns it from now on.
    virtual void InsertOption(const std::string& name, ZynOption* option) = 0;
    // One iteration in ascending name order; null at the end.
    virtual ZynOption* GetFirstOption() = 0;
    virtual ZynOption* GetNextOption() = 0;
    // Switches the named option for the rest of the run; false when there is none.
    virtual bool SwitchOption(const std::string& name, const std::string& value) = 0;
    // Switches every string option whose value contains search, replacing it by replacement.
    virtual void ReplaceOptionValues(const std::string& search, const std::string& replacement) = 0;
};
