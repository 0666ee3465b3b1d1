/*
 * Gives the ZynSystemTools functions bodies that do next to nothing and return fixed values, so
 * that code calling them can be linked without starting processes or measuring memory. Most ignore
 * their arguments; the text functions share one buffer, and only the process ids come from the
 * system. It defines some of the same static members and functions as the process and task
 * sources, so it takes their place in a program and cannot be linked beside them.
 */
#include "ZynSystemTools.h"
#include "ZynTime.h"
#include <unistd.h>

// These static members need a definition for the linker; none of the functions here reads or
// changes them.
std::list<ZynSystemTools::LocaleSettings> ZynSystemTools::sm_LocaleStack;
int ZynSystemTools::smBatchFileCounter = 0;
int ZynSystemTools::smMemoryRecordGuard = 1;
std::map<std::string, ZYN_POINT_IN_TIME> ZynSystemTools::smMemoryRecords;

namespace
{
// Static storage starts as zeros, so the functions returning this buffer give an empty text. They
// all return the same address: a caller that writes into it changes what the others show.
char gStubBuffer[64];
}

// The number is ignored, so 42 and 0 give the same text.
char* ZynSystemTools::ItoaSigned(int64_t)
{
    return gStubBuffer;
}
char* ZynSystemTools::ItoaUnsigned(uint64_t)
{
    return gStubBuffer;
}
char* ZynSystemTools::UItoa(uint64_t)
{
    return gStubBuffer;
}
char* ZynSystemTools::Ltoa(long)
{
    return gStubBuffer;
}
char* ZynSystemTools::Ultoa(unsigned long)
{
    return gStubBuffer;
}
char* ZynSystemTools::Lltoa(long long)
{
    return gStubBuffer;
}
char* ZynSystemTools::Ftoa(double, const std::string*)
{
    return gStubBuffer;
}
char* ZynSystemTools::Dtoa(double, const std::string*)
{
    return gStubBuffer;
}
std::string ZynSystemTools::ArrayFtoa(const double*, int, const std::string*)
{
    return "";
}
std::string ZynSystemTools::ArrayDtoa(const double*, int, const std::string*)
{
    return "";
}
std::string ZynSystemTools::MinusCorrection(const std::string& number)
{
    return number;
}
int ZynSystemTools::IsAlphaNum(char)
{
    return 0;
}
// Answers 0 even for "12", so callers take their branch for text that is no integer.
int ZynSystemTools::IsInteger(const std::string&)
{
    return 0;
}
std::string ZynSystemTools::GetAddr(const void*)
{
    return "";
}
void ZynSystemTools::SetLocaleToEnglish() {}
void ZynSystemTools::ResetLocale() {}
// Agrees with SetLocaleToEnglish, which pushes nothing here.
uint64_t ZynSystemTools::GetLocaleStackSize()
{
    return 0;
}
// A usable value that matches PathDelimStr, because callers such as JoinPath build real paths with
// it.
char ZynSystemTools::PathDelimChar()
{
    return '/';
}
std::string ZynSystemTools::PathDelimStr()
{
    return "/";
}
// All strings get the same hash, so code that tells strings apart by hash sees them as equal.
// GetHashAsStr returns the matching text.
int64_t ZynSystemTools::GetHash(const std::string&)
{
    return 0;
}
std::string ZynSystemTools::GetHashAsStr(const std::string&)
{
    return "0";
}
char* ZynSystemTools::TimeStamp()
{
    return gStubBuffer;
}
std::string ZynSystemTools::ETimeStamp()
{
    return "[00:00:00]";
}
// The buffers are left untouched and hold only what the caller put there. The time functions below
// likewise leave their reference arguments alone.
void ZynSystemTools::Datim(char*, char*, int) {}
void ZynSystemTools::CPUTime(char*) {}
void ZynSystemTools::Time(ZynTime&) {}
void ZynSystemTools::TimeDifference(ZynTime, ZynTime, ZynTime&) {}
void ZynSystemTools::ElapsedTime(ZynTime, ZynTime&) {}
// This clock stands still, so a difference between two readings is 0.
int32_t ZynSystemTools::TimeGetTime()
{
    return 0;
}
// Returns at once, so code that pauses between attempts runs without delay.
void ZynSystemTools::Sleep(int, int) {}
void ZynSystemTools::DebugSleep(int) {}
void ZynSystemTools::DumpTimeDiff(ZynTime, const std::string&, int) {}
// Nothing is trimmed: "a/" keeps its delimiter.
std::string ZynSystemTools::TrimPathDelim(const std::string& path)
{
    return path;
}
std::string ZynSystemTools::CorrectPathDelim(const std::string& path)
{
    return path;
}
// With the path unchanged, JoinPath of "a" and "b" gives exactly "a/b".
std::string ZynSystemTools::GetUniquePath(const std::string& path, int)
{
    return path;
}
int ZynSystemTools::PathListContains(const std::string&, const std::list<std::string>&)
{
    return 0;
}
std::string ZynSystemTools::GetEnvVar(const std::string&)
{
    return "";
}
// Returns 1 without storing anything; GetEnvVar still gives an empty text afterwards.
int ZynSystemTools::SetEnvVar(const std::string&, const std::string&)
{
    return 1;
}
std::string ZynSystemTools::ReplaceEnvVars(const std::string& text)
{
    return text;
}
std::string ZynSystemTools::GetCurrentWorkingDir()
{
    return "";
}
void ZynSystemTools::SetCurrentWorkingDir(const std::string&) {}
// Sets the same folder that GetTempFolder returns, without checking that it exists.
int ZynSystemTools::GetOSTempFolder(std::string& folder)
{
    folder = "/tmp";
    return 1;
}
std::string ZynSystemTools::GetTempFolder(const std::string&, const std::string&)
{
    return "/tmp";
}
// Nothing is started, and the handle pointer is not written, so the caller's variable keeps its
// old value. The other Execute forms and UnixExecute behave the same.
int ZynSystemTools::Execute(const std::string&, ZYN_SYS_FLAGS, void**, const char*)
{
    return 103;
}
int ZynSystemTools::Execute(const std::vector<std::string>&, ZYN_SYS_FLAGS, void**, const char*)
{
    return 103;
}
int ZynSystemTools::ExecuteSystem(const std::string&, const char*, ZYN_SYS_FLAGS)
{
    return 103;
}
// Also the value that the working ExecuteBatch returns on failure.
int ZynSystemTools::ExecuteBatch(const std::string&, ZYN_SYS_FLAGS)
{
    return 1;
}
// The same answer for any handle, null included.
int ZynSystemTools::GetProcessExitCode(void*)
{
    return 102;
}
void ZynSystemTools::TerminateProcess(void*) {}
std::vector<std::string> ZynSystemTools::SplitCommandLine(const std::string&)
{
    return {};
}
int ZynSystemTools::UnixExecute(const std::vector<std::string>&, ZYN_SYS_FLAGS, void**, const char*)
{
    return 103;
}
// The list is empty whatever the name, which fits the 0 from GetNumberOfProcesses.
std::vector<ZYN_TASK_PROP> ZynSystemTools::AskTaskManager(const std::string&)
{
    return {};
}
std::vector<ZYN_TASK_PROP> ZynSystemTools::AnalyzeTaskManagerFile(const std::string&, const std::string&)
{
    return {};
}
int ZynSystemTools::GetNumberOfProcesses(const std::string&)
{
    return 0;
}
void ZynSystemTools::TrackMemoryUsage(const std::string&) {}
std::string ZynSystemTools::GetMemoryUsage()
{
    return "0";
}
void ZynSystemTools::DumpMemoryUsage() {}
void ZynSystemTools::DumpMemoryUsage(const ZYN_POINT_IN_TIME&, int) {}
void ZynSystemTools::PrintMemoryInfo() {}
// Gives back the step without allocating or looking at the limit, so a step of 0 gives 0.
unsigned ZynSystemTools::GetSizeOfLargestAvailableMemoryBlock(unsigned step, unsigned)
{
    return step;
}
int ZynSystemTools::ConfigureHeap(int)
{
    return 1;
}
void ZynSystemTools::GetAndPrintMemoryUsage(uint64_t&) {}
uint64_t ZynSystemTools::PrintMemoryUsage(ZynLog*, const std::string&)
{
    return 0;
}
void ZynSystemTools::CheckSpace(uint64_t, const std::string&, const std::string&) {}
// The structure is not filled; only the return value is supplied.
int ZynSystemTools::GetDiskSpace(strucDiskSpaceInformation&, const std::string&)
{
    return 1;
}
int ZynSystemTools::GetDiskSpaceInt(strucDiskSpaceInformation*, const std::string&)
{
    return 1;
}
std::string ZynSystemTools::GetHostIdAsString()
{
    return "<unknown host>";
}
std::string ZynSystemTools::GetHostName()
{
    return "UnknownHost";
}
std::string ZynSystemTools::GetLoginName()
{
    return "UNKNOWN_USER";
}
std::string ZynSystemTools::GetOSName()
{
    return "<unknown OS>";
}
// A fixed answer on any platform, in line with the 1 from IsWinOS64.
OSVersion ZynSystemTools::GetWinOS()
{
    return OS_WIN64BIT;
}
int ZynSystemTools::IsWinOS64()
{
    return 1;
}
int ZynSystemTools::IsNX64()
{
    return 1;
}
int ZynSystemTools::IsAPI64()
{
    return 1;
}
int ZynSystemTools::IsCatia64()
{
    return 0;
}
// Together with GetPPID this asks the system, so names built from the id, such as the temporary
// file in ReplaceFileChecked, differ between processes running at the same time.
unsigned ZynSystemTools::GetPID()
{
    return static_cast<unsigned>(getpid());
}
unsigned ZynSystemTools::GetPPID()
{
    return static_cast<unsigned>(getppid());
}
// Null for any library name, and LibGetFunction gives null as well, so callers must be able to go
// on without the library.
void* ZynSystemTools::LibLoadExternal(const char*)
{
    return nullptr;
}
void* ZynSystemTools::LibGetFunction(void*, const char*)
{
    return nullptr;
}
void ZynSystemTools::LibFreeExternal(void*) {}
uint64_t ZynSystemTools::LibGetErrorMsg(char*, int)
{
    return 0;
}
void ZynSystemTools::ShowMessageEx(const std::string&) {}
void ZynSystemTools::OutDebugString(const char*) {}
int ZynSystemTools::OddVlmHacks()
{
    return 0;
}
int ZynSystemTools::OpenLastFileOf(const std::string&, const std::string&)
{
    return 0;
}
int ZynSystemTools::DiffLastFileOf(const std::string&)
{
    return 0;
}
int ZynSystemTools::MergeVEKMsgFile(const std::string&)
{
    return 1;
}
// The one function here that does not return: it throws an int, which a handler for std::exception
// does not catch.
void ZynSystemTools::DumpGenAttr(const std::string&, GenAttrBase*, int)
{
    throw 0;
}
// Empty because the functions here keep no state between calls.
void ZynSystemTools::ResetForTests() {}
