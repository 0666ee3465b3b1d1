#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFilesBridge.h"
#include "ZynRoxLumen.h"
#include <cstdio>
#include <unistd.h>

namespace
{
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
    if (std::fclose(file) != 0 || !written)
        gRoxLumen.DebugMessage("ZynFileTools::ZynAppendLine", "Cannot close >" + path + "<");
}

void ZynFileTools::ReplaceInFile(const std::string& path, const std::string& search,
                                 const std::string& replacement)
{
    static const char* const op = "ZynFileTools::ReplaceInFile";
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
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
            end = content.size();
        // The line keeps the line end it had; a last line without one gets "\n".
        std::string ending = "\n";
        if (end > start && content[end - 1] == '\r' && end < content.size())
        {
            --end;
            ending = "\r\n";
        }
        std::string line =
            ZynStringTools::ReplaceSubString(content.substr(start, end - start), search, replacement);
        if (line != kNullLine)
            result += line + ending;
        start = next;
    }
    std::string error;
    if (!ZynFileSystem::WriteFileReplacing(path, result, error))
        gRoxLumen.Abort(
            ZynFileSystem::InternalError(op, __LINE__, __FILE__, "Cannot write >" + path + "<: " + error));
}
