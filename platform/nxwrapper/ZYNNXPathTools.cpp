#include "ZYNNXPathTools.h"
#include <cctype>
#include <filesystem>
#include <vector>

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Appends the parts of text to result as "/part" each: empty parts and "." dropped, ".." takes back the last.
void AppendParts(std::string& result, std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::string_view part = text.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            const size_t last = result.rfind('/');
            if (last != std::string::npos)
                result.resize(last);
            continue;
        }
        result += '/';
        result += part;
    }
}
} // namespace

// Looked up on every open and reference search: the parts are appended to the result in one pass. A relative
// path names a file below the current folder, as the operating system reads it; the callers join the run's
// working folder in front themselves, so resolving against it again would double a relative one.
std::string ZYNNXPathTools::Normalize(std::string_view path)
{
    std::string result;
    if (path.empty() || !IsSeparator(path[0]))
    {
        std::error_code ec;
        const std::string current = std::filesystem::current_path(ec).string();
        result.reserve(current.size() + path.size() + 1);
        AppendParts(result, current);
    }
    else
        result.reserve(path.size());
    AppendParts(result, path);
    return result.empty() ? "/" : result;
}

// Asked for each name shown of a part: a walk back to the last separator.
std::string ZYNNXPathTools::FileName(std::string_view path)
{
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return std::string(path.substr(start));
}

std::string ZYNNXPathTools::BaseName(std::string_view path)
{
    std::string name = FileName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ZYNNXPathTools::Directory(std::string_view path)
{
    auto pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos)
        return "";
    return pos == 0 ? "/" : std::string(path.substr(0, pos));
}

std::string ZYNNXPathTools::Join(std::string_view dir, std::string_view name)
{
    std::string result(dir);
    if (result.empty() || result.back() != '/')
        result += '/';
    result += name;
    return result;
}

bool ZYNNXPathTools::EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ZYNNXPathTools::HasExtension(std::string_view path, std::string_view ext)
{
    return path.size() > ext.size() && EqualsIgnoreCase(path.substr(path.size() - ext.size()), ext);
}

bool ZYNNXPathTools::IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool ZYNNXPathTools::Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool ZYNNXPathTools::IsBareName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}
