#pragma once
#include "ZynOption.h"

// A real-number option.
class ZynOptionR : public ZynOption
{
public:
    ZynOptionR(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, double defaultValue, int group, int position);
    ~ZynOptionR() override;
    std::string GetValueHint() override { return ">Any C-interpretable real number in correct locale<"; }
    bool SetValue(const std::string& text) override;
    double GetValue() const { return mValue; }

    // Reads the number at the start of text as "%lf" does (leading white space skipped); false when
    // the text holds no number there. A text of white space only gives false and sets blankOnly.
    static bool ReadLeadingNumber(const std::string& text, double& value, bool* blankOnly = nullptr);

private:
    double mValue;
};
