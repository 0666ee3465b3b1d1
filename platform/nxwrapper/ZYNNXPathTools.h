#pragma once
#include <string>
#include <string_view>

// Paths as the library keys them: absolute, '/' only, "." and ".." collapsed, no symlink resolution,
// case-sensitive. Both '/' and '\' separate parts of an incoming path.
class ZYNNXPathTools
{
public:
    static std::string Normalize(std::string_view path);
    static std::string FileName(std::string_view path);
    // File name without its last extension.
    static std::string BaseName(std::string_view path);
    static std::string Directory(std::string_view path);
    static std::string Join(std::string_view dir, std::string_view name);
    static bool HasExtension(std::string_view path, std::string_view ext); // ext with dot, any case
    static bool IsRegularFile(const std::string& path);
    static bool Exists(const std::string& path);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // A file name without directory and neither "." nor "..": joined onto a directory it stays inside.
    static bool IsBareName(std::string_view name);
};
