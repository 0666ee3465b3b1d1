/*
 * Answers questions about the machine and the process, and wraps the loading of dynamic libraries.
 * The space check goes down in three steps: CheckSpace reports, GetDiskSpace resets the result and
 * refuses an empty path, and GetDiskSpaceInt asks the file system. Failures come back as
 * replacement texts, null pointers or return codes, and some are also reported through gRoxLumen.
 * A library handle is loaded first, then used for lookups, and freed last.
 */
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
std::string Unsigned64Text(uint64_t value)
{
    // The largest value, 18446744073709551615, has 20 digits, so it fits together with the closing
    // zero.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

std::string GroupedDigits(const std::string& number)
{
    return ZynStringTools::GroupDigits(number, ".", 3);
}
} // namespace

// The disk space is that of the file system holding the path; there are no drive letters.
void ZynSystemTools::CheckSpace(uint64_t required, const std::string& path, const std::string& purpose)
{
    strucDiskSpaceInformation info;
    // An unknown amount of space is not treated as too little: the check ends with an information
    // message.
    if (GetDiskSpace(info, path) != 0)
    {
        gRoxLumen.InfoMessage("Failed to check available disk space on [" + path + "]",
                              purpose.empty() ? ""
                                              : "Cannot check if enough space is available for " + purpose,
                              ZynRoxLumen::MSG_INFO, 1);
        return;
    }
    const std::string text = "Current available disk space on [" + path + "] is >" +
                             GroupedDigits(info.mFreeForCallerText) + "< (Bytes)";
    gRoxLumen.InfoMessage(text, " ", ZynRoxLumen::MSG_INFO, 1);
    // An amount exactly equal to the required one passes without a warning.
    if (info.mFreeForCaller < required)
        gRoxLumen.SevereWarning(
            text, purpose.empty()
                      ? ""
                      : "This is most likely not sufficient for [" + purpose + "], which requires about >" +
                            GroupedDigits(Lltoa(static_cast<long long>(required))) + "< Bytes");
}

int ZynSystemTools::GetDiskSpace(strucDiskSpaceInformation& info, const std::string& path)
{
    // Filled before anything is checked, so after a failure the texts read "?" and the numbers are
    // 0 instead of values from an earlier call.
    info = strucDiskSpaceInformation{"?", "?", "?", 0, 0, 0};
    if (path.empty() || GetDiskSpaceInt(&info, path) != 0)
    {
        gRoxLumen.DebugMessage("ZynSystemTools::GetDiskSpace", "Wrong input >" + path + "<", "");
        return 1;
    }
    return 0;
}

// Unlike GetDiskSpace, this takes an empty directory as the current one. On failure it returns 1
// and leaves info as it was.
int ZynSystemTools::GetDiskSpaceInt(strucDiskSpaceInformation* info, const std::string& directory)
{
    struct statvfs status
    {
    };
    if (!info || statvfs(directory.empty() ? "." : directory.c_str(), &status) != 0)
        return 1;
    // statvfs counts blocks in units of f_frsize; f_bsize steps in when that is 0. With 1000
    // available blocks of 4096 bytes, 4096000 bytes are free.
    const uint64_t unit = status.f_frsize ? status.f_frsize : status.f_bsize;
    // f_bavail leaves out blocks reserved for privileged users, which f_bfree still counts, so
    // mFreeForCaller can be smaller than mTotalFree. Widening comes before the multiplication, so
    // a narrower block type cannot overflow in it.
    info->mFreeForCaller = static_cast<uint64_t>(status.f_bavail) * unit;
    info->mTotal = static_cast<uint64_t>(status.f_blocks) * unit;
    info->mTotalFree = static_cast<uint64_t>(status.f_bfree) * unit;
    info->mFreeForCallerText = Unsigned64Text(info->mFreeForCaller);
    info->mTotalText = Unsigned64Text(info->mTotal);
    info->mTotalFreeText = Unsigned64Text(info->mTotalFree);
    return 0;
}

