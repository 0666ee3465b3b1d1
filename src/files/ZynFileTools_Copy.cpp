#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFilesBridge.h"
#include "ZynRoxLumen.h"
#include <unistd.h>

namespace
{
// The removal trace: test switch ZynFileTools or ZYNTOOLSDEBUG, decided once.
bool RemoveTraceIsOn()
{
    static const bool on = ZynSystemTools::TestSwitchIsSetTo("ZynFileTools") ||
                           ZynSystemTools::TestSwitchIsSetTo("ZYNTOOLSDEBUG");
    return on;
}
} // namespace

void ZynFileTools::RemoveFile(const std::string& path)
{
    if (ZynFileSystem::KeepEverything() || !Exists(path))
        return;
    if (RemoveTraceIsOn())
        gRoxLumen.DebugMessage("ZynFileTools::RemoveFile", "Deleting " + path);
    ::unlink(path.c_str());
    if (Exists(path) && path.find("TaskList") == std::string::npos)
        gRoxLumen.Message("File could not be removed: >" + path + "<");
}

void ZynFileTools::ZynCopyFile(const std::string& source, const std::string& target, int move)
{
    std::string s = ZynSystemTools::GetUniquePath(source);
    std::string t = ZynSystemTools::GetUniquePath(target);
    // Two spellings of one file: copying it onto itself would destroy it.
    if (s == t || ZynFileSystem::SameFile(s, t))
        return;
    const std::string verb = move ? "move" : "copy";
    if (ZynSystemTools::TestSwitchIsSetTo("ZynCopyFile"))
        gRoxLumen.InfoMessage(std::string(move ? "Moving " : "Copying") + " >" + s + "<",
                              "     to >" + t + "<");
    bool done = false;
    // A move within one file system is a rename; it never leaves two halves behind.
    if (move && !ZynFileSystem::KeepEverything() && ZynFileSystem::IsRegularFile(s) &&
        !ZynFileSystem::IsDir(t))
        done = ::rename(s.c_str(), t.c_str()) == 0;
    std::string error;
    if (!done)
    {
        done = ZynFileSystem::CopyFile(s, t, error);
        // The source goes only when its copy is complete.
        if (done && move)
        {
            struct stat from, to;
            if (ZynFileSystem::Stat(s, from) && ZynFileSystem::Stat(t, to) && from.st_size == to.st_size)
                RemoveFile(source);
        }
    }
    if (!Exists(target))
        gRoxLumen.SevereWarning(">" + target + "< does not exist after " + verb + " of >" + source + "<");
    else if (!done)
        gRoxLumen.SevereWarning(
            "Cannot " + verb + " >" + source + "< to >" + target + "<, the target is unchanged", error);
}
