#pragma once
#include <string>
#include <vector>

// Static operations on texts.
class ZynStringTools
{
public:
    // Pads text to maxlen characters with fill, in front of the text when atFront is set.
    static std::string FillUp(const std::string& text, int maxlen, bool atFront = false, char fill = ' ');

    // Replaces occurrences of substring; count is a limit on input and the number of replacements on output.
    static std::string ReplaceSubString(const std::string& text, const std::string& substring,
                                        const std::string& replacement, int* count = nullptr,
                                        const std::vector<std::string>* omitList = nullptr);

#include "ZynStringTools_Encoding.inc"
};
