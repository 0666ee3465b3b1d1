/*
 * Holds a material as a plain value record of a name, a colour, two texts and some flags, which a
 * model copies through Clone instead of sharing the caller's object.
 */
#pragma once
#include "ZynSpecExport.h"
#include <string>

// A material and styling record that a model can keep under an integer tag for the exporters' styling.
class ZynMaterialInfo
{
public:
    ZynMaterialInfo(const std::string& name, const COLOR& color);
    ZynMaterialInfo(const ZynMaterialInfo&) = default;
    ZynMaterialInfo& operator=(const ZynMaterialInfo&) = default;
    ~ZynMaterialInfo() = default;

    ZynMaterialInfo* Clone() const;
    COLOR GetColor() const { return mColor; }
    // Leaves mColorSet as it is, so IsColorSet can still answer false afterwards; AssignColor
    // changes both.
    void SetColor(const COLOR& color) { mColor = color; }
    // Sets the colour and marks it as set.
    void AssignColor(const COLOR& color);
    void SetName(const std::string& name) { mName = name; }
    std::string GetName() const { return mName; }
    void SetFirstText(const std::string& text) { mFirstText = text; }
    std::string GetFirstText() const { return mFirstText; }
    void SetSecondText(const std::string& text) { mSecondText = text; }
    std::string GetSecondText() const { return mSecondText; }
    int GetTag() const { return mTag; }
    bool IsColorSet() const { return mColorSet; }
    bool IsReadOnly() const { return mReadOnly; }
    bool HasStyling() const { return mStyling; }
    bool IsValid() const { return mValid; }
    // No method here sets the flag back; only assigning from a valid record does.
    void Invalidate() { mValid = false; }

private:
    int mTag = 0;
    COLOR mColor;
    // The constructor takes a colour yet leaves this false; copies carry the flag along.
    bool mColorSet = false;
    std::string mName;
    std::string mFirstText;
    std::string mSecondText;
    bool mReadOnly = false;
    bool mStyling = true;
    bool mValid = true;
};
