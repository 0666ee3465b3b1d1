#pragma once
#include <string>
#include <string_view>
#include <vector>

// The JT stand-in format, a text file that the stand-ins of the outside JT programs read and write:
//   ZYNJT 1                 the first line
//   kind part|assembly      what the JT file holds (the library reads only this line)
//   geometry <data>         B-rep geometry; the B-rep stripper removes these lines
//   mirror <16 numbers>     added by the mirror maker: the mirror matrix, four rows of four
// Blank lines and lines of other keywords are kept as they are.
class ZYNNXJtFile
{
public:
    struct Result
    {
        bool ok = true;
        int line = 0; // where the text is wrong
        std::string message;
    };

    static constexpr const char* HEADER = "ZYNJT 1";

    Result Parse(std::string_view text);
    std::string Format() const;

    // Drops the geometry lines.
    void Strip();
    // Sets the mirror line (one line: a file mirrored again carries the last matrix).
    void Mirror(const std::string& matrix);
    const std::vector<std::string>& Lines() const { return mLines; }

    // The 16 numbers of a mirror matrix as one blank-separated text; false when the text is not 16
    // numbers.
    static bool ParseMatrix(std::string_view text, std::string& normalized);

private:
    std::vector<std::string> mLines; // without the first line
};
