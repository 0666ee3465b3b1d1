/*
 * Brings the NX system log into the run's own log and reports the exceptions recorded in it.
 * GetSysLogName finds the file and keeps its name for later calls; EmbedNXSysLog then either
 * appends the contents to the log or puts a copy into the working directory, and ScanNXSysLog
 * searches the file line by line.
 */
#include "ZYNNXSession.h"
#include "ZynEngineOptions.h"
#include "ZynFileTools.h"
#include "ZynNXPDMTools.h"
#include "ZynNXPartsAccess.h"
#include "ZynNXTextBuffers.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTmpFile.h"
#include <fstream>

namespace
{
// The comparison is strict: a copy of 999999 bytes is below the limit, one of 1000000 is not.
constexpr unsigned long long kEmbedLimit = 1000000;
constexpr size_t kLineLimit = 4096;
const char* const kPrefix = "[NX SYSTEM LOGFILE]";

// Asked from the library until it answers with a name.
std::string& HeldSysLogName()
{
    static std::string name;
    return name;
}
} // namespace

// Empties the held name, so the next GetSysLogName asks the session again.
void ZynNXPDMTools::ResetSysLogNameForTests()
{
    HeldSysLogName().clear();
}

std::string ZynNXPDMTools::GetSysLogName()
{
    std::string& held = HeldSysLogName();
    if (held.empty())
    {
        const std::string name = ZynNXTextBuffers::Read(1024,
                                                        [](char* buffer)
                                                        {
                                                            ZYNNXSession::GetSysLogName(buffer);
                                                            return 0;
                                                        });
        // An empty answer is not held, so a call made too early does not block a later one from
        // finding the name.
        if (!name.empty())
            held = ZynSystemTools::GetUniquePath(name, 0);
    }
    return held;
}

void ZynNXPDMTools::EmbedNXSysLog()
{
    const std::string name = GetSysLogName();
    if (!ZynFileTools::Exists(name))
    {
        gRoxLumen.Message("NX system logfile >" + name + "< does not exist or cannot be read", "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    // NX keeps writing its log; a copy holds still while it is measured and read.
    ZynTmpFile copy("__syslogcopy__", 0);
    ZynFileTools::ZynCopyFile(name, copy.GetPath(), 0);
    // Away from home a small log is embedded without asking; in the other cases the test switch
    // decides. A log of 2000000 bytes is thus embedded only with the switch on.
    const bool embed =
        !ZynNXPartsAccess::Get().IsAtHome() && ZynFileTools::GetFileSize(copy.GetPath()) < kEmbedLimit
            ? true
            : ZynEngineOptions::TestSwitch("EmbedNXSysLog");
    if (embed)
    {
        gRoxLumen.InfoMessage("Contents of NX system logfile >" + name + "< : ", "");
        ZynFileTools::AppendFileToLog(copy.GetPath(), kPrefix);
        return;
    }
    gRoxLumen.InfoMessage("NX system logfile >" + name + "< gets copied to nxsys.log", "");
    ZynFileTools::ZynCopyFile(name, gRoxLumen.InWorkingDir("nxsys.log"), 0);
}

void ZynNXPDMTools::ReportNXSysLogExceptions()
{
    ScanNXSysLog(GetSysLogName());
}

void ZynNXPDMTools::ScanNXSysLog(const std::string& fileName)
{
    if (!ZynFileTools::Exists(fileName))
    {
        gRoxLumen.Message("NX system logfile >" + fileName + "< does not exist", "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    std::ifstream in(fileName, std::ios::binary);
    const std::string lead = std::string(kPrefix) + " ";
    std::string pending;
    for (std::string line; std::getline(in, line);)
    {
        // The file is opened in binary mode, so a carriage return before the line feed may still
        // be there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of 4096 characters or more ends the whole scan, not just that line. An exception
        // still pending is reported after the loop.
        if (line.size() >= kLineLimit)
            break;
        if (!pending.empty())
        {
            gRoxLumen.SevereWarning(pending, lead + line);
            pending.clear();
        }
        if (ZynStringTools::Contains(line, "*** EXCEPTION: Error code"))
            pending = lead + line;
    }
    // An exception on the last line read has no line after it; it is still reported.
    if (!pending.empty())
        gRoxLumen.SevereWarning(pending, lead + "<end of file>");
}
