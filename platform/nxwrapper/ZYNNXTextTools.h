#pragma once
#include <string>
#include <string_view>

// Small text helpers of the library.
class ZYNNXTextTools
{
public:
    // Copies text into a caller buffer of the given size, truncated and always NUL-terminated.
    // Answers 1 when something could be written (size > 0), else 0.
    static int CopyToBuffer(char* buf, long size, std::string_view text);
    // Shortest text that reads back as the same double; independent of the locale.
    static std::string FormatDouble(double value);
    static bool ParseDouble(std::string_view text, double& value);
    static bool ParseInt(std::string_view text, int& value);
    static std::string ToUpper(std::string_view text);
    // True for valid UTF-8 made only of characters an XML document may hold.
    static bool IsXmlText(std::string_view text);
};
