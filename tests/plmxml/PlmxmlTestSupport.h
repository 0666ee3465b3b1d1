#pragma once
// Helpers of the PLMXML export tests: reading a written file back as XML and comparing it with a golden one.
#include <expat.h>
#include <regex>
#include <string>
#include <vector>

namespace plmxmltest
{
// "" when expat parses the whole text, else its error and line.
inline std::string ParseError(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    std::string error;
    if (!ok)
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return error;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size())
    {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The header's time, date, time stamp and build year replaced by "#".
inline std::string MaskDates(const std::string& text)
{
    std::string masked = std::regex_replace(text, std::regex("time=\"[^\"]*\""), "time=\"#\"");
    masked = std::regex_replace(masked, std::regex("date=\"[^\"]*\""), "date=\"#\"");
    masked =
        std::regex_replace(masked, std::regex("(<!-- created by .* Version [^,]*), [^\n]* -->"), "$1, # -->");
    return std::regex_replace(masked, std::regex("build year [0-9]+"), "build year #");
}
} // namespace plmxmltest
