#pragma once
#include <cstddef>
#include <string>

class ZynTmpDir;

// Name checks and clone-directory steps shared by the rename tools and the reference-editor runner.
class ZynNXRenameToolsSupport
{
public:
    // dir + delimiter + name, normalised; an input error (abort) when name is not a plain file name, "" then.
    static std::string JoinInDir(const std::string& dir, const std::string& name,
                                 const std::string& operation);
    // Creates a clone directory (emptied when it exists); aborts on failure. 0 when it exists afterwards.
    static int CreateCloneDir(ZynTmpDir* dir, const std::string& operation);
    // "Finished to copy " + count + " file(s)".
    static std::string CopiedText(size_t count);
};
