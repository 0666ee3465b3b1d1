#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/sysinfo.h>

// 1 means free. TrackMemoryUsage holds it at 0 while it measures, so a call made from inside the
// measurement records nothing.
int ZynSystemTools::smMemoryRecordGuard = 1;
std::map<std::string, ZYN_POINT_IN_TIME> ZynSystemTools::smMemoryRecords;

namespace
{
// Empty text, signs and blanks all give false.
bool IsNumber(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A file that cannot be opened gives an empty line, which callers take as a process that has gone.
std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The value in KB of a "Name:   1234 kB" line of a /proc status file; "0" when there is none.
std::string StatusKiloBytes(const std::string& path, const std::string& name)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        // rfind with position 0 tests only the start of the line, and the colon keeps a longer
        // name from matching.
        if (line.rfind(name + ":", 0) != 0)
            continue;
        std::istringstream words(line.substr(name.size() + 1));
        std::string value;
        // Reading a word skips the blanks and stops before the unit, so "VmRSS:   1234 kB" gives
        // "1234".
        words >> value;
        return IsNumber(value) ? value : "0";
    }
    return "0";
}

// The session id: the sixth field of /proc/<pid>/stat, counted after the parenthesised command name.
std::string SessionOf(const std::string& pid)
{
    const std::string stat = ReadFirstLine("/proc/" + pid + "/stat");
    // The last parenthesis is sought because the command name may itself hold parentheses and
    // blanks. In "12 (a) b) S 1 12 12" the fields after it are S, 1, 12 and 12, so the session is
    // 12.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return "0";
    std::istringstream fields(stat.substr(close + 1));
    std::string state, parent, group, session;
    fields >> state >> parent >> group >> session;
    return IsNumber(session) ? session : "0";
}

std::vector<std::string> ProcessIds()
{
    std::vector<std::string> ids;
    if (DIR* directory = opendir("/proc"))
    {
        while (dirent* entry = readdir(directory))
            if (IsNumber(entry->d_name))
                ids.push_back(entry->d_name);
        closedir(directory);
    }
    // The shorter text comes first, which gives numeric order without conversion: "9" stands
    // before "10". This works because the ids carry no leading zeros.
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b)
              { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    return ids;
}

long long ToNumber(const std::string& text)
{
    // from_chars leaves the value alone when there are no digits or the number is too large, so
    // such text gives 0.
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
} // namespace

std::vector<ZYN_TASK_PROP> ZynSystemTools::AskTaskManager(const std::string& imageName)
{
    std::vector<ZYN_TASK_PROP> tasks;
    if (!TestSwitchIsSetTo("DoTaskLogging"))
        return tasks;
    for (const std::string& pid : ProcessIds())
    {
        const std::string image = ReadFirstLine("/proc/" + pid + "/comm");
        // A process that ended while the list was read has no name any more.
        if (image.empty() || (!imageName.empty() && imageName != image))
            continue;
        // The session name stays empty, and the memory is the resident size in kB without its
        // unit.
        tasks.push_back(
            {image, pid, "", SessionOf(pid), StatusKiloBytes("/proc/" + pid + "/status", "VmRSS")});
    }
    return tasks;
}

std::vector<ZYN_TASK_PROP> ZynSystemTools::AnalyzeTaskManagerFile(const std::string& file,
                                                                  const std::string& imageName)
{
    std::vector<ZYN_TASK_PROP> tasks;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The task list's lines are short; a longer one is no task list any more.
        if (line.size() > 4095)
            break;
        // Only process rows end in " K"; headings, separators and blank lines are passed over.
        if (line.size() < 2 || line.compare(line.size() - 2, 2, " K") != 0)
            continue;
        const std::vector<std::string> words = ZynStringTools::TokenizeToVector(line, " ", true);
        const size_t n = words.size();
        if (n < 5)
        {
            gRoxLumen.DebugMessage("ZynSystemTools::AnalyzeTaskManagerFile",
                                   "Unexpected vecsize <5 for >" + line + "<", "");
            continue;
        }
        if (!imageName.empty() && imageName != words[0])
            continue;
        // The columns are found from the end of the line: an image name may hold blanks.
        ZYN_TASK_PROP task{words[0], "-1", "", "0", ZynStringTools::RemoveNumberSeparators(words[n - 2])};
        // In "app.exe 1234 Console 1 5.678 K" n is 6, so words[1] is the id, words[2] the session
        // name and words[3] the session number.
        if (ZynStringTools::IsDigitsOnly(words[n - 5]))
        {
            task.mProcessId = words[n - 5];
            task.mSessionName = words[n - 4];
            task.mSessionNumber = words[n - 3];
        }
        else if (ZynStringTools::IsDigitsOnly(words[n - 4]))
        {
            // A row without a session name, such as "app.exe 1234 1 5.678 K", has n = 5, and the
            // id is again words[1]. When neither position holds digits, the id stays "-1".
            task.mProcessId = words[n - 4];
            task.mSessionNumber = words[n - 3];
        }
        tasks.push_back(task);
    }
    return tasks;
}

int ZynSystemTools::GetNumberOfProcesses(const std::string& imageName)
{
    return static_cast<int>(AskTaskManager(imageName).size());
}

std::string ZynSystemTools::GetMemoryUsage()
{
    const std::string pid = Itoa(GetPID());
    // Searches the full list for this process. With task logging switched off the list is empty
    // and the result is "0" after a debug message.
    for (const ZYN_TASK_PROP& task : AskTaskManager(""))
    {
        if (task.mProcessId != pid)
            continue;
        gRoxLumen.RecordMemoryUsage(ToNumber(task.mMemoryUsage));
        return task.mMemoryUsage;
    }
    gRoxLumen.DebugMessage("ZynSystemTools::GetMemoryUsage", "PID >" + pid + "< not found in current tasks",
                           "");
    return "0";
}

