/*
 * Tests reading and writing of binary files byte by byte, and the search for runs of letters in
 * them. Numbers are stored with the high byte first, and a string as a four-byte length followed
 * by its characters. Most of the cases write raw bytes with the fixture and read them back through
 * ZynBinaryFile, to see what it returns, where the position ends and how many bytes it counts when
 * the contents are short or odd.
 */
#include "ZynBinaryFile.h"
#include "FilesTestSupport.h"
#include "ZynBinaryString.h"
#include "ZynError.h"
#include <sys/resource.h>

using ZynBinaryFileTest = FilesTest;

TEST_F(ZynBinaryFileTest, NumbersAreWrittenMostSignificantByteFirst)
{
    ZynBinaryFile file;
    file.SetFileName(Path("values.bin"));
    ASSERT_EQ(file.OpenForWriting(), 1);
    file.WriteInteger(1);
    file.WriteDouble(1.0);
    file.WriteString("abc");
    // 4 bytes for the integer, 8 for the double, and 4 + 3 for the length and text of the string.
    EXPECT_EQ(file.GetWrittenBytes(), 19u);
    // The file takes its place when it is complete.
    EXPECT_FALSE(Has("values.bin"));
    file.Close();
    // The length 19 has to be given, because the literal holds zero bytes and would otherwise end
    // at the first of them.
    EXPECT_EQ(Read("values.bin"), std::string("\0\0\0\1\x3F\xF0\0\0\0\0\0\0\0\0\0\3abc", 19));

    ASSERT_EQ(file.OpenForReading(), 1);
    int i = 0;
    double d = 0;
    std::string s;
    EXPECT_EQ(file.ReadInteger(i), 1);
    EXPECT_EQ(file.ReadDouble(d), 1);
    EXPECT_EQ(file.ReadString(s), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(file.GetCurrentPosition(), 19);
    // Position 4 skips the integer. After the double, the next four bytes are the length of the
    // string, which is why reading an integer there gives 3.
    file.SetCurrentPosition(4);
    EXPECT_EQ(file.ReadDouble(d), 1);
    EXPECT_EQ(file.ReadInteger(i), 1);
    EXPECT_EQ(i, 3);
}

TEST_F(ZynBinaryFileTest, ReadingShortAndOddContents)
{
    ZynBinaryFile file;
    file.SetFileName(Path("x.bin"));
    // With the high byte first, 0 0 1 0 is 256; the opposite order would give 65536.
    Write("x.bin", std::string("\0\0\1\0", 4));
    ASSERT_EQ(file.OpenForReading(), 1);
    int value = 0;
    EXPECT_EQ(file.ReadInteger(value), 1);
    EXPECT_EQ(value, 256);
    file.Close();

    Write("x.bin", std::string("\0\0\1", 3));
    ASSERT_EQ(file.OpenForReading(), 1);
    EXPECT_EQ(file.ReadInteger(value), 0);
    // The counter goes up by the four bytes asked for, not by the three that the file holds.
    EXPECT_EQ(file.GetReadBytes(), 4u);
    file.Close();

    // The length says 3, but the text handed back ends at the zero byte, and the call still
    // reports success.
    Write("x.bin", std::string("\0\0\0\3a\0c", 7));
    ASSERT_EQ(file.OpenForReading(), 1);
    std::string text = "unchanged";
    EXPECT_EQ(file.ReadString(text), 1);
    EXPECT_EQ(text, "a");
    file.Close();

    std::string big(5000, 'z');
    // The bytes 13 88 are the length 5000 in hexadecimal.
    Write("x.bin", std::string("\0\0\x13\x88", 4) + big);
    ASSERT_EQ(file.OpenForReading(), 1);
    EXPECT_EQ(file.ReadString(), big);
    file.Close();

    ZynBinaryFile unnamed;
    EXPECT_EQ(unnamed.Open(ZynBinaryFile::Reading), 0);
    EXPECT_THROW(unnamed.GetCurrentPosition(), ZynError);
}

namespace
{
// On Linux ru_maxrss is in kilobytes. It is a peak and does not fall when memory is released, so
// even a brief large allocation remains visible in a later reading.
long PeakKiloBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

TEST_F(ZynBinaryFileTest, LengthBeyondTheEndOfTheFileIsNotAllocated)
{
    // Lengths of 256 MiB that a few bytes of file cannot hold.
    const std::string promise("\x10\0\0\0", 4);
    struct Case
    {
        std::string content;
        // True takes the length from the caller instead of from the first four bytes of the file.
        bool internal;
    };
    const Case cases[] = {{promise, false}, {promise + "abc", false}, {"abc", true}};
    const long before = PeakKiloBytes();
    for (const Case& c : cases)
    {
        Write("short.bin", c.content);
        ZynBinaryFile file;
        file.SetFileName(Path("short.bin"));
        ASSERT_EQ(file.OpenForReading(), 1);
        std::string text = "unchanged";
        EXPECT_EQ(c.internal ? file.InternalReadString(0x10000000, text) : file.ReadString(text), 0);
        EXPECT_EQ(text, "unchanged");
        // A failed read leaves the position at the end of the file: 4, 7 and 3 for the three
        // cases.
        EXPECT_EQ(file.GetCurrentPosition(), static_cast<int64_t>(c.content.size()));
        if (!c.internal)
        {
            // The length asked for is counted in full, although the file could not deliver it.
            EXPECT_EQ(file.GetReadBytes(), 4u + 0x10000000u);
        }
        EXPECT_EQ(file.ReadString(), "");
    }
    // The limit is 64 MiB, a quarter of a single promised length, so one real allocation of that
    // size would exceed it.
    EXPECT_LT(PeakKiloBytes() - before, 64 * 1024);

    // A length that the file holds exactly is still read.
    Write("exact.bin", std::string("\0\0\0\3abc", 7));
    ZynBinaryFile file;
    file.SetFileName(Path("exact.bin"));
    ASSERT_EQ(file.OpenForReading(), 1);
    EXPECT_EQ(file.ReadString(), "abc");
    file.SetCurrentPosition(4);
    std::string text;
    EXPECT_EQ(file.InternalReadString(3, text), 1);
    EXPECT_EQ(text, "abc");
    // Three bytes follow position 4, so asking for 3 succeeds and asking for 4 fails.
    file.SetCurrentPosition(4);
    EXPECT_EQ(file.InternalReadString(4, text), 0);
}

TEST_F(ZynBinaryFileTest, LetterRunScan)
{
    struct Case
    {
        std::string content, stop;
        int minLength;
        std::list<std::string> runs;
    };
    // Runs shorter than minLength are dropped, here ab. The scan ends at the stop text, which is
    // itself still part of the result.
    const Case cases[] = {
        {"ab cde fghi!?", "", 3, {"cde", "fghi"}},
        {"ab cde fghi!?", "cde", 3, {"cde"}},
        // The last byte is read, and a run open at the end counts.
        {"ab cde fghi!", "", 3, {"cde", "fghi"}},
        {"ab cde fghi", "", 3, {"cde", "fghi"}},
    };
    for (const auto& c : cases)
    {
        Write("scan.bin", c.content);
        ZynBinaryFile file;
        file.SetFileName(Path("scan.bin"));
        EXPECT_EQ(file.ReadStringsL(c.stop, c.minLength), c.runs) << c.content;
    }
}

TEST_F(ZynBinaryFileTest, ContainsStringFindsWholeRunsOnly)
{
    // In the second and third case the word is part of a longer run of letters and does not count.
    // The last two check a run that ends just before or exactly at the end of the file.
    const std::pair<std::string, int> cases[] = {{"xx Arrangements; yy", 1},
                                                 {"xxArrangements; yy", 0},
                                                 {"Arrangementsx; yy", 0},
                                                 {"xx Arrangements.", 1},
                                                 {"xx Arrangements", 1}};
    for (const auto& [content, expected] : cases)
    {
        Write("part.prt", content);
        ZynBinaryFile file;
        file.SetFileName(Path("part.prt"));
        EXPECT_EQ(file.ContainsString("Arrangements"), expected) << content;
        EXPECT_EQ(file.ContainsString(""), 0);
    }
    ZynBinaryFile missing;
    missing.SetFileName(Path("missing.prt"));
    EXPECT_EQ(missing.ContainsString("Arrangements"), 0);
}

TEST(ZynBinaryStringTest, ComparesByteByByte)
{
    const unsigned char ab[] = {'a', 'b'};
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_TRUE(ZynBinaryString() == ZynBinaryString());
    EXPECT_FALSE(ZynBinaryString(ab, 2) == ZynBinaryString(abc, 3));
    ZynBinaryString copy(ZynBinaryString(abc, 3));
    EXPECT_TRUE(copy == ZynBinaryString(abc, 3));
}
