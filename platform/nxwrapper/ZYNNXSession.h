#pragma once
#include <map>
#include <string>

// The NX session. All state is process-wide; everything except the constructor and GetSession is static.
class ZYNNXSession
{
public:
    ZYNNXSession();
    virtual ~ZYNNXSession() = default;
    // The session handle; null when there is no NX session.
    void* GetSession();
    static void EnableRedo(bool on);
    static void EnableDynamicUpdate(bool on);
    static void AddToleratedErrorMessage(const char* nxError, const char* reason);
    static int MultiCADIsEnabled();
    static void CloseAll();
    static void Dump(int a, int b, int c);
    static void DumpLoadedParts(int level);
    // 1024-byte buffer.
    static void GetSysLogName(char* buf);
    // Non-zero when a loaded part has that bare file name.
    static int IsLoadedPart(const char* fileName);
    // 256-byte buffer; empty when unknown.
    static void GetSessionVar(const char* name, char* buf);

    // Library side.
    static bool IsToleratedError(const std::string& text);
    static const std::string& SysLogPath();
    static void AppendToSysLog(const std::string& line);
};
