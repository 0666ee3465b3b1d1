#include "ZYNNXPathTools.h"
#include "ZYNNXSysUtilsState.h"
#include <cctype>
#include <filesystem>
#include <vector>

std::string ZYNNXPathTools::Normalize(std::string_view path)
{
    std::string text(path);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.empty() || text[0] != '/')
    {
        std::string base = ZYNNXSysUtilsState::Get().workingBaseDir;
        if (base.empty())
        {
            std::error_code ec;
            base = std::filesystem::current_path(ec).string();
        }
        text = base + "/" + text;
        for (char& c : text)
            if (c == '\\')
                c = '/';
    }
    std::vector<std::string_view> parts;
    std::string_view rest(text);
    while (!rest.empty())
    {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (std::string_view part : parts)
    {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

std::string ZYNNXPathTools::FileName(std::string_view path)
{
    auto pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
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
