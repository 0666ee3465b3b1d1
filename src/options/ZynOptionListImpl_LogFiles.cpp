/*
 * Works out where the run's log output goes and opens the files for it. CheckLogFileOption fills
 * in an empty LogFile and tries whether that file can be written, while SetLogStream settles the
 * name to use, opens it and points gFileLog and gCompressedLog at the streams. Both work on option
 * LogFile, and both refuse symbolic links. Streams opened through OpenLogStream are kept in one
 * list, which is flushed at exit.
 */
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynOptionList.h"
#include "ZynOptionListImpl.h"
#include "ZynSystemTools.h"
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

namespace
{
// The log streams stay open to the end of the process; at exit they are flushed but never closed, so
// late messages still find them.
std::vector<std::ofstream*>& OpenLogStreams()
{
    // The vector itself is never deleted, so no static destructor can take it away before
    // FlushLogStreams runs.
    static std::vector<std::ofstream*>* streams = new std::vector<std::ofstream*>;
    return *streams;
}

void FlushLogStreams()
{
    for (std::ofstream* stream : OpenLogStreams())
        stream->flush();
}

// A log file is never written through a symbolic link: one planted beside the input would let the run
// overwrite whatever it points to.
bool IsLinkedName(const std::string& name)
{
    return ZynFileSystem::IsLink(name);
}

std::ofstream* OpenLogStream(const std::string& name)
{
    // Null stands for a link as well as for a failed open; SetLogStream asks IsLinkedName again to
    // tell the two apart.
    if (IsLinkedName(name))
        return nullptr;
    auto* stream = new std::ofstream(name, std::ios::out | std::ios::trunc);
    if (!*stream)
    {
        delete stream;
        return nullptr;
    }
    // The list is empty only until the first successful open, so the exit handler is registered
    // once.
    if (OpenLogStreams().empty())
        std::atexit(FlushLogStreams);
    OpenLogStreams().push_back(stream);
    return stream;
}

} // namespace

void ZynOptionListImpl::CheckLogFileOption(int mode)
{
    if (mode != 0)
        return;
    ZynOption* logFile = GetOption("LogFile");
    const std::string inPath = Value("InFile");
    std::string name = logFile->GetValueString();
    if (name.empty() && mInputRefused)
    {
        // A refused input is not looked up as a directory; the name is made from the tail of its
        // path alone.
        name = ZynFileTools::GetPathTail(inPath) + ".result.log";
        logFile->SetValue(name);
    }
    else if (name.empty())
    {
        // An input directory gets result.log inside it; an input file a.prt gives
        // a.prt.result.log.
        name = ZynFolderTools::IsDirectory(inPath) ? JoinToDirectory(inPath, "result.log")
                                                   : inPath + ".result.log";
        logFile->SetValue(name);
    }
    StripTrailingPathDelimiter(name);
    if (ZynFolderTools::IsDirectory(name))
    {
        name = JoinToDirectory(name, BaseNameOf(inPath) + ".log");
        logFile->SetValue(name);
    }
    // Asked before the probe, because opening with trunc would already empty the file behind the
    // link.
    const bool linked = IsLinkedName(name);
    std::ofstream probe;
    if (!linked)
        probe.open(name, std::ios::out | std::ios::trunc);
    if (!probe.is_open())
    {
        const std::string ruler(65, '-');
        std::cout << "\n" << ruler << "\n";
        if (linked)
            std::cout << "LogFile is a symbolic link, it is not written through it: " << name << "\n";
        std::cout << "LogFile cannot be created: " << name << ", redirecting output to stderr.\n"
                  << ruler << "\n"
                  << std::endl;
    }
}

void ZynOptionListImpl::SetLogStream(int target)
{
    if (target != ZynOptionList::LOGFILE)
        return;
    ZynOption* logFile = GetOption("LogFile");
    const std::string inPath = Value("InFile");
    std::string name = logFile->GetValueString();
    const std::string watched = Value("RoxLumenTrackTachometerFile");
    if (!logFile->IsSpecified() && !watched.empty())
        name = watched + ".log"; // a progress viewer logs beside the progress file it watches
    else if (!logFile->IsSpecified())
    {
        // For part.prt the dot is at 4, so substr(0, 5) keeps "part." and the name becomes
        // part.log; without a suffix, .log is appended.
        const size_t dot = SuffixDot(inPath);
        name = dot == std::string::npos ? inPath + ".log" : inPath.substr(0, dot + 1) + "log";
    }
    logFile->SetValue(name);
    std::ofstream* stream = OpenLogStream(name);
    // When no file could be opened the log goes to std::cerr, so its messages are not lost.
    gFileLog.SetStream(stream ? static_cast<std::ostream*>(stream) : &std::cerr);

    // Detached first, so that the return below leaves no compressed stream set.
    gCompressedLog.SetStream(nullptr);
    std::string compressed = Value("LogFileCompressed");
    if (compressed == "None" || inPath.find("v5repair") == std::string::npos)
        return;
    if (compressed.empty())
        compressed = ZynSystemTools::GetUniquePath(ZynFileTools::GetDirectoryPath(name) + ".." +
                                                   ZynSystemTools::PathDelimStr() + "compressed_" +
                                                   ZynFileTools::GetFileNamePart(name));
    gConsoleLog << ZynLog::Always << "@@ INFO    : Compressed logfile will be written to: " << std::endl;
    gConsoleLog << ZynLog::Always << "@@           " << compressed << std::endl;
    if (std::ofstream* compressedStream = OpenLogStream(compressed))
        gCompressedLog.SetStream(compressedStream);
    else if (IsLinkedName(compressed))
        gConsoleLog << ZynLog::Always
                    << "@@ WARNING : Compressed logfile is a symbolic link, it is not written: " << compressed
                    << std::endl;
}
