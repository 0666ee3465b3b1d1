#include "ZynStringTools.h"
#include "ZynRoxLumen.h"

std::string ZynStringTools::FillUp(const std::string& text, int maxlen, bool atFront, char fill)
{
    if (maxlen < 0)
    {
        gRoxLumen.Message("ZynStringTools::FillUp : maxlen < 0", "");
        return text;
    }
    if (static_cast<int>(text.size()) >= maxlen)
        return text;
    std::string padding(maxlen - text.size(), fill);
    return atFront ? padding + text : text + padding;
}

std::string ZynStringTools::ReplaceSubString(const std::string& text, const std::string& substring,
                                             const std::string& replacement, int* count,
                                             const std::vector<std::string>* omitList)
{
    // Interim plain replacement; the full resume rule comes with the string toolkit.
    (void)omitList;
    std::string result = text;
    int done = 0;
    if (!substring.empty())
    {
        for (size_t pos = result.find(substring); pos != std::string::npos;
             pos = result.find(substring, pos + replacement.size()))
        {
            result.replace(pos, substring.size(), replacement);
            ++done;
        }
    }
    if (count)
        *count = done;
    return result;
}
