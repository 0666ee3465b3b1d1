/*
 * Adds a colour to the text interface, readable as three components or as text.
 */
#pragma once
#include "ZynOption.h"

// A colour option: a colour name or three numbers red, green, blue from 0 to 1.
class ZynOptionC : public ZynOption
{
public:
    ZynOptionC(const std::string& name, const std::string& shortName, const std::string& description,
               bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
               int position);
    ~ZynOptionC() override;
    std::string GetValueHint() override { return ">N/A<"; }
    std::string GetValueString() override;
    bool SetValue(const std::string& text) override;
    // Takes the components as given, without the clamping that numbers in a text get.
    bool SetColour(double red, double green, double blue);
    double GetRed() const { return mRed; }
    double GetGreen() const { return mGreen; }
    double GetBlue() const { return mBlue; }
    bool IsNamed() const { return mNamed; }

private:
    bool SetFromNumbers(const std::string& text);

    double mRed = 1;
    double mGreen = 1;
    double mBlue = 1;
    // True after SetValue matched a colour name; GetValueString then returns the text instead of
    // the components.
    bool mNamed = false;
};
