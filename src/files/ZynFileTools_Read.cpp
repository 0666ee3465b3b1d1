#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynLog.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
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
} // namespace

std::list<std::string> ZynFileTools::ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLinesWarned(path, lines);
    return std::list<std::string>(lines.begin(), lines.end());
}

std::map<std::string, std::string> ZynFileTools::ReadLinesAsMap(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLinesWarned(path, lines);
    std::map<std::string, std::string> result;
    for (auto& line : lines)
        result.emplace(std::move(line), std::string(1, '\x01'));
    return result;
}

int ZynFileTools::CountMatchingLines(const std::string& path, const std::string& text, int prefix)
{
    int count = 0;
    for (const auto& [line, marker] : ReadLinesAsMap(path))
        if (prefix ? line.compare(0, text.size(), text) == 0 : line == text)
            ++count;
    return count;
}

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
    int n = 1;
    for (const std::string& line : ZynFileSystem::SplitLines(content))
    {
        if (filter.empty() || line.find(filter) != std::string::npos)
        {
            std::string number = numbered ? ZynStringTools::FillUp(std::to_string(n) + " ", 3, true) : "";
            std::string composed = prefix + " " + number + line;
            std::string pid = "0";
            long memory = -1;
            if (taskSizes && line.size() >= 2 && line.compare(line.size() - 2, 2, " K") == 0)
            {
                std::vector<std::string> items;
                size_t start = 0;
                while (start < line.size())
                {
                    size_t end = line.find(' ', start);
                    if (end == std::string::npos)
                        end = line.size();
                    if (end > start)
                        items.push_back(line.substr(start, end - start));
                    start = end + 1;
                }
                std::string memoryText = "0";
                if (items.size() >= 6)
                {
                    pid = items[items.size() - 5];
                    memoryText = items[items.size() - 2];
                }
                std::string digits;
                for (char c : memoryText)
                    if (c != '.' && c != ',')
                        digits += c;
                memory = 0;
                for (char c : digits)
                {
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
