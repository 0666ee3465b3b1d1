#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>
#include <ucontext.h>

namespace
{
const int kMaxFrames = 100;

std::string FunctionName(void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_sname)
        return "(Function name unavailable)";
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

// Without line information a frame shows its name and " :".
std::string FrameLine(void* address)
{
    return ZynStringTools::FillUp(FunctionName(address), 50) + " :\n";
}

// Frame lines go to standard output on purpose: the dump must show even when the log is gone.
void WriteFrame(const std::string& line, ZynIStringBuffer* sink)
{
    std::fputs(line.c_str(), stdout);
    if (sink)
        sink->Append(line.c_str());
    else
        std::fputs(line.c_str(), stdout);
}
} // namespace

int LoadDebugHelpLibrary()
{
    return 1;
}

int CollectStackTrace(ZynIStringBuffer* sink)
{
    if (!sink || !LoadDebugHelpLibrary())
        return 0;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int index = 0; index < count; ++index)
        WriteFrame(FrameLine(frames[index]), sink);
    std::fflush(stdout);
    return 0;
}

int CollectStackTraceOfContext(const void* context)
{
    if (!context || !LoadDebugHelpLibrary())
        return 0;
#if defined(__x86_64__)
    const ucontext_t* registers = static_cast<const ucontext_t*>(context);
    void* address = reinterpret_cast<void*>(registers->uc_mcontext.gregs[REG_RIP]);
    WriteFrame(FrameLine(address), nullptr);
    std::fflush(stdout);
#endif
    return 0;
}

int ZynStackTraceDumper::Dump(ZynIStringBuffer* sink)
{
    return CollectStackTrace(sink);
}
