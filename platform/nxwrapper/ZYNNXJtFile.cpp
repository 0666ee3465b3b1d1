/*
 * Reads the text into a list of lines, edits that list by keyword and writes it back. Parse checks
 * the header, kind and mirror lines and keeps each line after the header as text, so unknown
 * keywords survive; Strip and Mirror then filter the list, and Format puts the header in front
 * again. ParseMatrix is the number check behind the mirror line and needs no object.
 */
#include "ZYNNXJtFile.h"
#include "ZYNNXTextTools.h"
#include <algorithm>
#include <cmath>

namespace
{
std::string_view Keyword(std::string_view line)
{
    // Without a blank, find gives npos and substr returns the whole line, so a bare "mirror" still
    // counts as that keyword, with an empty value.
    return line.substr(0, line.find(' '));
}
std::string_view Value(std::string_view line)
{
    const auto blank = line.find(' ');
    return blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
}
} // namespace

ZYNNXJtFile::Result ZYNNXJtFile::Parse(std::string_view text)
{
    mLines.clear();
    Result result;
    auto fail = [&](int line, std::string message)
    {
        // A failed parse leaves no lines behind, so Format would then give the header alone.
        result = {false, line, std::move(message)};
        mLines.clear();
        return result;
    };
    if (text.find('\0') != std::string_view::npos)
        return fail(0, "not a text file");
    int number = 0;
    bool mirrored = false;
    while (!text.empty())
    {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // A last line without "\n" ends at the text's size. With "a\n" both characters go at once,
        // so the closing line end adds no empty line.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++number;
        // A carriage return inside a line would not survive the write, which ends lines with "\n" only.
        if (line.find('\r') != std::string_view::npos)
            return fail(number, "carriage return inside a line");
        if (number == 1)
        {
            if (line != HEADER)
                return fail(1, "not a JT file of the stand-in format (first line is not \"" +
                                   std::string(HEADER) + "\")");
            continue;
        }
        const std::string_view keyword = Keyword(line);
        if (keyword == "kind" && Value(line) != "part" && Value(line) != "assembly")
            return fail(number, "kind is neither part nor assembly");
        if (keyword == "mirror")
        {
            // Needed for the check alone: the line is kept as it was written, not in the
            // normalized form.
            std::string matrix;
            if (mirrored || !ParseMatrix(Value(line), matrix))
                return fail(number, mirrored ? "more than one mirror line" : "mirror is not 16 numbers");
            mirrored = true;
        }
        mLines.emplace_back(line);
    }
    if (number == 0)
        return fail(1, "empty file");
    return result;
}

std::string ZYNNXJtFile::Format() const
{
    std::string out = std::string(HEADER) + "\n";
    for (const std::string& line : mLines)
        out += line + "\n";
    return out;
}

void ZYNNXJtFile::Strip()
{
    std::erase_if(mLines, [](const std::string& line) { return Keyword(line) == "geometry"; });
}

void ZYNNXJtFile::Mirror(const std::string& matrix)
{
    std::erase_if(mLines, [](const std::string& line) { return Keyword(line) == "mirror"; });
    // The matrix goes in as given, so pass it through ParseMatrix first; the line moves to the end
    // of the list.
    mLines.push_back("mirror " + matrix);
}

bool ZYNNXJtFile::ParseMatrix(std::string_view text, std::string& normalized)
{
    normalized.clear();
    int count = 0;
    while (true)
    {
        const auto start = text.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const auto end = std::min(text.find_first_of(" \t"), text.size());
        double value = 0;
        // Counting comes last in the test, so a 17th number returns false at once; normalized then
        // holds the 16 before it.
        if (!ZYNNXTextTools::ParseDouble(text.substr(0, end), value) || !std::isfinite(value) || ++count > 16)
            return false;
        normalized += (normalized.empty() ? "" : " ") + ZYNNXTextTools::FormatDouble(value);
        text.remove_prefix(end);
    }
    return count == 16;
}
