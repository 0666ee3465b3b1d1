#pragma once
#include "ZynOption.h"
#include <cstdint>

// An integer option.
class ZynOptionI : public ZynOption
{
public:
    ZynOptionI(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, int32_t defaultValue, int group, int position);
    ~ZynOptionI() override;
    std::string GetValueHint() override { return ">Any integer<"; }
    // Refuses a text that is not a whole 32-bit integer (blanks around it are allowed).
    bool SetValue(const std::string& text) override;
    int32_t GetValue() const { return mValue; }

private:
    int32_t mValue;
};
