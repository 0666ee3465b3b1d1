/*
 * Runs the reading, writing and rewriting of text and binary files on real files in the fixture's
 * folder, then checks both the contents and the log. A missing input mostly shows as an empty
 * result plus a log message, while replacing text in a missing file throws ZynError. The line
 * functions differ in what they keep of line ends, duplicates and order, and the expected values
 * here spell that out. The log builds up within a test, so checks that something is absent from it
 * need it cleared first.
 */
#include "FilesTestSupport.h"
#include "ZynError.h"
#include "ZynFileTools.h"
#include <list>

using ZynFileToolsText = FilesTest;

TEST_F(ZynFileToolsText, AppendLineAndTheNullLine)
{
    // This special text creates the file without writing a line; on the existing file below it
    // adds nothing.
    ZynFileTools::ZynAppendLine(Path("a.txt"), "ZYN_NULL_LINE");
    EXPECT_TRUE(Has("a.txt"));
    EXPECT_EQ(Read("a.txt"), "");
    ZynFileTools::ZynAppendLine(Path("a.txt"), "one");
    ZynFileTools::ZynAppendLine(Path("a.txt"), "ZYN_NULL_LINE");
    ZynFileTools::ZynAppendLine(Path("a.txt"), "two");
    EXPECT_EQ(Read("a.txt"), "one\ntwo\n");
    // A folder that does not exist: nothing, and no message.
    ZynFileTools::ZynAppendLine(Path("nodir/a.txt"), "x");
    EXPECT_FALSE(Has("nodir"));
}

TEST_F(ZynFileToolsText, WriteLinesReplacesTheFile)
{
    Write("out.txt", "old\n");
    ZynFileTools::WriteLines(std::list<std::string>{"a", "b"}, Path("out.txt"));
    EXPECT_EQ(Read("out.txt"), "a\nb\n");
    EXPECT_TRUE(Logged(">" + Path("out.txt") + "< exists, deleting"));
    // An empty list still replaces the file and leaves it with no content.
    ZynFileTools::WriteLines(std::list<std::string>{}, Path("out.txt"));
    EXPECT_TRUE(Has("out.txt"));
    EXPECT_EQ(Read("out.txt"), "");
    // From a map the keys are written in key order and the values are dropped: "m" comes before
    // "z", and neither "1" nor "2" appears.
    ZynFileTools::WriteLines(std::map<std::string, std::string>{{"z", "1"}, {"m", "2"}}, Path("map.txt"));
    EXPECT_EQ(Read("map.txt"), "m\nz\n");
    ZynFileTools::WriteLines(std::list<std::string>{"a"}, Path("nodir/x.txt"));
    EXPECT_TRUE(Logged(">" + Path("nodir/x.txt") + "< could not be written"));
}

TEST_F(ZynFileToolsText, WriteLinesUnderKeepEverythingAppends)
{
    // With this switch the old file is not deleted first, so the new lines land behind its
    // content.
    SetTestSwitches("KeepEverything");
    Write("out.txt", "old\n");
    ZynFileTools::WriteLines(std::list<std::string>{"new"}, Path("out.txt"));
    EXPECT_EQ(Read("out.txt"), "old\nnew\n");
}

TEST_F(ZynFileToolsText, AppendFileCopiesTheWholeSource)
{
    // The long run with a distinct ending exposes a copy that stops early or loses the last bytes.
    std::string big(300000, 'q');
    big += "end";
    Write("target", "head\n");
    Write("source", big);
    ZynFileTools::AppendFile(Path("target"), Path("source"));
    EXPECT_EQ(Read("target"), "head\n" + big);
}

