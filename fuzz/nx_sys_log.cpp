// The NX system log as the part tools scan it for exceptions (ZynNXPDMTools::ScanNXSysLog): any bytes,
// any line ends. Promised: every exception line before the first over-long line is reported as a severe
// warning and nothing else is; nothing in the file is undefined behaviour.
#include "FuzzSupport.h"
#include "ZynNXPDMTools.h"
#include <sstream>

namespace
{
// The exception lines the scan reaches: lines end at '\n', a carriage return before it is dropped, a
// line of 4096 characters or more ends the scan.
size_t ExpectedExceptions(const std::string& text)
{
    size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 4096)
            break;
        if (line.find("*** EXCEPTION: Error code") != std::string::npos)
            ++count;
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const fuzz::Scope scope;
    const std::string content = fuzz::Text(data, size, 0);
    const std::string path = fuzz::WriteScratchFile("syslog.txt", content);
    const size_t before = gRoxLumen.GetSevereWarnings().size();
    ZynNXPDMTools::ScanNXSysLog(path);
    const size_t reported = gRoxLumen.GetSevereWarnings().size() - before;
    const size_t expected = ExpectedExceptions(content);
    // Equal warnings are kept once, so the count is at most the number of exception lines.
    FUZZ_CHECK(reported <= expected && (expected == 0) == (reported == 0), "log " + fuzz::Show(content));
    return 0;
}
