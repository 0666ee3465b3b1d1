/*
 * Declares the string option, which also serves as the base of the semicolon list option.
 */
#pragma once
#include "ZynOption.h"

// A string option.
class ZynOptionS : public ZynOption
{
public:
    ZynOptionS(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
               int position);
    ~ZynOptionS() override;
    void Print() override;
    std::string GetValueHint() override { return ">Any string<"; }
    bool SetValue(const std::string& text) override;
    // Returns a copy, so changing the result does not touch the option.
    virtual std::string GetValue() { return mValueText; }

protected:
    // For derived classes that need a kind of their own; ZynOptionMS passes KIND_MS here, while
    // the public constructor passes KIND_S.
    ZynOptionS(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
               int position, int kind);
};