std::string ZynSystemTools::GetHostIdAsString()
{
    utsname names{};
    if (uname(&names) != 0 || names.nodename[0] == '\0')
    {
        gRoxLumen.DebugMessage("", "Cannot retrieve host name", "");
        return "<unknown host>";
    }
    return names.nodename;
}

std::string ZynSystemTools::GetHostName()
{
    char name[512] = {};
    // One byte less than the zeroed buffer is offered, so the text stays terminated even if a long
    // name is cut off.
    if (gethostname(name, sizeof name - 1) != 0)
        return "UnknownHost";
    return name;
}

std::string ZynSystemTools::GetOSName()
{
    utsname names{};
    if (uname(&names) != 0)
        return "<unknown OS>";
    return std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
}

OSVersion ZynSystemTools::GetWinOS()
{
    return OS_WIN64BIT;
}

int ZynSystemTools::IsWinOS64()
{
    return GetWinOS() == OS_WIN64BIT ? 1 : 0;
}

int ZynSystemTools::IsNX64()
{
    return 1;
}

int ZynSystemTools::IsAPI64()
{
    return IsNX64();
}

// Only the text of CATCommandPath decides: win_b64 without intel_a gives 1. A path without win_b64
// gives 0 silently, while an unset variable or a path with both gives 0 and a warning, as 32bit is
// then an assumption.
int ZynSystemTools::IsCatia64()
{
    const char* value = std::getenv("CATCommandPath");
    if (!value)
    {
        gRoxLumen.Message("Cannot determine 32/64bit version of CATIA, assume 32bit",
                          std::string("CATCommandPath") + " is not set", ZynRoxLumen::MSG_WARNING, 1);
        return 0;
    }
    const std::string path = value;
    if (!ZynStringTools::Contains(path, "win_b64"))
        return 0;
    if (ZynStringTools::Contains(path, "intel_a"))
    {
        gRoxLumen.Message("Cannot uniquely determine 32/64bit version of CATIA, assume 32bit",
                          std::string("CATCommandPath") + " = >" + path + "<", ZynRoxLumen::MSG_WARNING, 1);
        return 0;
    }
    return 1;
}

unsigned ZynSystemTools::GetPID()
{
    return static_cast<unsigned>(getpid());
}

unsigned ZynSystemTools::GetPPID()
{
    return static_cast<unsigned>(getppid());
}

void* ZynSystemTools::LibLoadExternal(const char* fileName)
{
    // RTLD_NOW resolves all undefined symbols at once, so a missing one fails here and not at a
    // later call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    return fileName ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void* ZynSystemTools::LibGetFunction(void* module, const char* functionName)
{
    return module && functionName ? dlsym(module, functionName) : nullptr;
}

// Once the library is unloaded, pointers obtained from LibGetFunction must no longer be used.
void ZynSystemTools::LibFreeExternal(void* module)
{
    if (module)
        dlclose(module);
}

// Copies the whole message or nothing. With size 10 a text of 8 characters is copied with its
// closing zero and 8 is returned; one of 9 returns 0 and leaves the buffer alone.
uint64_t ZynSystemTools::LibGetErrorMsg(char* buffer, int size)
{
    // dlerror hands out a message once and then clears it, so a second call in a row yields the
    // replacement text.
    const char* error = dlerror();
    const std::string text = error ? error : "no error message available";
    // The test for size <= 1 must come before the cast, which would turn a negative size into a
    // huge one.
    if (!buffer || size <= 1 || text.size() >= static_cast<size_t>(size) - 1)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}

// No message box on a console: the text goes to the console whatever the verbosity.
void ZynSystemTools::ShowMessageEx(const std::string& text)
{
    gRoxLumen.ForcedInfo(text, "");
}

// No debugger channel here: the text is a debug line of the run.
void ZynSystemTools::OutDebugString(const char* text)
{
    if (text)
        gRoxLumen.DebugMessage("", text, "");
}