void ZynSystemTools::TrackMemoryUsage(const std::string& label)
{
    if (!TestSwitchIsSetTo("DoTaskLogging"))
        return;
    char date[16];
    char time[16];
    Datim(date, time, 1);
    if (smMemoryRecordGuard != 1)
        return;
    smMemoryRecordGuard = 0;
    ZYN_POINT_IN_TIME record{time, label, GetMemoryUsage()};
    // The key is the time text, so a second reading with the same text replaces the first, and the
    // dump runs in text order.
    smMemoryRecords[time] = record;
    smMemoryRecordGuard = 1;
}

void ZynSystemTools::DumpMemoryUsage()
{
    if (smMemoryRecords.empty() || !TestSwitchIsSetTo("DoTaskLogging"))
        return;
    gRoxLumen.InfoMessage("Start    dumping memory usage", "", ZynRoxLumen::MSG_INFO, 2);
    // A first pass finds the longest label, so that the second can line up the columns.
    int width = 0;
    for (const auto& [time, record] : smMemoryRecords)
        width = std::max(width, static_cast<int>(record.mLabel.size()));
    for (const auto& [time, record] : smMemoryRecords)
        DumpMemoryUsage(record, width);
    gRoxLumen.InfoMessage("Finished dumping memory usage", " ", ZynRoxLumen::MSG_INFO, 2);
}

void ZynSystemTools::DumpMemoryUsage(const ZYN_POINT_IN_TIME& record, int labelWidth)
{
    const long long max = gRoxLumen.GetMaxMemoryUsage();
    const long long value = ToNumber(record.mMemoryUsage);
    std::string line = "[MEMORY GRAPH]";
    // Guards the division against a maximum of 0. A value more than 100 above the maximum gets a
    // line without the bar.
    if (max > 0 && value <= max + 100)
    {
        // With a maximum of 2000, a value of 1500 gives 30 * 0.75 = 22.5, cut to 22: 22 blanks,
        // the mark, then 8 blanks.
        int position = static_cast<int>(30.0f * (static_cast<float>(value) / static_cast<float>(max)));
        // A value slightly above the maximum would pass 30 and make the count of trailing blanks
        // negative.
        position = std::min(position, 30);
        line += " |" + std::string(position, ' ') + "o" + std::string(30 - position, ' ') + "|";
    }
    line += ZynStringTools::FillUp(" [" + ZynStringTools::GroupDigits(record.mMemoryUsage, ".", 3) + "]", 12,
                                   true);
    line += "[" + record.mTimeOfDay + "]";
    line += " ";
    line += ZynStringTools::FillUp(record.mLabel, labelWidth);
    gRoxLumen.InfoMessage(line, "", ZynRoxLumen::MSG_INFO, 2);
}

void ZynSystemTools::PrintMemoryInfo()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return;
    // sysinfo counts memory in units of this many bytes. The sums are done in long long, so they
    // do not overflow where unsigned long has 32 bits.
    const long long unit = info.mem_unit;
    const auto show = [](const std::string& label, long long bytes)
    {
        gRoxLumen.InfoMessage(
            label + ZynStringTools::FillUp(ZynStringTools::GroupDigits(Lltoa(bytes), ".", 3), 16, true) +
                " (Byte)",
            "", ZynRoxLumen::MSG_INFO, 1);
    };
    show("Phys. memory (total)         = ", static_cast<long long>(info.totalram) * unit);
    show("Phys. memory (available)     = ", static_cast<long long>(info.freeram) * unit);
}

unsigned ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(unsigned step, unsigned limit)
{
    // A step of 0 would divide by zero below and the probe would never grow.
    if (step == 0)
        return 0;
    // The probe stops at the first multiple of the step that reaches the limit. That size is tried first:
    // where it is there, the answer needs no climb; the climb by steps finds the largest block otherwise.
    const uint64_t steps = std::max<uint64_t>(1, (uint64_t{limit} + step - 1) / step);
    // The division rounds up: a limit of 1000 with a step of 300 gives 4 steps and a top of 1200.
    // The sum is done in 64 bits so that a limit near the 32-bit end does not wrap.
    const uint64_t top = steps * step;
    // A limit of 0xFFFFFFFF means no limit, so there is no target to try first. The top must also
    // fit the 32-bit result.
    if (limit != 0xFFFFFFFFu && top <= 0xFFFFFFFFu)
    {
        if (void* block = std::malloc(top))
        {
            std::free(block);
            return static_cast<unsigned>(top);
        }
    }
    unsigned size = step;
    for (;;)
    {
        void* block = std::malloc(size);
        if (!block)
            break;
        std::free(block);
        // The climb of 300, 600, 900, 1200 stops at 1200 for a limit of 1000, the same result as
        // the direct trial.
        if (limit != 0xFFFFFFFFu && size >= limit)
            break;
        // The next size would leave the 32-bit range: this is as far as the probe goes.
        if (size > 0xFFFFFFFFu - step)
            break;
        size += step;
    }
    return size;
}

// The argument is ignored and the heap stays as it is.
int ZynSystemTools::ConfigureHeap(int)
{
    return 1;
}

// The caller's variable keeps its value, and nothing is printed.
void ZynSystemTools::GetAndPrintMemoryUsage(uint64_t&) {}

// Writes nothing to the log and gives 0 for any label.
uint64_t ZynSystemTools::PrintMemoryUsage(ZynLog*, const std::string&)
{
    return 0;
}
