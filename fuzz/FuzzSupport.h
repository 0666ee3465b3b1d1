#pragma once
// What every fuzz target shares: a quiet run engine with an option list, a scratch folder that is the
// current directory (so nothing a reader writes lands elsewhere), an environment that is put back after
// each input, and a check that stops the run when a promised property does not hold.
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynRoxLumen.h"
#include "ZynSystemTools.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fuzz
{
[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "\n%s:%d: property does not hold: %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// A printable form of a text for failure messages.
inline std::string Show(const std::string& text)
{
    std::string shown = ">";
    for (unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != '\\')
            shown += static_cast<char>(c);
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown + "<";
}

inline std::string Show(const std::u16string& text)
{
    std::string shown = ">";
    for (char16_t c : text)
    {
        char hex[10];
        std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
        shown += hex;
    }
    return shown + "<";
}

inline std::map<std::string, std::string> CurrentEnvironment()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry)
    {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos && equals > 0)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

// The environment every input starts with.
inline std::map<std::string, std::string>& StartEnvironment()
{
    static std::map<std::string, std::string> variables;
    return variables;
}

inline void RestoreEnvironment()
{
    const std::map<std::string, std::string>& start = StartEnvironment();
    for (const auto& [name, value] : CurrentEnvironment())
        if (start.find(name) == start.end())
            ::unsetenv(name.c_str());
    for (const auto& [name, value] : start)
    {
        const char* now = std::getenv(name.c_str());
        if (!now || value != now)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// The folder every target works in; removed when the process ends normally.
inline const std::string& ScratchDir()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string* dir = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morlex_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail(__FILE__, __LINE__, "mkdtemp", pattern);
        auto* path = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
        return path;
    }();
    return *dir;
}

inline std::string WriteScratchFile(const std::string& name, const std::string& content)
{
    const std::string path = ScratchDir() + "/" + name;
    // A new file each time: ext4 flushes a file that is truncated and written again on close.
    ::unlink(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out)
        Fail(__FILE__, __LINE__, "write scratch file", path);
    return path;
}

// Options every target runs with: an abort writes no error file, console lines get no time deltas.
inline void QuietOptions(ZynOptionListItf& list)
{
    list.GetOption("RoxLumenConsoleLogDelta")->SetValue("0");
    list.GetOption("RoxLumenWriteErrorFile")->SetValue("No");
}

// The process-wide option list of the targets.
inline ZynOptionListImpl& OptionList()
{
    static ZynOptionListImpl list;
    return list;
}

// Brings the engine and the logs back to their quiet state before an input.
inline void ResetRun()
{
    ZynOptionList::Set(&OptionList());
    ZynSystemTools::ResetTestSwitchCache();
    ZynRoxLumen::ResetOutputSettings();
    gRoxLumen.ResetForTests();
}

// Once per process: the logs go nowhere and the environment holds only what the run needs, so
// expansions of %NAME% reach no path outside the scratch folder.
inline void Init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    gConsoleLog.SetStream(nullptr);
    gFileLog.SetStream(nullptr);
    gCompressedLog.SetStream(nullptr);
    std::cout.rdbuf(nullptr);
    const std::string dir = ScratchDir();
    for (const auto& [name, value] : CurrentEnvironment())
        ::unsetenv(name.c_str());
    ::setenv("TMPDIR", dir.c_str(), 1);
    ::setenv("HOME", dir.c_str(), 1);
    StartEnvironment() = CurrentEnvironment();
    QuietOptions(OptionList());
    ResetRun();
}

// One input: the run engine is fresh, the scratch folder is the current directory (so a file a reader
// writes beside itself lands there) and afterwards the environment and the current directory are what
// they were. A crash leaves the current directory in the scratch folder, so the fuzzer's artifact prefix
// must be an absolute path (scripts/fuzz gives one).
class Scope
{
public:
    Scope()
    {
        StartDir();
        Init();
        ResetRun();
        if (::chdir(ScratchDir().c_str()) != 0)
            Fail(__FILE__, __LINE__, "chdir", ScratchDir());
    }
    ~Scope()
    {
        RestoreEnvironment();
        if (::fchdir(StartDir()) != 0)
            Fail(__FILE__, __LINE__, "fchdir", "");
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    static int StartDir()
    {
        static const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd;
    }
};

// The input from byte `from` on, as text; byte 0 chooses the mode of targets that have several.
inline std::string Text(const uint8_t* data, size_t size, size_t from = 0)
{
    return from < size ? std::string(reinterpret_cast<const char*>(data) + from, size - from) : std::string();
}

// The input split at a separator byte into at most maxParts parts; the last part takes the rest.
inline std::vector<std::string> Split(const std::string& data, char separator, size_t maxParts)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < maxParts)
    {
        const size_t end = data.find(separator, start);
        if (end == std::string::npos)
            break;
        parts.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(data.substr(start));
    return parts;
}

// A target over one line format of a sub-process info file. First input byte even: the rest is the file,
// each of its first 256 lines goes to eachLine, then the whole file to readBack; odd: the rest holds the
// fields of one line and goes to fromFields.
template <class EachLine, class ReadBack, class FromFields>
int InfoLineInput(const uint8_t* data, size_t size, EachLine eachLine, ReadBack readBack,
                  FromFields fromFields)
{
    if (size == 0)
        return 0;
    const std::string rest = Text(data, size, 1);
    if ((data[0] & 1) != 0)
    {
        fromFields(rest);
        return 0;
    }
    for (const std::string& line : Split(rest, '\n', 256))
        eachLine(line);
    readBack(rest);
    return 0;
}

// InfoLineInput where each line that parses into Fields is made again from them and checked.
template <class Fields, class Parse, class CheckRemade, class ReadBack, class FromFields>
int ParsedInfoLineInput(const uint8_t* data, size_t size, Parse parse, CheckRemade checkRemade,
                        ReadBack readBack, FromFields fromFields)
{
    return InfoLineInput(
        data, size,
        [&](const std::string& line)
        {
            Fields f;
            if (parse(line, f))
                checkRemade(f);
        },
        readBack, fromFields);
}
} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            ::fuzz::Fail(__FILE__, __LINE__, #condition, detail);                                            \
    } while (0)
