/*
 * Appends lines to files, writes new ones, rewrites them with text replaced, and joins one file
 * onto another. ReplaceInFile and WriteLines build the complete new content in memory and hand it
 * over in one go, so the old file is not edited piece by piece. A line equal to kNullLine means
 * "no line here" and is dropped by ZynAppendLine, ReplaceInFile and WriteLines alike.
 * ReplaceInFile treats its failures as fatal through gRoxLumen.Abort, while WriteLines and
 * AppendFile only warn.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace
{
// Differs from an empty line: "" is still written as a line end, this text leaves nothing at all.
const char* const kNullLine = "ZYN_NULL_LINE";
}

void ZynFileTools::ZynAppendLine(const std::string& path, const std::string& line)
{
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return;
    bool written = true;
    if (line != kNullLine)
    {
        std::string text = line + "\n";
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
    // fclose flushes the buffered text, so a full disk may show up only here. It stands first in
    // the condition so that the file is closed even when the write has failed.
    if (std::fclose(file) != 0 || !written)
        gRoxLumen.DebugMessage("ZynFileTools::ZynAppendLine", "Cannot close >" + path + "<");
}

bool ZynFileTools::WriteNewFile(const std::string& path, const std::string& content)
{
    std::string error;
    if (ZynFileSystem::WriteNewFile(path, content, error))
        return true;
    gRoxLumen.Message("ZynFileTools::WriteNewFile: " + error);
    return false;
}

void ZynFileTools::ReplaceInFile(const std::string& path, const std::string& search,
                                 const std::string& replacement)
{
    static const char* const op = "ZynFileTools::ReplaceInFile";
    // Returns before the existence check, so a missing file is no error when there is nothing to
    // replace.
    if (search == replacement || search.empty())
        return;
    if (!Exists(path))
        gRoxLumen.Abort(
            ZynFileSystem::InternalError(op, __LINE__, __FILE__, ">" + path + "< does not exist"));
    std::string content;
    if (!ZynFileSystem::ReadFile(path, content))
        gRoxLumen.Abort(ZynFileSystem::InternalError(op, __LINE__, __FILE__, "Cannot open >" + path + "<"));
    // An empty file has nothing to replace, and is kept as it is.
    if (content.empty())
        return;
    std::string result;
    result.reserve(content.size());
    size_t start = 0;
    // "a\r\nb" gives the line "a" with ending "\r\n" (end 2 moves back to 1, next is 3), then "b"
    // with "\n", so the result is "a\r\nb\n".
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
            end = content.size();
        // The line keeps the line end it had; a last line without one gets "\n".
        const char* ending = "\n";
        // The last test keeps a '\r' at the very end of the content as text, since no '\n' follows
        // it.
        if (end > start && content[end - 1] == '\r' && end < content.size())
        {
            --end;
            ending = "\r\n";
        }
        std::string line =
            ZynStringTools::ReplaceSubString(content.substr(start, end - start), search, replacement);
        // Tested after the replacement, so a line that turns into the marker as a whole is deleted
        // together with its line end.
        if (line != kNullLine)
        {
            result += line;
            result += ending;
        }
        start = next;
    }
    std::string error;
    if (!ZynFileSystem::WriteFileReplacing(path, result, error))
        gRoxLumen.Abort(
            ZynFileSystem::InternalError(op, __LINE__, __FILE__, "Cannot write >" + path + "<: " + error));
}

void ZynFileTools::WriteLines(const std::list<std::string>& lines, const std::string& path)
{
    // Taken before anything is written, because it decides below between appending and replacing.
    bool existed = Exists(path);
    if (existed)
        gRoxLumen.Message(">" + path + "< exists, deleting");
    std::string content;
    for (const auto& line : lines)
        if (line != kNullLine)
            content += line + "\n";
    bool written = true;
    std::string error;
    if (existed && ZynFileSystem::KeepEverything())
    {
        // The old file is kept under this switch; the lines go after it.
        for (const auto& line : lines)
            ZynAppendLine(path, line);
    }
    else
        written = ZynFileSystem::WriteFileReplacing(path, content, error);
    if (!written || !Exists(path))
        gRoxLumen.SevereWarning(">" + path + "< could not be written", error);
}

void ZynFileTools::WriteLines(const std::map<std::string, std::string>& lines, const std::string& path)
{
    std::list<std::string> keys;
    // Only the keys are written, in the sorted order of the map; the values are ignored.
    for (const auto& entry : lines)
        keys.push_back(entry.first);
    WriteLines(keys, path);
}

void ZynFileTools::AppendFile(const std::string& target, const std::string& source)
{
    FILE* to = std::fopen(target.c_str(), "ab");
    FILE* from = std::fopen(source.c_str(), "rb");
    bool failed = false;
    if (to && from)
    {
        std::vector<char> buffer(0x20000);
        size_t got;
        // fread returns 0 both at the end of the file and on an error; the ferror call below tells
        // them apart.
        while (!failed && (got = std::fread(buffer.data(), 1, buffer.size(), from)) > 0)
            failed = std::fwrite(buffer.data(), 1, got, to) != got;
        failed = failed || std::ferror(from);
    }
    if (from)
        std::fclose(from);
    if (to && std::fclose(to) != 0)
        failed = true;
    if (failed)
        gRoxLumen.SevereWarning("Cannot append >" + source + "< to >" + target + "<");
}
