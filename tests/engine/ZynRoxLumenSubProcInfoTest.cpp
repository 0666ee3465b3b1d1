/*
 * Checks the text file through which severe warnings are handed on between runs.
 * WriteErrorInfoToFile turns a record into one line of fields, ParseErrorInfoLine turns a line
 * back into a record, and GetErrorInfoFromFile reads the whole file into the severe warnings of
 * gRoxLumen. The tests cover the line format, texts that contain the separator or line breaks, and
 * input that has to be skipped or reported.
 */
#include "EngineTestSupport.h"

namespace
{
class SubProcInfo : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetOption("RoxLumenLogSubProcInfoFile", infoFile);
    }
    // The parameters put the texts first for short calls, while the record itself is filled in the
    // order time, message, detail, prefix.
    ZynSevereWarning Record(const std::string& message, const std::string& detail,
                            const std::string& prefix = "", const std::string& time = "[10:00:00]")
    {
        return {time, message, detail, prefix};
    }
    TempFolder dir{"morlex_engine_"};
    // Members are initialised in the order of their declaration, so dir has to stay above this
    // line, which uses it.
    std::string infoFile = dir.File("info.log");
};
} // namespace

TEST_F(SubProcInfo, PlainRecordKeepsTheLineFormat)
{
    gRoxLumen.WriteErrorInfoToFile(Record("msg", ""));
    // The fields are tag, time, prefix, message and detail, each closed by "|%|". An empty field
    // leaves two separators side by side.
    EXPECT_EQ(ReadWholeFile(infoFile), "<ERROR         >|%|[10:00:00]|%||%|msg|%||%|\n");
    ZynSevereWarning back;
    EXPECT_EQ(gRoxLumen.ParseErrorInfoLine("<ERROR         >|%|[10:00:00]|%||%|msg|%||%|", back), 0);
    EXPECT_EQ(back.mMessage, "msg");
    EXPECT_EQ(back.mDetail, "");
    EXPECT_EQ(back.mConsoleLogPrefix, "");
}

TEST_F(SubProcInfo, AwkwardTextsComeBackWhole)
{
    const std::string texts[] = {
        "a|%|b", "line\nnext", "cr\r\nlf", "|%%|",  "ends with |%",       "|%n literally",
        "%|x",   "x|",         "|",        "|%|%|", "C:\\jobs\\a\\x.prt",
    };
    for (const std::string& text : texts)
        gRoxLumen.WriteErrorInfoToFile(Record("m " + text, text, text));
    gRoxLumen.GetErrorInfoFromFile();
    ASSERT_EQ(gRoxLumen.GetSevereWarnings().size(), std::size(texts));
    // Message, detail and prefix are built from one text, so each record can be checked against
    // itself whatever its place in the map.
    for (const auto& entry : gRoxLumen.GetSevereWarnings())
    {
        const ZynSevereWarning& record = entry.second;
        EXPECT_EQ(record.mMessage, "m " + record.mDetail);
        EXPECT_EQ(record.mConsoleLogPrefix, record.mDetail);
    }
    for (const std::string& text : texts)
        EXPECT_TRUE(gRoxLumen.HasSevereWarning("m " + text, text)) << text;
}

TEST_F(SubProcInfo, ReadingSkipsDuplicatesOtherTagsAndEmptyMessages)
{
    gRoxLumen.WriteErrorInfoToFile(Record("same", "d", "", "[10:00:05]"));
    gRoxLumen.WriteErrorInfoToFile(Record("same", "d", "", "[10:00:01]"));
    gRoxLumen.WriteErrorInfoToFile(Record("", "no message"));
    std::ofstream(infoFile, std::ios::app) << "<DRW       INFO>|%|x|%|y|%|\n";
    gRoxLumen.GetErrorInfoFromFile();
    ASSERT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
    // The record with the earlier time is kept although it was written second, so the time decides
    // and not the order in the file.
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().begin()->second.mTimeStamp, "[10:00:01]");
}

TEST_F(SubProcInfo, ShortLinesAreReported)
{
    // The line ends after three fields, two short of a full record, so it gives a warning instead
    // of a half-filled entry.
    std::ofstream(infoFile) << "<ERROR         >|%|[10:00:00]|%|only|%|\n";
    gRoxLumen.GetErrorInfoFromFile();
    EXPECT_TRUE(Contains(console.str(), "@@ WARNING!: Invalid too short token line ><ERROR         >|%|"));
    EXPECT_TRUE(Contains(console.str(), "@@ WARNING!: Cannot parse ERROR information from line\n"));
}

TEST_F(SubProcInfo, MissingFileIsNoError)
{
    std::filesystem::remove(infoFile);
    gRoxLumen.GetErrorInfoFromFile();
    // Status 3 is the value a run starts with, so the missing file has raised no warning of any
    // kind.
    EXPECT_EQ(gRoxLumen.GetRunStatus(), 3);
}
