#pragma once
#include <string>

// Name checks shared by the rename tools and the reference-editor runner.
class ZynNXRenameToolsSupport
{
public:
    // A file name without directory, line break or the names "." and "..".
    static bool IsPlainFileName(const std::string& name);
    // dir + delimiter + name, normalised; an input error (abort) when name is not a plain file name.
    static std::string JoinInDir(const std::string& dir, const std::string& name,
                                 const std::string& operation);
};
