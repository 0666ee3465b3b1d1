// The error records a child run hands to its parent through the sub-process info file
// (ZynRoxLumen::WriteErrorInfoToFile, GetErrorInfoFromFile, ParseErrorInfoLine) and the line reader
// under them (ZynFileSystem::SplitLines). First input byte: even, the rest is an info file as it is;
// odd, the rest holds records separated by the byte 0x1E, each four fields (time stamp, message, detail,
// console prefix) separated by 0x1F, which the target writes through the engine.
// Promised: lines split at "\n" with one "\r" before it dropped and nothing else lost; a record the
// engine wrote comes back whole, whatever its fields hold; a line that parses gives a record that is
// written and parsed back the same; nothing in a file as it is ends the run.
#include "FuzzSupport.h"
#include "ZynFileSystem.h"
#include "ZynSevereWarning.h"
#include "ZynStringTools.h"

namespace
{
const std::string kInfoFile = "subproc_info.log";

std::string Joined(const std::vector<std::string>& lines, bool finalBreak)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i + 1 < lines.size() || finalBreak ? "\n" : "");
    return text;
}

void CheckLines(const std::string& text)
{
    const std::vector<std::string> lines = ZynFileSystem::SplitLines(text);
    for (const std::string& line : lines)
        FUZZ_CHECK(line.find('\n') == std::string::npos, "text " + fuzz::Show(text));
    const bool finalBreak = !text.empty() && text.back() == '\n';
    FUZZ_CHECK(Joined(lines, finalBreak) == ZynStringTools::ReplaceSubString(text, "\r\n", "\n"),
               "text " + fuzz::Show(text));
}

bool SameRecord(const ZynSevereWarning& a, const ZynSevereWarning& b)
{
    return a.mTimeStamp == b.mTimeStamp && a.mMessage == b.mMessage && a.mDetail == b.mDetail &&
           a.mConsoleLogPrefix == b.mConsoleLogPrefix;
}

std::string ShowRecord(const ZynSevereWarning& record)
{
    return "time " + fuzz::Show(record.mTimeStamp) + " message " + fuzz::Show(record.mMessage) + " detail " +
           fuzz::Show(record.mDetail) + " prefix " + fuzz::Show(record.mConsoleLogPrefix);
}

// The records as the engine writes them into one info file, read back line by line through the parser.
std::vector<ZynSevereWarning> WrittenAndParsed(const std::vector<ZynSevereWarning>& records)
{
    std::filesystem::remove(kInfoFile);
    for (const ZynSevereWarning& record : records)
        gRoxLumen.WriteErrorInfoToFile(record);
    std::string content;
    if (!records.empty())
        FUZZ_CHECK(ZynFileSystem::ReadFile(kInfoFile, content), ShowRecord(records[0]));
    std::vector<ZynSevereWarning> back;
    for (const std::string& line : ZynFileSystem::SplitLines(content))
    {
        ZynSevereWarning record;
        FUZZ_CHECK(gRoxLumen.ParseErrorInfoLine(line, record) == 0, "line " + fuzz::Show(line));
        back.push_back(record);
    }
    return back;
}

void CheckWrittenAndParsed(const std::vector<ZynSevereWarning>& records)
{
    const std::vector<ZynSevereWarning> back = WrittenAndParsed(records);
    FUZZ_CHECK(back.size() == records.size(),
               std::to_string(records.size()) + " records, " + std::to_string(back.size()) + " lines");
    for (size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(SameRecord(back[i], records[i]),
                   "written " + ShowRecord(records[i]) + "\nread " + ShowRecord(back[i]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 8192)
        return 0;
    const fuzz::Scope scope;
    fuzz::OptionList().GetOption("RoxLumenLogSubProcInfoFile")->SetValue(kInfoFile);
    const std::string rest = fuzz::Text(data, size, 1);
    CheckLines(rest);

    if ((data[0] & 1) == 0)
    {
        fuzz::WriteScratchFile(kInfoFile, rest);
        gRoxLumen.GetErrorInfoFromFile();
        std::vector<ZynSevereWarning> parsed;
        for (const std::string& line : ZynFileSystem::SplitLines(rest))
        {
            ZynSevereWarning record;
            if (gRoxLumen.ParseErrorInfoLine(line, record) == 0)
                parsed.push_back(record);
        }
        CheckWrittenAndParsed(parsed);
        return 0;
    }

    std::vector<ZynSevereWarning> records;
    for (const std::string& block : fuzz::Split(rest, '\x1e', 64))
    {
        std::vector<std::string> fields = fuzz::Split(block, '\x1f', 4);
        fields.resize(4);
        records.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    CheckWrittenAndParsed(records);
    // The same file read as the parent reads it.
    gRoxLumen.ResetForTests();
    gRoxLumen.GetErrorInfoFromFile();
    for (const ZynSevereWarning& record : records)
        if (!record.mMessage.empty())
            FUZZ_CHECK(gRoxLumen.HasSevereWarning(record.mMessage, record.mDetail), ShowRecord(record));
    return 0;
}
