// The function monitor fed by the NX wrapper library's entry and exit reports: any sequence of them, in
// any order, with any file, line and function. Each input byte pair is one report: bit 0 of the first
// byte enter or exit, bits 1-2 the source file, bits 3-5 the function, the second byte the line.
// Promised: nothing is undefined behaviour; the level is the number of entries minus the exits; every
// entry counts one call of its function id; the statistics table and the monitor file close cleanly.
#include "FuzzSupport.h"
#include "ZynMonitor.h"

namespace
{
const char* const kFiles[] = {"/src/a.cpp", "/src/b.cpp", "c.cpp", ""};
const char* const kFunctions[] = {"f", "g", "A::f", "A::g", "B::h", "", "::", "f::"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 2048)
        return 0;
    const fuzz::Scope scope;
    fuzz::OptionList().GetOption("LogFile")->SetValue(fuzz::ScratchDir() + "/run.log");
    fuzz::OptionList().GetOption("ZynMonitor")->SetValue((data[0] & 0x80) ? "FullLog" : "MonitorLog");
    ZynMonitor::Delete();
    ZynMonitor& monitor = *ZynMonitor::GetInstance();
    FUZZ_CHECK(monitor.IsActive(), "monitor on");
    int level = 0;
    int entries = 0;
    for (size_t at = 0; at + 1 < size; at += 2)
    {
        const uint8_t code = data[at];
        const std::string file = kFiles[(code >> 1) & 3];
        const std::string function = kFunctions[(code >> 3) & 7];
        const int line = data[at + 1];
        if (code & 1)
        {
            monitor.Enter(file, line, function);
            ++level;
            ++entries;
        }
        else
        {
            monitor.Exit(file, line, function);
            --level;
        }
        FUZZ_CHECK(monitor.GetLevel() == level, "after report " + std::to_string(at / 2));
    }
    int calls = 0;
    for (const auto& [id, record] : monitor.GetStatistics())
        calls += record.calls;
    FUZZ_CHECK(calls == entries, "calls " + std::to_string(calls) + " entries " + std::to_string(entries));
    monitor.DumpStatistics();
    ZynMonitor::Delete();
    std::filesystem::remove(fuzz::ScratchDir() + "/run.log.monitor");
    return 0;
}
