/*
 * Decides from a child run's log whether the child succeeded, and carries its findings into this
 * run. CheckSuccess loads the log once into a ChildLog, looks for the final success line, takes
 * over the memory figure and then reports errors or warnings. Once the log file is found, the
 * result of 1 or 0 depends on the success line alone; error and warning texts add messages without
 * changing it.
 */
#include "ZynBatchJob.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynStringTools.h"
#include "ZynSubAssManager.h"
#include <charconv>
#include <fstream>
#include <vector>

namespace
{
const std::string kModule = "ZynSubAssManager::CheckSuccess";
const std::string kMemoryText = "Max. memory usage";
const std::string kCumulated = "(cumulated)";
// Pieces of a memory line of the exit table, and the one that holds the figure.
constexpr size_t kMemoryLinePieces = 9;
// Zero-based, so the figure is the seventh of the nine pieces.
constexpr size_t kMemoryFigurePiece = 6;

// The child's log, read once; every search answers the last line that contains a text.
class ChildLog
{
public:
    explicit ChildLog(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            // The list of lines stays empty, so later searches answer 0 and CheckSuccess ends with
            // 0.
            gRoxLumen.Message(path + " cannot be opened", "", ZynRoxLumen::MSG_WARNING);
            return;
        }
        std::string line;
        while (std::getline(file, line))
        {
            // Binary mode can leave the carriage return of a CRLF line in place. It has to go,
            // because CheckSuccess compares a whole line for equality.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            mLines.push_back(std::move(line));
        }
    }

    // The 1-based number of the last line that contains text, 0 when none does; line receives it.
    size_t FindLastLineContaining(const std::string& text, std::string& line) const
    {
        // Counting from size down to 1 avoids unsigned wrap-around at zero and makes i the line
        // number: a hit in mLines[4] returns 5.
        for (size_t i = mLines.size(); i > 0; --i)
            if (mLines[i - 1].find(text) != std::string::npos)
            {
                line = mLines[i - 1];
                return i;
            }
        line.clear();
        return 0;
    }

    bool Contains(const std::string& text) const
    {
        std::string line;
        return FindLastLineContaining(text, line) != 0;
    }

private:
    std::vector<std::string> mLines;
};

// The peak memory figure of the child's exit table, taken over into this run's sub-process peak.
void TakeOverMemoryUsage(const ChildLog& log, const std::string& subProcId)
{
    const std::string memoryText = kMemoryText + " (" + subProcId + ")";
    std::string line;
    if (!log.FindLastLineContaining(memoryText, line))
        return;
    std::string cumulatedLine;
    // The cumulated line wins when there is one. For id 7 the searches are for "Max. memory usage
    // (7)" and "Max. memory usage (7)(cumulated)".
    if (log.FindLastLineContaining(memoryText + kCumulated, cumulatedLine))
        line = cumulatedLine;
    std::vector<std::string> pieces;
    // Empty pieces are dropped so that columns padded with several spaces do not shift the index
    // of the figure.
    for (const std::string& piece : ZynStringTools::TokenizeToVector(line, " ", 1))
        if (!piece.empty())
            pieces.push_back(piece);
    if (pieces.size() != kMemoryLinePieces)
        return;
    // Dots are grouping marks: 1.234.567 becomes 1234567.
    const std::string digits = ZynStringTools::ReplaceSubString(pieces[kMemoryFigurePiece], ".", "");
    long long kiloBytes = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), kiloBytes);
    // The whole text must be a number. For 12a the parse stops before the a, and an overflow sets
    // error; both leave the recorded peak alone.
    if (error == std::errc() && end == digits.data() + digits.size())
        gRoxLumen.RecordSubProcMemoryUsage(kiloBytes);
}

// A child that ended without a controlled abort: its NX system log goes into this run's log.
void CopyNXSystemLog(const ChildLog& log, const std::string& subProcId)
{
    std::string line;
    if (!log.FindLastLineContaining(ZynRoxLumenUtils::GetNXSysLogLabel(subProcId), line))
        return;
    gRoxLumen.DebugMessage(kModule, "matchsyslog (1) = >" + line + "<");
    // The path is expected between the last '>' and one closing character: a line ending in
    // >/work/a.syslog< gives /work/a.syslog.
    line.pop_back();
    const std::string path = line.substr(line.rfind('>') + 1);
    if (ZynFileTools::Exists(path))
        ZynFileTools::AppendFileToLog(path, "[" + subProcId + "][NX SYSTEM LOG]");
    else
        gRoxLumen.InfoMessage(">" + path + "< does not exist");
}
} // namespace

int ZynSubAssManager::CheckSuccess(ZynBatchJob& job)
{
    const std::string logFile = job.GetOption("LogFile");
    if (logFile.empty() || !ZynFileTools::Exists(logFile))
    {
        gRoxLumen.SevereWarning("Logfile >" + logFile + "< for subprocess does not exist", "");
        return 0;
    }
    const std::string subProcId = job.GetOption("RoxLumenSubProcID");
    const std::string programName = ZynBatchJob::ChildProgramName();
    const std::string successMessage =
        "*** " + programName + " <<SubProc " + subProcId + ">> finished successfully ! *** ";
    const ChildLog log(logFile);

    std::string match;
    const size_t lineNumber = log.FindLastLineContaining(successMessage, match);
    gRoxLumen.DebugMessage(kModule, "logfile  = >" + logFile + "<");
    gRoxLumen.DebugMessage(kModule, "sucmsg   = >" + successMessage + "<");
    gRoxLumen.DebugMessage(kModule, "match    = >" + match + "<");
    gRoxLumen.DebugMessage(kModule, "contains = >" + std::to_string(lineNumber) + "<");

    // Done before the verdict, so the memory of a failed child counts too.
    TakeOverMemoryUsage(log, subProcId);

    int result = 1;
    // Containing the message is not enough: the last line with it must equal it exactly, trailing
    // space included, so a prefixed or quoted copy of the message counts as failure.
    if (lineNumber == 0 || match != successMessage)
    {
        gRoxLumen.SevereWarning("Subprocess did NOT finish successfully",
                                "(Final success message [" + successMessage + "] is not contained)");
        // The "Exiting" text marks a controlled abort, which explains itself; the NX system log is
        // fetched just for the other failures.
        if (!log.Contains("Exiting " + programName + " due to the following fact"))
            CopyNXSystemLog(log, subProcId);
        result = 0;
    }

    const std::string prefix = job.GetOption("RoxLumenConsoleLogPrefix");
    // Checked for successful and failed children alike. Errors take precedence, so a log with both
    // texts gets no warning message.
    if (log.Contains(" occurred, see summary below."))
    {
        gRoxLumen.GetErrorInfoFromFile();
        gRoxLumen.SevereWarning("Subprocess >" + prefix + "< finished with error(s)", "");
    }
    else if (log.Contains(std::string(" finished successfully, ") + "but with WARNING(s)."))
        gRoxLumen.Message("Subprocess finished with warning(s): ", "[OMIT-IN-DIFF] >" + prefix + "<",
                          ZynRoxLumen::MSG_WARNING);
    return result;
}
