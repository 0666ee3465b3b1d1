#pragma once
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Installs the program's option list once and sends every log line nowhere, so that a benchmark measures
// the work and not the messages about it.
inline void QuietEngine()
{
    static ZynOptionListImpl options;
    static const bool installed = []
    {
        ZynOptionList::Set(&options);
        gConsoleLog.SetStream(nullptr);
        gFileLog.SetStream(nullptr);
        gCompressedLog.SetStream(nullptr);
        return true;
    }();
    (void)installed;
}

// The whole file as the readers get it, bytes unchanged.
inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The middle value of a list (the upper middle one of an even count), 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Wall seconds since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A scratch folder of this process under the temporary folder, made on first use.
inline std::filesystem::path BenchFolder(const std::string& prefix)
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
}

// The input files of a benchmark program, one per size, written on first use into a scratch folder of the
// process and removed with it at the end.
class BenchFiles
{
public:
    using Writer = std::function<void(const std::string& path, int64_t size)>;

    BenchFiles(const std::string& folderPrefix, std::string extension, Writer writer)
        : mRoot(BenchFolder(folderPrefix)), mExtension(std::move(extension)), mWriter(std::move(writer))
    {
    }
    ~BenchFiles() { std::filesystem::remove_all(mRoot); }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    const std::string& File(int64_t size)
    {
        auto it = mFiles.find(size);
        if (it != mFiles.end())
            return it->second;
        const std::string path = (mRoot / ("bench_" + std::to_string(size) + mExtension)).string();
        mWriter(path, size);
        return mFiles[size] = path;
    }

private:
    std::filesystem::path mRoot;
    std::string mExtension;
    Writer mWriter;
    std::map<int64_t, std::string> mFiles;
};

// Processor seconds (user and system) and minor page faults of this process so far.
struct Usage
{
    double cpuSeconds = 0;
    long minorFaults = 0;
    // The part of cpuSeconds spent in the program itself, outside the kernel.
    double userSeconds = 0;
};

inline Usage UsageNow()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt, seconds(usage.ru_utime)};
}
