#include "ZynFileInfo.h"
#include "ZynFileTools.h"

namespace
{
// Runs of '/' and '\' become one separator.
std::string CollapseDelims(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (char c : path)
    {
        bool delim = c == '/' || c == '\\';
        if (delim && !result.empty() && (result.back() == '/' || result.back() == '\\'))
            continue;
        result += c;
    }
    return result;
}
} // namespace

ZynFileInfo::ZynFileInfo(const std::string& path) : mPath(CollapseDelims(path)) {}

std::string ZynFileInfo::FileName() const
{
    return ZynFileTools::GetPathTail(mPath);
}

std::string ZynFileInfo::FileExtension() const
{
    size_t dot = mPath.rfind('.');
    if (dot == std::string::npos || dot + 1 == mPath.size())
        return "";
    return mPath.substr(dot + 1);
}

std::string ZynFileInfo::DirPath() const
{
    std::string dir = ZynFileTools::GetDirectoryPath(mPath);
    if (dir.size() < 2)
        return "";
    return dir.substr(0, dir.size() - 1);
}

std::string ZynFileInfo::BaseName() const
{
    std::string name = FileName();
    return ZynFileTools::RemoveSuffix(name);
}

bool ZynFileInfo::Exists() const
{
    return ZynFileTools::Exists(mPath) != 0;
}