TEST_F(ZynFileToolsText, ReplaceInFileKeepsLineEndsAndMode)
{
    // Covers three line ends: CRLF and LF are kept, and the last line, which has none, gains an
    // LF. Both letters "a" in "last a" are replaced.
    Write("f.txt", "a-x-a\r\nxx\nlast a");
    // These permissions must survive the rewriting of the file.
    fs::permissions(Path("f.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ZynFileTools::ReplaceInFile(Path("f.txt"), "a", "bb");
    EXPECT_EQ(Read("f.txt"), "bb-x-bb\r\nxx\nlbbst bb\n");
    EXPECT_EQ(fs::status(Path("f.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A text with a line end never matches.
    ZynFileTools::ReplaceInFile(Path("f.txt"), "xx\nl", "Y");
    EXPECT_EQ(Read("f.txt"), "bb-x-bb\r\nxx\nlbbst bb\n");
    // One entry in the folder means that no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ZynFileToolsText, ReplaceInFileEdgeCases)
{
    // Nothing to do: the file is not even looked for.
    ZynFileTools::ReplaceInFile(Path("missing.txt"), "", "x");
    ZynFileTools::ReplaceInFile(Path("missing.txt"), "x", "x");
    EXPECT_THROW(ZynFileTools::ReplaceInFile(Path("missing.txt"), "a", "b"), ZynError);
    EXPECT_TRUE(Logged(">" + Path("missing.txt") + "< does not exist"));
    // An empty file stays empty and is no error.
    Write("empty.txt", "");
    ZynFileTools::ReplaceInFile(Path("empty.txt"), "a", "b");
    EXPECT_EQ(Read("empty.txt"), "");
    // Lines of any length come through whole.
    std::string longLine(5 * 1024 * 1024, 'a');
    Write("long.txt", "first\n" + longLine + "\nthird a\n");
    ZynFileTools::ReplaceInFile(Path("long.txt"), "third", "3rd");
    EXPECT_EQ(Read("long.txt"), "first\n" + longLine + "\n3rd a\n");
}

TEST_F(ZynFileToolsText, LineReaders)
{
    std::string longLine(5000, 'x');
    Write("lines.txt", "\n\nb\r\na\n" + longLine + "\nb\nlast");
    // The carriage return is stripped, empty and repeated lines are kept in file order, and the
    // last line counts without a line end.
    std::list<std::string> expected{"", "", "b", "a", longLine, "b", "last"};
    EXPECT_EQ(ZynFileTools::ReadLines(Path("lines.txt")), expected);
    auto map = ZynFileTools::ReadLinesAsMap(Path("lines.txt"));
    // Seven lines give five keys, since the empty line and "b" occur twice.
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.begin()->first, "");
    EXPECT_EQ(map["a"], std::string(1, '\x01'));
    // Line ends come out uniform: the carriage return is gone and the last line gains an LF.
    EXPECT_EQ(ZynFileTools::ReadTextFile(Path("lines.txt")), "\n\nb\na\n" + longLine + "\nb\nlast\n");
    Write("empty.txt", "");
    EXPECT_EQ(ZynFileTools::ReadTextFile(Path("empty.txt")), "");
    EXPECT_TRUE(ZynFileTools::ReadLines(Path("missing")).empty());
    EXPECT_TRUE(Logged("Input file " + Path("missing") + " cannot be opened"));
}

TEST_F(ZynFileToolsText, CountMatchingLinesCountsDistinctLines)
{
    Write("c.txt", "ab\nab\nabc\nb\n");
    // With 1 the text may stand anywhere in the line: "ab" and "abc" match, and the repeated "ab"
    // counts once, giving 2. With 0 the whole line must be equal, giving 1.
    EXPECT_EQ(ZynFileTools::CountMatchingLines(Path("c.txt"), "ab", 1), 2);
    EXPECT_EQ(ZynFileTools::CountMatchingLines(Path("c.txt"), "ab", 0), 1);
}

TEST_F(ZynFileToolsText, AppendFileToLogComposesNumberedLines)
{
    Write("three.txt", "a\nb\nc\n");
    int length = -1;
    EXPECT_EQ(ZynFileTools::AppendFileToLog(Path("three.txt"), "P", &length, "", 1, 0), 0);
    EXPECT_NE(Log().find("P  1 a\nP  2 b\nP  3 c\n"), std::string::npos) << Log();
    // This is the length of the file, three lines of two bytes; prefix and numbers are not
    // included.
    EXPECT_EQ(length, 6);
    // Without this reset the search for "P  1 a" below would find the output of the first call.
    file.str("");
    ZynFileTools::AppendFileToLog(Path("three.txt"), "P", &length, "b", 1, 0);
    EXPECT_NE(Log().find("P  2 b\n"), std::string::npos);
    EXPECT_EQ(Log().find("P  1 a"), std::string::npos);
    ZynFileTools::AppendFileToLog(Path("missing"), "P");
    EXPECT_TRUE(Logged("File >" + Path("missing") + "< does not exist, cannot append to log"));
}

TEST_F(ZynFileToolsText, AppendFileToLogSumsTaskSizes)
{
    std::string me = std::to_string(::getpid());
    Write("tasks.txt", "prog.exe 4711 Console 1 12.345 K\nmorlex " + me +
                           " Console 1 2,000 K\nshort 1 2 3 K\nlower 4711 Console 1 99 k\n");
    // Dot and comma both count as thousands separators: 12345 + 2000 = 14345. The short line and
    // the one with a small "k" add nothing. The line carrying this process's own id gets the mark
    // checked below.
    EXPECT_EQ(ZynFileTools::AppendFileToLog(Path("tasks.txt"), "", nullptr, "", 1, 1), 14345);
    EXPECT_TRUE(Logged("2,000 K <--- this is me\n"));
}

TEST_F(ZynFileToolsText, BinaryFileReading)
{
    Write("bin", std::string("a\0b", 3));
    ZynBinaryString content = ZynFileTools::ReadBinaryFile(Path("bin"));
    ASSERT_EQ(content.GetLength(), 3u);
    EXPECT_EQ(content.GetData()[1], 0);
    Write("empty", "");
    EXPECT_EQ(ZynFileTools::ReadBinaryFile(Path("empty")).GetLength(), 0u);
    // An empty file and a missing one both give length 0; the log tells them apart.
    EXPECT_FALSE(Logged("WARNING!"));
    // The caller owns the returned object and has to delete it.
    std::unique_ptr<ZynBinaryString> owned(ZynFileTools::ReadBinaryFileNew(Path("bin")));
    EXPECT_TRUE(*owned == content);
    EXPECT_EQ(ZynFileTools::ReadBinaryFile(Path("missing")).GetLength(), 0u);
    EXPECT_TRUE(Logged("ZynFileTools::ReadBinaryFile - Failed to open >"));
}

TEST_F(ZynFileToolsText, OutputStreamAppendsToAnExistingFile)
{
    Write("log.txt", "one\n");
    std::unique_ptr<std::ofstream> stream(ZynFileTools::OpenOutputStream(Path("log.txt")));
    ASSERT_TRUE(stream);
    *stream << "two\n";
    // Destroying the stream flushes and closes it; before that the new line might not be in the
    // file yet.
    stream.reset();
    EXPECT_EQ(Read("log.txt"), "one\ntwo\n");
    EXPECT_EQ(ZynFileTools::OpenOutputStream(Path("nodir/x.txt")), nullptr);
}

TEST_F(ZynFileToolsText, SmarTeamCorrection)
{
    // The text between the last backslash and the percent sign is the file name, here placed in
    // the test's folder.
    EXPECT_EQ(ZynFileTools::SmarTeamCorrection("SMARTEAM:C:\\vault\\abc.prt%12"), dir + "/abc.prt");
    // Both a backslash and a percent sign are needed; if one is missing, the link comes back
    // unchanged with a message.
    EXPECT_EQ(ZynFileTools::SmarTeamCorrection("SMARTEAM:abc.prt%12"), "SMARTEAM:abc.prt%12");
    EXPECT_TRUE(Logged("Unexpected filename of SMARTEAM based link (II):"));
    EXPECT_EQ(ZynFileTools::SmarTeamCorrection("SMARTEAM:C:\\x\\abc.prt"), "SMARTEAM:C:\\x\\abc.prt");
    EXPECT_TRUE(Logged("Unexpected filename of SMARTEAM based link:"));
    // Needed for the check on an empty log below: a prefix in small letters is no such link and
    // passes without a message.
    ClearLog();
    EXPECT_EQ(ZynFileTools::SmarTeamCorrection("smarteam:x\\y%1"), "smarteam:x\\y%1");
    EXPECT_EQ(Log(), "");
}

TEST_F(ZynFileToolsText, ReplaceInFileOnAReadOnlyFileKeepsItReadOnly)
{
    Write("ro.txt", "old text\n");
    MakeReadOnly("ro.txt");
    ZynFileTools::ReplaceInFile(Path("ro.txt"), "old", "new");
    EXPECT_EQ(Read("ro.txt"), "new text\n");
    // The content was replaced although the file is read-only, and the protection is in place
    // again afterwards.
    EXPECT_EQ(ZynFileTools::IsReadOnly(Path("ro.txt")), 1);
}
