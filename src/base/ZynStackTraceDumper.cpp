#include "ZynStackTraceDumper.h"
#include "ZynStringBuffer.h"
#include "ZynStringTools.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>
#include <ucontext.h>
#include <vector>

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

// The frames of the calling thread's own stack from the frame at which pc stands, at most kMaxFrames. A
// context taken in a signal handler lies on this stack below the handler's frames: the walk is anchored at
// the frame of pc, or else at the frame of the function that holds pc. A pc found nowhere on the stack
// gives its one frame.
std::vector<void*> FramesFrom(void* pc)
{
    const int room = kMaxFrames + 64;
    std::vector<void*> frames(room);
    frames.resize(static_cast<size_t>(backtrace(frames.data(), room)));
    auto anchor = std::find(frames.begin(), frames.end(), pc);
    Dl_info wanted{};
    if (anchor == frames.end() && dladdr(pc, &wanted) != 0 && wanted.dli_saddr)
        anchor = std::find_if(frames.begin(), frames.end(),
                              [&](void* frame)
                              {
                                  Dl_info info{};
                                  return dladdr(frame, &info) != 0 && info.dli_saddr == wanted.dli_saddr;
                              });
    if (anchor == frames.end())
        return {pc};
    std::vector<void*> walked(anchor, frames.end());
    walked.front() = pc;
    if (walked.size() > static_cast<size_t>(kMaxFrames))
        walked.resize(kMaxFrames);
    return walked;
}
} // namespace

int LoadDebugHelpLibrary()
{
    // The unwinder is loaded on the first walk: done here once, so that a walk from a signal handler
    // loads nothing.
    static const int loaded = []()
    {
        void* frame = nullptr;
        backtrace(&frame, 1);
        return 1;
    }();
    return loaded;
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
    for (void* frame : FramesFrom(address))
        WriteFrame(FrameLine(frame), nullptr);
    std::fflush(stdout);
#endif
    return 0;
}

int ZynStackTraceDumper::Dump(ZynIStringBuffer* sink)
{
    return CollectStackTrace(sink);
}
