/*
 * Prints what the user sees when a run ends: a headline with program name, version and result,
 * then, for status 1, the collected severe warnings one by one, and last the files that could not
 * be loaded. PrintEndSummary starts the chain, and each of the other two methods is called by the
 * one before it. The headline depends on the run status and on the number of records in
 * mSevereWarnings at that moment.
 */
#include "ZYNNXSysUtils.h"
#include "ZynEngineOptions.h"
#include "ZynEngineServices.h"
#include "ZynOptionList.h"
#include "ZynProcessorInfo.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"

void ZynRoxLumen::PrintEndSummary()
{
    smAborting = 1;
    ZynProcessorInfo& info = ZynProcessorInfo::GetInstance();
    std::string name = info.GetProgramName();
    // "Only" replaces the program name and "Add" shows both names; with another value the name
    // from ZynProcessorInfo stays.
    const std::string probe = ZynOptionList::Text("RoxLumenRoxProbe");
    if (probe == "Only")
        name = "ROXProbe";
    else if (probe == "Add")
        name = "ROXLumen/ROXProbe";
    if (ZYNNXSysUtils_ErrorOccurred() || ZynEngineOptions::TestSwitch("AlwaysAddNXSysLog"))
        ZynEngineServices::EmbedNXSysLog();
    const std::string head = name + " [V" + info.GetVersion() + "]";
    const std::string success = head + " finished successfully.";
    const std::string warnings = head + " finished successfully, " + "but with WARNING(s).";
    // Exactly one record gives the singular wording; another count, also 0, gives the plural.
    const std::string severe = head + " finished, but " +
                               (mSevereWarnings.size() == 1 ? "a severe WARNING" : "severe WARNINGS") +
                               " occurred, see summary below.";
    const std::string logFile = ZynSystemTools::GetUniquePath(ZynOptionList::Text("LogFile"), 0);
    const std::string hint = "\n@@           in the console window or the logfile \n@@           " + logFile;

    const int status = GetRunStatus();
    // The success text is the default and keeps an empty detail; status 2 and the two severe
    // states below replace both.
    std::string text = success;
    std::string detail;
    if (status == 2)
    {
        text = warnings;
        detail = "Please check the WARNING output" + hint;
    }
    else if (status == 1 || status == RUN_STATUS_ABORTED)
    {
        text = severe;
        detail = "Please also check the WARNING output" + hint;
    }
    Message(text, detail, status, 1, 1, 1, 0);
    // An aborted run shares the severe headline but gets no list of records, and so no load
    // failure report from here either.
    if (status == 1)
        PrintSevereWarningSummary();
}

void ZynRoxLumen::PrintSevereWarningSummary()
{
    // The loop walks a copy, so whatever SevereWarning does to mSevereWarnings cannot disturb the
    // iteration.
    const std::map<std::string, ZynSevereWarning> records = mSevereWarnings;
    const int count = static_cast<int>(records.size());
    const bool childRun = ZynOptionList::Int("RoxLumenSubProcLevel") > 0;
    for (const auto& [key, record] : records)
    {
        // Keys must begin with a number, or std::stoi throws. The map sorts them as text, so "10"
        // comes before "2" unless the keys are padded.
        const std::string head =
            "#" + ZynStringTools::CounterTag(std::stoi(key), count) + " " + record.mTimeStamp;
        std::string text =
            childRun && !record.mConsoleLogPrefix.empty() ? " " + record.mConsoleLogPrefix : "";
        text += " " + record.mMessage;
        // The detail is indented to start below the text after the head: a head of 20 characters
        // gives 21 blanks, the extra one matching the blank that begins the text.
        const std::string detail =
            record.mDetail.empty() ? std::string() : std::string(head.size() + 1, ' ') + record.mDetail;
        SevereWarning(head + text, detail);
        if (childRun)
            WriteErrorInfoToFile(record);
    }
    if (count > 0)
        ForcedInfoSeparator();
    // Runs even when there are no records, since tolerated load failures are looked up separately.
    PrintLoadFailureReport();
}

void ZynRoxLumen::PrintLoadFailureReport()
{
    const std::vector<std::string> nodes =
        ZynEngineServices::GetNodesWithMarker("ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED");
    if (nodes.empty())
        return;
    const bool one = nodes.size() == 1;
    SevereWarning("The following " + (one ? std::string() : std::to_string(nodes.size())) + " file" +
                  (one ? "" : "s") + " could not be loaded (and " + (one ? "is" : "are") +
                  " only tolerated due to -LoadFailureToleration=" +
                  ZynOptionList::Text("RoxLumenLoadFailureToleration") + ")");
    // The std::string is needed because two character literals cannot be joined with +.
    SevereWarning(std::string("The father/child structure 'at ") + (one ? "this file" : "these files") +
                  "' is NOT GUARANTEED TO BE VALID, and meta data will not be updated !");
    ForcedInfoSeparator();
    for (const std::string& node : nodes)
        SevereWarning("[UNLOADABLE FILE]  " + node);
    ForcedInfoSeparator();
}
