/*
 * Rewrites decimal commas as points in those words of a text that are numbers, and can run a
 * self-test of the number check on request.
 */
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

namespace
{
// A failed check of the number test ends the run.
void CheckIsNumber(const char* text, bool expected, int check, int line)
{
    if (ZynStringTools::IsNumber(text) == expected)
        return;
    gRoxLumen.Abort(std::string("Internal error in ZynStringTools::ToEnglishLocale, line ") +
                        ZynSystemTools::Itoa(line) + " of file >" + ZynFileTools::GetFileName(__FILE__) +
                        "< --- " + ZynSystemTools::Itoa(check),
                    1);
}

// The cases fix what IsNumber accepts: "22.444,00" fails for its two separators, "+1.3e5" because
// the exponent has no sign.
void RunIsNumberChecks()
{
    CheckIsNumber("13", true, 1, __LINE__);
    CheckIsNumber("1.3", true, 2, __LINE__);
    CheckIsNumber("1,3", true, 3, __LINE__);
    CheckIsNumber("+1.3", true, 4, __LINE__);
    CheckIsNumber("-1.3", true, 5, __LINE__);
    CheckIsNumber("11.3e-3", true, 6, __LINE__);
    CheckIsNumber("11,3e+5", true, 7, __LINE__);
    CheckIsNumber("a", false, 8, __LINE__);
    CheckIsNumber("+-50", false, 9, __LINE__);
    CheckIsNumber("+1.3e5", false, 10, __LINE__);
    CheckIsNumber("22.444,00", false, 11, __LINE__);
}
} // namespace

std::string ZynStringTools::ToEnglishLocale(const std::string& text)
{
    std::string result = text;
    for (const std::string& token : TokenizeToVector(text, " ", 1))
    {
        if (!IsNumber(token))
            continue;
        const std::string english = ReplaceSubString(token, ",", ".");
        // Replacing inside the result, rather than joining tokens again, keeps the blanks as they
        // were: "x  1,5 mm" becomes "x  1.5 mm".
        result = ReplaceSubString(result, token, english);
    }
    // The self-test does not influence the result; it runs only while the switch is set.
    if (ZynSystemTools::TestSwitchIsSetTo("TestIsNumber"))
        RunIsNumberChecks();
    return result;
}
