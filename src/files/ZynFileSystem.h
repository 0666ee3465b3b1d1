#pragma once
// The operating-system layer of the file tools: POSIX calls on paths held as UTF-8 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ZynFileSystem
{
// One entry of a directory listing.
struct Entry
{
    std::string name;
    bool isDir = false;
    bool isLink = false;
};

// The directory search's own wildcard test: '*' and '?', letter case ignored.
bool MatchesOsPattern(const std::string& text, const std::string& pattern);

// The path without trailing '/' and '\'; a path of separators only that starts with '/' stays "/".
std::string TrimTrailingDelims(const std::string& path);

// stat of the path with trailing separators trimmed; false when it cannot be examined.
bool Stat(const std::string& path, struct stat& status);
bool IsDir(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsLink(const std::string& path);
// A pipe, socket or device: something that exists and is neither a regular file nor a directory.
bool IsSpecialFile(const std::string& path);
bool SameFile(const std::string& a, const std::string& b);

// Entries of a directory ("." and ".." left out), sorted by name; false when it cannot be read.
bool ListDir(const std::string& directory, std::vector<Entry>& entries);
// Each entry's name and dirent type in directory order ("." and ".." left out), keeping nothing;
// false when the directory cannot be read.
bool VisitDir(const std::string& directory, const std::function<void(const char* name, unsigned char type)>& visit);

// A name for a temporary file beside path, unique in this process.
std::string TempNameBeside(const std::string& path);
// Removes the temporary files beside path that a process no longer running left there (a run killed while
// it wrote path); answers how many went.
int RemoveStaleTempsBeside(const std::string& path);

enum class CopyResult
{
    Copied,
    SameFile,
    Failed
};

// Copies the bytes and permission bits of source to target. An existing target is replaced by a complete
// copy written beside it and renamed over it. Nothing is left behind on failure; error receives the reason.
// Two names of one file give SameFile, and nothing is written.
CopyResult CopyFile(const std::string& source, const std::string& target, std::string& error);

// True when path exists and is read-only, for this user or by its mode bits (which bind the superuser too):
// such a file is never replaced by a write. error then tells why.
bool IsReadOnlyTarget(const std::string& path, std::string& error);

// Writes content to a temporary file beside path and renames it over path; every write is checked.
bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& error);

// Creates path as a new file (never an existing one, never through a link) holding content; nothing is left
// behind on failure.
bool WriteNewFile(const std::string& path, const std::string& content, std::string& error);

// Reads the whole file; false when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string& content);

// Splits text into lines at "\n"; a "\r" before the "\n" is dropped; a last line without "\n" is kept.
std::vector<std::string> SplitLines(const std::string& text);

// The text of errno.
std::string LastErrorText();

// "Internal error in <operation>, line <line> of file ><file name><" + " --- " + detail.
std::string InternalError(const std::string& operation, int line, const char* file,
                          const std::string& detail);

// The decimal number with '.' between groups of three digits.
std::string Grouped(unsigned long long value);

// Reads the test switch KeepEverything.
bool KeepEverything();
} // namespace ZynFileSystem
