/*
 * Names the temporary files of saves and clears away those left by processes that have ended. The
 * process id in the name links the two halves: TempPathOf writes it and SaverOf reads it back, so
 * both must agree on the pattern.
 */
#include "ZYNNXPartFile.h"
#include "ZYNNXPathTools.h"
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <unistd.h>

namespace
{
constexpr std::string_view kTempMark = ".tmp";

// The process id of a save's temporary file name ".<part, simulation or JT file>.tmp<pid>"; 0 for any
// other name.
pid_t SaverOf(std::string_view name)
{
    // The last mark counts: ".a.prt.tmp12" has it at 6, giving "a.prt" and the digits "12".
    const size_t mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != '.' || name[1] == '.' || mark == std::string_view::npos)
        return 0;
    const std::string_view saved = name.substr(1, mark - 1);
    if (!ZYNNXPathTools::HasExtension(saved, ".prt") && !ZYNNXPathTools::HasExtension(saved, ".sim") &&
        !ZYNNXPathTools::HasExtension(saved, ".jt"))
        return 0;
    const std::string_view digits = name.substr(mark + kTempMark.size());
    pid_t pid = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The digits must fill the rest of the name, so "12x", an empty rest or an overflowing number
    // gives 0.
    return failure == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// Signal 0 only tests for existence. A refusal for lack of permission means the process lives, so
// only ESRCH counts.
bool IsGone(pid_t pid)
{
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

std::string ZYNNXPartFile::TempPathOf(const std::string& path)
{
    return ZYNNXPathTools::Join(ZYNNXPathTools::Directory(path), "." + ZYNNXPathTools::FileName(path) +
                                                                     std::string(kTempMark) +
                                                                     std::to_string(::getpid()));
}

int ZYNNXPartFile::RemoveStaleTemps(const std::string& directory)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(directory.empty() ? "." : directory, ec), end; !ec && it != end;
         it.increment(ec))
    {
        const pid_t pid = SaverOf(it->path().filename().native());
        std::error_code typeError;
        // The link test is separate because is_regular_file follows links.
        if (pid != 0 && it->is_regular_file(typeError) && !it->is_symlink(typeError) && IsGone(pid))
            stale.push_back(it->path());
    }
    int removed = 0;
    // Removed after the walk, so that the directory does not change under the iterator.
    for (const fs::path& path : stale)
        if (fs::remove(path, ec))
            ++removed;
    return removed;
}

void ZYNNXPartFile::RemoveStaleTempsOnce(const std::string& directory)
{
    static std::mutex guard;
    static std::set<std::string> swept;
    {
        // Guards the set only; another thread may return before the first sweep has finished.
        const std::lock_guard<std::mutex> lock(guard);
        if (!swept.insert(directory).second)
            return;
    }
    RemoveStaleTemps(directory);
}
