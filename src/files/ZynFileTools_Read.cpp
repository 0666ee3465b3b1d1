/*
 * Reads whole files into memory and hands them on as lines, a map, text, binary data or log
 * output. The line readers share ReadLinesWarned and go on with no lines after a failure, so their
 * callers get the same empty result for an unreadable file as for an empty one. AppendFileToLog
 * and ReadBinaryFile do their own checks and reporting. SmarTeamCorrection reads nothing; it maps
 * a link name to a path in the working directory.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The lines of a file; a severe warning and no lines when it cannot be opened.
bool ReadLinesWarned(const std::string& path, std::vector<std::string>& lines)
{
    std::string content;
    if (!ZynFileSystem::ReadFile(path, content))
    {
        gRoxLumen.SevereWarning("Input file " + path + " cannot be opened");
        return false;
    }
    lines = ZynFileSystem::SplitLines(content);
    return true;
}

// Logs the results of the character trimming beside the expected texts.
void SelfTestTrimFromChar()
{
    struct Case
    {
        // In the expected texts, side 1 keeps what follows the given occurrence of the character
        // and side 2 what precedes it; withChar keeps the character itself as well. A text without
        // the character stays whole.
        const char* input;
        int occurrence, side, withChar;
        const char* expected;
    };
    static const Case cases[] = {{"123|456|789", 1, 1, 0, "456|789"},
                                 {"123|456|789", 1, 1, 1, "|456|789"},
                                 {"123|456|789", 2, 2, 0, "123|456"},
                                 {"123|456|789", 2, 2, 1, "123|456|"},
                                 {"|456|789", 1, 1, 0, "456|789"},
                                 {"|456|789", 1, 1, 1, "|456|789"},
                                 {"|456|789", 2, 2, 0, "|456"},
                                 {"|456|789", 2, 2, 1, "|456|"},
                                 {"123|456|", 1, 1, 0, "456|"},
                                 {"123|456|", 1, 1, 1, "|456|"},
                                 {"123|456|", 2, 2, 0, "123|456"},
                                 {"123|456|", 2, 2, 1, "123|456|"},
                                 {"abc", 1, 1, 1, "abc"},
                                 {"", 1, 1, 1, ""}};
    for (const auto& c : cases)
        gRoxLumen.InfoMessage(
            "TrimFromChar result = >" +
                ZynStringTools::TrimFromChar(c.input, '|', c.occurrence, c.side, c.withChar) + "<",
            std::string("expected              >") + c.expected + "<");
}
} // namespace

std::list<std::string> ZynFileTools::ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLinesWarned(path, lines);
    return std::list<std::string>(lines.begin(), lines.end());
}

// The lines become the keys, so they come out sorted and repeated lines collapse into one entry.
// The value is the same marker for each of them.
std::map<std::string, std::string> ZynFileTools::ReadLinesAsMap(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLinesWarned(path, lines);
    std::map<std::string, std::string> result;
    for (auto& line : lines)
        result.emplace(std::move(line), std::string(1, '\x01'));
    return result;
}

// Counting runs over the map, so equal lines count once: for the lines a, a, ab, the text "a"
// gives 1 as a whole line and 2 as a prefix.
int ZynFileTools::CountMatchingLines(const std::string& path, const std::string& text, int prefix)
{
    int count = 0;
    for (const auto& [line, marker] : ReadLinesAsMap(path))
        if (prefix ? line.compare(0, text.size(), text) == 0 : line == text)
            ++count;
    return count;
}

// Returns the sum of the memory figures, which stays 0 unless taskSizes is set. lineLength
// receives the length of the last line that passed the filter, without the line break or the
// own-process mark, and is left untouched when no line passed.
int ZynFileTools::AppendFileToLog(const std::string& path, const std::string& prefix, int* lineLength,
                                  const std::string& filter, int numbered, int taskSizes)
{
    if (!Exists(path))
    {
        gRoxLumen.Message("File >" + path + "< does not exist, cannot append to log");
        return 0;
    }
    std::string content;
    if (!ZynFileSystem::ReadFile(path, content))
    {
        gRoxLumen.Message("Input file " + path + " cannot be opened");
        return 0;
    }
    const std::string ownPid = std::to_string(::getpid());
    int sum = 0;
    std::string block;
    // Counts the filtered-out lines too, so the printed numbers are positions in the file.
    int n = 1;
    for (const std::string& line : ZynFileSystem::SplitLines(content))
    {
        if (filter.empty() || ZynStringTools::Contains(line, filter))
        {
            std::string number = numbered ? ZynStringTools::FillUp(std::to_string(n) + " ", 3, true) : "";
            std::string composed = prefix + " " + number + line;
            // These defaults mark a line without task data: "0" never equals the own process id,
            // so such a line is neither marked nor recorded.
            std::string pid = "0";
            long memory = -1;
            if (taskSizes && ZynStringTools::EndsWith(line, " K", true))
            {
                std::vector<std::string> items = ZynStringTools::TokenizeToVector(line, " ", true);
                std::string memoryText = "0";
                // The items are counted from the end, so a program name containing spaces does not
                // shift them. In "rox.exe 4711 Console 1 12.345 K" the fifth from the end is the
                // id 4711 and the second from the end the memory 12.345.
                if (items.size() >= 6)
                {
                    pid = items[items.size() - 5];
                    memoryText = items[items.size() - 2];
                }
                // Dots and commas are taken as thousands separators: "12.345" and "12,345" both
                // give 12345.
                std::string digits;
                for (char c : memoryText)
                    if (c != '.' && c != ',')
                        digits += c;
                memory = 0;
                for (char c : digits)
                {
                    // Stops at the first other character, so a text that does not start with a
                    // digit yields 0.
                    if (c < '0' || c > '9')
                        break;
                    memory = memory * 10 + (c - '0');
                }
                sum += static_cast<int>(memory);
            }
            if (pid == ownPid)
            {
                block += composed + " <--- this is me\n";
                gRoxLumen.RecordMemoryUsage(memory);
            }
            else
                block += composed + "\n";
            // Output is collected and written in blocks; what remains after the loop is written
            // there.
            if (n % 50 == 0)
            {
                gFileLog << block;
                block.clear();
            }
            if (lineLength)
                *lineLength = static_cast<int>(composed.size());
        }
        ++n;
    }
    if (!block.empty())
        gFileLog << block;
    return sum;
}

// Each line gets a line break, including the last, so the text can differ from the bytes on disk.
// ReadBinaryFile keeps the bytes as they are.
std::string ZynFileTools::ReadTextFile(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLinesWarned(path, lines);
    std::string result;
    for (const auto& line : lines)
        result += line + "\n";
    return result;
}

ZynBinaryString ZynFileTools::ReadBinaryFile(const std::string& path)
{
    struct stat status;
    // Stat succeeds for a directory as well, so that case needs its own test.
    if (!ZynFileSystem::Stat(path, status) || S_ISDIR(status.st_mode))
    {
        gRoxLumen.SevereWarning("ZynFileTools::ReadBinaryFile - Failed to open >" + path + "<");
        return ZynBinaryString();
    }
    // The size is tested before reading, to avoid loading a file that is too large, and again on
    // the content, as the file may have grown in between.
    std::string content;
    // The length of the result is 32 bits wide.
    if (static_cast<unsigned long long>(status.st_size) > 0xFFFFFFFFull ||
        !ZynFileSystem::ReadFile(path, content) || content.size() > 0xFFFFFFFFull)
    {
        gRoxLumen.SevereWarning("ZynFileTools::ReadBinaryFile - Failed to read >" + path + "<");
        return ZynBinaryString();
    }
    return ZynBinaryString(reinterpret_cast<const unsigned char*>(content.data()),
                           static_cast<uint32_t>(content.size()));
}

// The caller owns the result. It is not null after a failed read but an empty object.
ZynBinaryString* ZynFileTools::ReadBinaryFileNew(const std::string& path)
{
    auto* result = new ZynBinaryString();
    *result = ReadBinaryFile(path);
    return result;
}

// Names without the prefix come back unchanged, as do those lacking a '%' or a separator before
// it, the latter two with a message. "SMARTEAM:x\dir\part.prt%12" is cut at the last '%', then
// after the last '\', and "part.prt" is placed in the working directory.
std::string ZynFileTools::SmarTeamCorrection(const std::string& name)
{
    static const std::string prefix = "SMARTEAM:";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return name;
    size_t percent = name.rfind('%');
    if (percent == std::string::npos)
    {
        gRoxLumen.Message("Unexpected filename of SMARTEAM based link:", ">" + name + "<");
        return name;
    }
    std::string link = name.substr(0, percent);
    size_t delim = link.rfind('\\');
    // '/' is tried only when the link contains no '\' at all.
    if (delim == std::string::npos)
        delim = link.rfind('/');
    if (delim == std::string::npos)
    {
        gRoxLumen.Message("Unexpected filename of SMARTEAM based link (II):", ">" + name + "<");
        return name;
    }
    std::string result = gRoxLumen.InWorkingDir(link.substr(delim + 1));
    gRoxLumen.DebugMessage("ZynFileTools::SmarTeamCorrection", "Mapping >" + name + "< to >" + result + "<");
    // The self-test runs only after a name has been mapped, since the other paths return earlier.
    if (ZynSystemTools::TestSwitchIsSetTo("TestTrimFromChar"))
        SelfTestTrimFromChar();
    return result;
}
