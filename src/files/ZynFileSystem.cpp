/*
 * Wraps the POSIX calls that the file tools need: examining paths, listing directories, and
 * reading, copying and writing files. Stat and the tests built on it trim trailing separators
 * first, while the functions that open files take the path as given. A write that replaces a file
 * goes to a name from TempNameBeside and is renamed over the target once the close has succeeded,
 * so a reader finds either the old content or the complete new one. RemoveStaleTempsBeside
 * recognises leftovers by that same name pattern. Failures come back as a result, with the reason
 * taken from errno before the cleanup can change it.
 */
#include "ZynFileSystem.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace ZynFileSystem
{
namespace
{
bool IsDelim(char c)
{
    return c == '/' || c == '\\';
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // The swap hands the old descriptor to other, whose destructor then closes it.
        std::swap(mFd, other.mFd);
        return *this;
    }
    int Get() const { return mFd; }
    // Closes now; false when the close reports an error.
    bool Close()
    {
        int fd = mFd;
        // Cleared before the close, so that the destructor does not close the same number again
        // after the system has given it to another file.
        mFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int mFd;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // write may take fewer bytes than asked, so the loop goes on with the rest; a signal that
        // interrupts it before any byte is written is no failure.
        ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Reads to the end of the file, handing every chunk to sink; false when a read or the sink fails.
template <typename Sink> bool ReadChunks(int fd, Sink sink)
{
    std::vector<char> buffer(1 << 17);
    for (;;)
    {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!sink(buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

// The process's file creation mask, read once.
mode_t ProcessUmask()
{
    static const mode_t mask = []
    {
        // umask can only be read by setting it, so it is put back at once. The static keeps the
        // first answer, and a later change of the mask goes unseen here.
        mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mask;
}

// Copies from the current positions; size is what the source held when it was opened.
bool CopyBytes(int from, int to, uint64_t size)
{
    // The kernel copies without a round trip through user space where it can.
    uint64_t done = 0;
    for (;;)
    {
        // The null offsets make the kernel advance both file positions, which is what lets the
        // fallback below continue without repeating or skipping bytes. One call moves at most 1
        // GiB, so a source of 2.5 GiB takes at least three.
        ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<uint64_t>(copied);
        // Saves the extra call that would merely report the end of the file.
        if (done >= size)
            return true;
    }
    // Not supported between these files: plain reads and writes from where the kernel stopped.
    return ReadChunks(from, [to](const char* data, size_t size) { return WriteAll(to, data, size); });
}
} // namespace

bool MatchesOsPattern(const std::string& text, const std::string& pattern)
{
    auto same = [](char a, char b)
    { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    // Greedy matching that goes back to the last '*' alone: starP is its place in the pattern,
    // starT the text position up to which it has swallowed characters. For "aab" and "*ab" the
    // first try fails at the second 'a'; the star then swallows one character, and "ab" matches
    // from position 1.
    size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t]))))
        {
            ++t;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starT = t;
        }
        else if (starP != std::string::npos)
        {
            // Mismatch after a star: let the star take one more character and try the rest of the
            // pattern again.
            p = starP + 1;
            t = ++starT;
        }
        else
            return false;
    }
    // Stars left over at the end match the empty rest, so "ab" fits "ab**".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string TrimTrailingDelims(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && IsDelim(path[end - 1]))
        --end;
    // Without this the root directory would become an empty path; "///" gives "/", whereas a path
    // of backslashes alone gives "".
    if (end == 0 && !path.empty() && path[0] == '/')
        return "/";
    return path.substr(0, end);
}

bool Stat(const std::string& path, struct stat& status)
{
    std::string trimmed = TrimTrailingDelims(path);
    // c_str() would end at an embedded NUL, and the call would then examine a different, shorter
    // path.
    if (trimmed.empty() || trimmed.find('\0') != std::string::npos)
        return false;
    return ::stat(trimmed.c_str(), &status) == 0;
}

bool IsDir(const std::string& path)
{
    struct stat status;
    return Stat(path, status) && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return Stat(path, status) && S_ISREG(status.st_mode);
}

bool IsSpecialFile(const std::string& path)
{
    struct stat status;
    return Stat(path, status) && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool IsLink(const std::string& path)
{
    struct stat status;
    // The trim is needed because lstat follows a link whose name is given with a trailing '/'.
    std::string trimmed = TrimTrailingDelims(path);
    return !trimmed.empty() && ::lstat(trimmed.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    // Device and inode together identify a file, so hard links compare equal, and so do a symbolic
    // link and its target, because stat follows links.
    return Stat(a, sa) && Stat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool VisitDir(const std::string& directory, const std::function<void(const char* name, unsigned char type)>& visit)
{
    DIR* handle = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!handle)
        return false;
    while (const dirent* item = ::readdir(handle))
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            visit(item->d_name, item->d_type);
    ::closedir(handle);
    return true;
}

bool ListDir(const std::string& directory, std::vector<Entry>& entries)
{
    entries.clear();
    std::string dir = directory.empty() ? std::string(".") : directory;
    std::string prefix = dir.back() == '/' ? dir : dir + "/";
    const bool listed = VisitDir(dir, [&](const char* name, unsigned char type) {
        Entry entry;
        entry.name = name;
        if (type == DT_DIR)
            entry.isDir = true;
        else if (type == DT_LNK || type == DT_UNKNOWN)
        {
            // A link needs a stat to tell whether it leads to a directory, and some file systems
            // report no type at all. Entries with a known type are spared these calls. A link to a
            // directory has both flags set, a dangling one just isLink.
            entry.isDir = IsDir(prefix + entry.name);
            entry.isLink = type == DT_LNK || IsLink(prefix + entry.name);
        }
        entries.push_back(std::move(entry));
    });
    if (!listed)
        return false;
    // Names compare byte by byte, so "B" comes before "a".
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.name < y.name; });
    return true;
}

std::string TempNameBeside(const std::string& path)
{
    static unsigned long counter = 0;
    // RemoveStaleTempsBeside parses this form, so the two must change together. The first call in
    // process 412 for "a.txt" gives "a.txt.zyn~412_1".
    return path + ".zyn~" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

int RemoveStaleTempsBeside(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // The directory keeps its slash: "out/a.txt" is searched for in "out/" with the prefix
    // "a.txt.zyn~".
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".zyn~";
    int removed = 0;
    VisitDir(directory,
             [&](const char* name, unsigned char)
             {
                 const std::string_view entry(name);
                 if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
                     return;
                 const std::string_view rest = entry.substr(prefix.size());
                 pid_t pid = 0;
                 // A number too large for pid_t is reported as a failure, and the test for the end
                 // comes before end is dereferenced. Signal 0 sends nothing and just checks the
                 // process: ESRCH means that it is gone, while a refusal for lack of permission
                 // means that it still runs, so its file stays.
                 const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
                 // Only a name of the form "<pid>_<n>" whose process is gone.
                 if (failure != std::errc() || end == rest.data() + rest.size() || *end != '_' || pid <= 0 ||
                     pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
                     return;
                 const std::string stale = (slash == std::string::npos ? "" : directory) + std::string(entry);
                 // IsRegularFile follows links, so links are ruled out first and left alone.
                 if (!IsLink(stale) && IsRegularFile(stale) && ::unlink(stale.c_str()) == 0)
                     ++removed;
             });
    return removed;
}

CopyResult CopyFile(const std::string& source, const std::string& target, std::string& error)
{
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    // The status is taken from the open descriptor, so it describes the very file that will be
    // read, even if the name is moved meanwhile.
    if (from.Get() < 0 || ::fstat(from.Get(), &status) != 0)
    {
        error = "cannot open >" + source + "<: " + LastErrorText();
        return CopyResult::Failed;
    }
    if (!S_ISREG(status.st_mode))
    {
        error = ">" + source + "< is not a file";
        return CopyResult::Failed;
    }
    struct stat targetStatus;
    bool targetExists = ::stat(target.c_str(), &targetStatus) == 0;
    // This must come before anything is written, or a file could be replaced by a copy of itself
    // under another of its names.
    if (targetExists && targetStatus.st_dev == status.st_dev && targetStatus.st_ino == status.st_ino)
        return CopyResult::SameFile;
    const mode_t mode = status.st_mode & 07777;
    // A new target is written in place; an existing one only gets replaced once its successor is complete.
    std::string written = targetExists ? TempNameBeside(target) : target;
    Descriptor to(::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    // Something took the name after the check above, or it is a link whose target is missing,
    // which stat reports as absent. Both are handled like an existing target, by a temporary file
    // and a rename.
    if (to.Get() < 0 && !targetExists && errno == EEXIST)
    {
        written = TempNameBeside(target);
        targetExists = true;
        to = Descriptor(::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    }
    if (to.Get() < 0)
    {
        error = "cannot create >" + written + "<: " + LastErrorText();
        return CopyResult::Failed;
    }
    // open has already applied the mask to the mode: 0664 under a mask of 022 was created as 0644,
    // and as 0664 & 022 is not zero, fchmod restores the group's write bit. With 0644 nothing was
    // lost and the call is skipped.
    bool ok = CopyBytes(from.Get(), to.Get(), static_cast<uint64_t>(status.st_size));
    // The copy has the source's permission bits, whatever the process's file creation mask.
    if (ok && (mode & ProcessUmask()) != 0)
        ok = ::fchmod(to.Get(), mode) == 0;
    // Close stands first so that it runs even after a failed copy; it can also report a write
    // error that surfaces late.
    if (!to.Close() || !ok)
    {
        error = "cannot write >" + written + "<: " + LastErrorText();
        ::unlink(written.c_str());
        return CopyResult::Failed;
    }
    if (targetExists && ::rename(written.c_str(), target.c_str()) != 0)
    {
        error = "cannot rename >" + written + "< to >" + target + "<: " + LastErrorText();
        ::unlink(written.c_str());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

bool IsReadOnlyTarget(const std::string& path, std::string& error)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // Both tests are needed: access lets the superuser write a 0444 file, and the bits alone do
    // not tell whether this user may write a file of mode 0644.
    if ((status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0)
        return false;
    error = ">" + path + "< is read-only";
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& error)
{
    mode_t mode = 0666;
    struct stat status;
    bool existed = ::stat(path.c_str(), &status) == 0;
    std::string temp = TempNameBeside(path);
    Descriptor to(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (to.Get() < 0)
    {
        error = "cannot create >" + temp + "<: " + LastErrorText();
        return false;
    }
    bool written = WriteAll(to.Get(), content.data(), content.size());
    // A new file keeps 0666 less the process's mask; a replaced one passes its permission bits on
    // to its successor.
    if (written && existed)
        written = ::fchmod(to.Get(), status.st_mode & 07777) == 0;
    if (!to.Close() || !written)
    {
        error = "cannot write >" + temp + "<: " + LastErrorText();
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0)
    {
        error = "cannot rename >" + temp + "< to >" + path + "<: " + LastErrorText();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, const std::string& content, std::string& error)
{
    // O_EXCL guarantees that the file was created here, so the unlink after a failed write cannot
    // remove someone else's. Mode 0600 keeps it to the owner.
    Descriptor to(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (to.Get() < 0)
    {
        error = "cannot create >" + path + "<: " + LastErrorText();
        return false;
    }
    const bool written = WriteAll(to.Get(), content.data(), content.size());
    if (!to.Close() || !written)
    {
        error = "cannot write >" + path + "<: " + LastErrorText();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& content)
{
    content.clear();
    Descriptor from(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.Get() < 0)
        return false;
    struct stat status;
    // Opening a directory for reading succeeds, so it has to be refused here.
    if (::fstat(from.Get(), &status) == 0 && S_ISDIR(status.st_mode))
        return false;
    // The size just saves reallocations. Reading goes on to the real end, so a file that grows or
    // reports size 0 is still read whole. If a read fails midway, content keeps what had arrived.
    if (status.st_size > 0)
        content.reserve(static_cast<size_t>(status.st_size));
    return ReadChunks(from.Get(),
                      [&content](const char* data, size_t size)
                      {
                          content.append(data, size);
                          return true;
                      });
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        // A '\r' is dropped just before a '\n': "a\r\nb" gives "a" and "b", but a final "a\r"
        // keeps it. "a\n" is one line, "\n" one empty line, and empty text gives none.
        if (end > start && text[end - 1] == '\r' && end < text.size())
            --end;
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

std::string LastErrorText()
{
    // Call it right after the failure, since a later system call may overwrite errno.
    return std::strerror(errno);
}

std::string InternalError(const std::string& operation, int line, const char* file, const std::string& detail)
{
    std::string name = file;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    return "Internal error in " + operation + ", line " + std::to_string(line) + " of file >" + name + "<" +
           " --- " + detail;
}

bool KeepEverything()
{
    return ZynSystemTools::TestSwitchIsSetTo("KeepEverything") != 0;
}

std::string Grouped(unsigned long long value)
{
    return ZynStringTools::GroupDigits(std::to_string(value), ".", 3);
}
} // namespace ZynFileSystem
