/*
 * Restricts an option to a list of keywords. The constructor takes the default while the list is
 * still empty, so the default is not checked; AddValue then fills the list, and SetValue searches
 * it. A text that matches no entry goes to AbortWithCode with a message naming the option.
 */
#include "ZynOptionE.h"
#include "ZynGlobalFunctions.h"
#include "ZynOptError.h"
#include "ZynRoxLumen.h"

ZynOptionE::ZynOptionE(const std::string& name, const std::string& shortName, const std::string& description,
                       bool optional, bool listed, uint32_t mask, const std::string& defaultText, int group,
                       int position)
    : ZynOption(name, shortName, description, optional, listed, mask, KIND_E, group, position),
      mValue(defaultText)
{
    mValueText = defaultText;
    mSavedValueText = defaultText;
    Mirror();
}

ZynOptionE::~ZynOptionE() = default;

std::string ZynOptionE::GetValueHint()
{
    std::string hint;
    // Two values A and B give ">A< >B<".
    for (const std::string& value : mValues)
        hint += (hint.empty() ? ">" : " >") + value + "<";
    return hint;
}

void ZynOptionE::AddValue(const std::string& value)
{
    // The 21st value is the first to be refused.
    if (mValues.size() >= MAX_VALUES)
        throw ZynOptError("Error while trying to setup ZynOptionE \nReason: parameter list is full.");
    mValues.push_back(value);
}

bool ZynOptionE::SetValue(const std::string& text)
{
    if (mLocked)
    {
        LogLockedChange(text, true);
        return true;
    }
    for (const std::string& value : mValues)
    {
        if (KeywordEquals(value, text))
        {
            // The list's spelling is stored, not the caller's, so GetValue returns an entry of the
            // list.
            mValue = value;
            mValueText = value;
            mSpecified = true;
            Mirror();
            return true;
        }
    }
    std::string message = "Trying to set unknown parameter >" + text + "< for option >" + mName + "<";
    if (mName != "RoxLumenCustMode")
    {
        message += "\nvalid values are: ";
        for (const std::string& value : mValues)
            message += " >" + value + "<";
    }
    gRoxLumen.AbortWithCode(280, message);
    return false;
}
