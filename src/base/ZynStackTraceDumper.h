#pragma once

class ZynIStringBuffer;

// The call stack of the calling thread, one line per frame: the function name padded to 50
// characters, then " :" and, where known, the source file and line.
class ZynStackTraceDumper
{
public:
    // Writes the frames into sink (and to standard output); nothing without a sink. Always 0.
    static int Dump(ZynIStringBuffer* sink);
};

// The same as ZynStackTraceDumper::Dump.
int CollectStackTrace(ZynIStringBuffer* sink);
// Names the frame at which the given processor context (a ucontext_t) stands, on standard output. Always 0.
int CollectStackTraceOfContext(const void* context);
// 1 when stack traces can be taken in this process.
int LoadDebugHelpLibrary();
