/*
 * Checks a text sink that appends to a string owned by the caller, a writer that gathers text
 * before handing it to a stream, and a conversion to a char16_t string. The writer tests read the
 * stream between calls, because the moment at which text goes out is what they pin down.
 */
#include "ZynStringBuffer.h"
#include "ZynBufferedLineWriter.h"
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

TEST(StringBuffer, UnboundedTakesEverything)
{
    std::string text = "x";
    ZynStringBuffer buffer(&text);
    ZynIStringBuffer& sink = buffer;
    sink.Append("abc");
    sink.Append(std::string(10000, 'y').c_str());
    EXPECT_EQ(text, "xabc" + std::string(10000, 'y'));
}

TEST(StringBuffer, BoundedAppendsTheMarkerOnceAndThenDrops)
{
    std::string text;
    ZynStringBuffer buffer(&text, 10);
    buffer.Append("abcdef");
    EXPECT_EQ(text, "abcdef");
    buffer.Append("ghij");
    EXPECT_EQ(text, "abcdefghij");
    // The eleventh character exceeds the bound of 10, so "k" is replaced by the marker.
    buffer.Append("k");
    EXPECT_EQ(text, "abcdefghij ...[more]\n");
    buffer.Append("l");
    buffer.Append("");
    EXPECT_EQ(text, "abcdefghij ...[more]\n");
}

TEST(StringBuffer, FirstTextTooLongLeavesOnlyTheMarker)
{
    std::string text;
    ZynStringBuffer buffer(&text, 3);
    buffer.Append("abcd");
    // This would fit into the bound of 3, but after the marker nothing more is taken.
    buffer.Append("a");
    EXPECT_EQ(text, " ...[more]\n");
}

TEST(BufferedLineWriter, WritesInPiecesOfAbout4096Characters)
{
    std::ostringstream stream;
    ZynBufferedLineWriter writer(&stream);
    writer.Write(std::string(4000, 'a'));
    EXPECT_EQ(stream.str(), "");
    // 4000 characters plus 201 would pass 4096, so the waiting text goes out first and the new
    // line waits.
    writer.WriteLine(std::string(200, 'b'));
    EXPECT_EQ(stream.str(), std::string(4000, 'a'));
    writer.Flush();
    EXPECT_EQ(stream.str(), std::string(4000, 'a') + std::string(200, 'b') + "\n");
}

TEST(BufferedLineWriter, ExactlyFullIsNotFlushedAndLongTextsStayWhole)
{
    std::ostringstream stream;
    ZynBufferedLineWriter writer(&stream);
    writer.Write(std::string(4095, 'a'));
    writer.Write("b");
    EXPECT_EQ(stream.str(), "");
    // The full 4096 go out now; the 5000 stay in one piece until the next write.
    writer.Write(std::string(5000, 'c'));
    EXPECT_EQ(stream.str().size(), 4096u);
    writer.Write("d");
    EXPECT_EQ(stream.str().size(), 4096u + 5000u);
}

TEST(BufferedLineWriter, ClearDropsAndDestructionFlushes)
{
    std::ostringstream stream;
    {
        ZynBufferedLineWriter writer(&stream);
        writer.WriteLine("dropped");
        writer.Clear();
        writer.WriteLine("kept");
    }
    EXPECT_EQ(stream.str(), "kept\n");

    ZynBufferedLineWriter noStream;
    noStream.WriteLine("lost");
    noStream.Flush();
    noStream.Flush();
}

TEST(NewWideStringTest, CopiesAndTerminates)
{
    // The caller owns the array, and it needs delete[].
    std::unique_ptr<char16_t[]> wide(NewWideString("ab"));
    EXPECT_EQ(std::u16string(wide.get()), u"ab");
    std::unique_ptr<char16_t[]> empty(NewWideString(""));
    EXPECT_EQ(empty[0], 0);
}
