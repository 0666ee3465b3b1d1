/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 and the pool of reusable scratch
 * buffers. One table of valid and malformed texts drives both the UTF-16 and the UTF-32 tests, so
 * the two paths must agree on what they refuse. The string conversions refuse a bad text as a
 * whole by returning an empty string, whereas the pointer-based routines report a status and the
 * place where they stopped. The pool is a single shared instance, so its tests first put it into a
 * known state.
 */
#include "ZynUnicodeTools.h"
#include "ZynScratchBuffers.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using UT = ZynUnicodeTools;

namespace
{
// Since an empty utf16 marks a refusal, a valid empty text can't be a row of this table; it is
// checked on its own after the loop.
struct Utf8Case
{
    const char* name;
    std::string utf8;
    std::u16string utf16; // empty: the text is refused
};

// Valid texts and the malformed forms that must be refused as a whole.
const std::vector<Utf8Case> kUtf8Cases = {
    {"ascii", "Part-1", u"Part-1"},
    {"two bytes", "\xC3\xA4\xC3\x9F", u"\u00E4\u00DF"},
    {"three bytes", "\xE2\x82\xAC x", u"\u20AC x"},
    {"four bytes", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"latin-1 byte", "M\xFCller", u""},
    {"truncated two-byte", "ab\xC3", u""},
    {"truncated three-byte", "\xE2\x82", u""},
    {"truncated four-byte", "\xF0\x9F\x98", u""},
    {"stray continuation", "a\x80z", u""},
    {"overlong two-byte", "\xC0\x80", u""},
    {"overlong three-byte", "\xE0\x80\x80", u""},
    {"overlong four-byte", "\xF0\x80\x80\x80", u""},
    {"encoded surrogate", "\xED\xA0\x80", u""},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u""},
    {"lead byte F5", "\xF5\x80\x80\x80", u""},
    {"lead byte FF", "\xFF", u""},
    {"continuation missing", "\xE2\x41\x80", u""},
};
} // namespace

TEST(UnicodeConversion, Utf8ToUtf16AcceptsWellFormedAndRefusesMalformedText)
{
    for (const Utf8Case& c : kUtf8Cases)
    {
        EXPECT_EQ(UT::UTF8ToUTF16(c.utf8.c_str()), c.utf16) << c.name;
        EXPECT_EQ(UT::UTF8ToUTF16(c.utf8), c.utf16) << c.name;
        // A refused text has no UTF-16 form to convert back, so the round trip is limited to the
        // valid rows.
        if (!c.utf16.empty())
        {
            EXPECT_EQ(UT::UTF16ToUTF8(c.utf16.c_str()), c.utf8) << c.name;
        }
    }
    EXPECT_EQ(UT::UTF8ToUTF16(""), u"");
}

TEST(UnicodeConversion, Utf8ToUtf32FollowsTheSameRules)
{
    for (const Utf8Case& c : kUtf8Cases)
    {
        const std::u32string points = UT::UTF8ToUTF32(c.utf8);
        // Compares only whether both results are empty, which ties the UTF-32 path to the same
        // verdict for each row without a second column of expected values.
        EXPECT_EQ(points.empty(), c.utf16.empty()) << c.name;
        if (!points.empty())
        {
            EXPECT_EQ(UT::UTF32ToUTF16(points), c.utf16) << c.name;
        }
    }
}

TEST(UnicodeConversion, Utf16ToUtf8RefusesUnpairedSurrogates)
{
    // In order: a high surrogate alone, a low one alone, a high one followed by a letter, a low
    // one at the end, and a pair in the wrong order.
    const std::u16string cases[] = {std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)),
                                    std::u16string{char16_t(0xD800), u'a'},
                                    std::u16string{u'a', char16_t(0xDFFF)},
                                    std::u16string{char16_t(0xDC00), char16_t(0xD800)}};
    for (const std::u16string& text : cases)
        EXPECT_EQ(UT::UTF16ToUTF8(text.c_str()), "") << text.size();
    EXPECT_EQ(UT::UTF16ToUTF8(u""), "");
}

TEST(UnicodeConversion, Utf32ToUtf16KeepsSupplementaryCharactersAndRefusesNonScalars)
{
    EXPECT_EQ(UT::UTF32ToUTF16(U"a\U0001F600b"), u"a\U0001F600b");
    // Neither a surrogate nor 0x110000, the first value past the Unicode range, is a character, so
    // both are refused even though they fit into a char32_t.
    EXPECT_EQ(UT::UTF32ToUTF16(std::u32string(1, char32_t(0xD800))), u"");
    EXPECT_EQ(UT::UTF32ToUTF16(std::u32string(1, char32_t(0x110000))), u"");
    EXPECT_EQ(UT::UTF32ToUTF16(U""), u"");
}

TEST(UnicodeConversion, EveryScalarValueSurvivesAllConversions)
{
    std::u32string all;
    // Starts at 1 because UTF16ToUTF8 is handed a bare pointer below, where a zero would end the
    // text at once. Leaving out the 2048 surrogates makes 1,112,063 characters in one string.
    for (char32_t c = 1; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(c);
    const std::u16string utf16 = UT::UTF32ToUTF16(all);
    // A refusal shows up as an empty string, so the test stops here rather than comparing two huge
    // texts.
    ASSERT_FALSE(utf16.empty());
    const std::string utf8 = UT::UTF16ToUTF8(utf16.c_str());
    ASSERT_FALSE(utf8.empty());
    EXPECT_EQ(UT::UTF8ToUTF32(utf8), all);
    EXPECT_EQ(UT::UTF8ToUTF16(utf8), utf16);
}

TEST(UnicodeConversion, StartsWithLegalUtf8LooksAtTheFirstSequenceOnly)
{
    // The third row is legal although 0xFF follows, as the check ends with the first sequence, C3
    // A4. An empty text counts as legal.
    struct
    {
        const char* text;
        bool legal;
    } cases[] = {{"", true},
                 {"a", true},
                 {"\xC3\xA4\xFF", true},
                 {"\xE2\x82\xAC", true},
                 {"\xC3", false},
                 {"\xC0\x80", false},
                 {"\xF5", false},
                 {"\x80", false},
                 {"\xE2\x82", false},
                 {"\xED\xA0\x80", false}};
    for (const auto& c : cases)
        EXPECT_EQ(UT::StartsWithLegalUTF8(c.text), c.legal) << c.text;
}

TEST(UnicodeConversion, ReferenceRoutinesReportWhereTheyStopped)
{
    const std::string text = "a\xE2\x82\xAC";
    const auto* begin = reinterpret_cast<const UT::UTF8*>(text.data());
    const UT::UTF8* source = begin;
    // Room for one unit: the letter a fills it, and the euro sign has been read but can't be
    // stored. The source pointer must go back to its first byte so that a caller can go on from
    // there with a new buffer.
    char16_t target[1];
    char16_t* out = target;
    EXPECT_EQ(UT::ConvertUTF8toUTF16(&source, begin + text.size(), &out, target + 1, UT::strictConversion),
              UT::targetExhausted);
    EXPECT_EQ(source, begin + 1); // backed up to the start of the euro sign
    EXPECT_EQ(out, target + 1);

    source = begin;
    char16_t room[4];
    out = room;
    // The source ends at begin + 3, which cuts off the last of the euro sign's three bytes. The
    // target has room to spare, so the status must blame the source, and the pointer again stays
    // at the start of the unfinished sequence.
    EXPECT_EQ(UT::ConvertUTF8toUTF16(&source, begin + 3, &out, room + 4, UT::strictConversion),
              UT::sourceExhausted);
    EXPECT_EQ(source, begin + 1);

    const std::u16string pair = u"\U0001F600";
    const UT::UTF16* wide = reinterpret_cast<const UT::UTF16*>(pair.data());
    // U+1F600 needs four bytes in UTF-8. With room for three, nothing may be written, so the
    // output pointer stays where it was.
    UT::UTF8 bytes[3];
    UT::UTF8* byteOut = bytes;
    EXPECT_EQ(UT::ConvertUTF16toUTF8(&wide, wide + 2, &byteOut, bytes + 3, UT::strictConversion),
              UT::targetExhausted);
    EXPECT_EQ(byteOut, bytes);
}

TEST(ScratchBuffers, SlotsGrowOnlyAndAreClearedAtEveryRequest)
{
    ZynScratchBuffers& pool = ZynScratchBuffers::GetInstance();
    // Other tests may have enlarged or released the slots of the shared pool; the reset brings
    // back the starting sizes checked next.
    pool.ResetForTests();
    EXPECT_EQ(pool.GetSlotSize(1), 4096u);
    EXPECT_EQ(pool.GetSlotSize(2), 2048u);
    EXPECT_EQ(pool.GetSlotSize(3), 2048u);
    char* first = pool.GetCharBuffer1(100);
    first[0] = 'x';
    // Only 100 bytes were asked for, but the slot keeps its 4096, so index 4095 is valid. The next
    // request has to clear the whole slot, not just the part asked for.
    first[4095] = 'y';
    char* again = pool.GetCharBuffer1(100);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[0], '\0');
    EXPECT_EQ(again[4095], '\0');
    pool.GetCharBuffer1(5000);
    // The slot grows to exactly the size requested, and the smaller request after it doesn't
    // shrink it.
    EXPECT_EQ(pool.GetSlotSize(1), 5000u);
    pool.GetCharBuffer1(10);
    EXPECT_EQ(pool.GetSlotSize(1), 5000u);
}

TEST(ScratchBuffers, TypedAccessorsCountElements)
{
    ZynScratchBuffers& pool = ZynScratchBuffers::GetInstance();
    // Releasing first takes away the starting sizes; otherwise a slot could already be larger than
    // the small requests below and hide their size in bytes.
    pool.ReleaseAll();
    pool.GetWideBuffer4(10);
    // Arguments count elements while GetSlotSize counts bytes: 10 wide units of 2 bytes make 20,
    // and 10 UTF-32 units of 4 bytes make 40.
    EXPECT_EQ(pool.GetSlotSize(4), 20u);
    pool.GetUTF32Buffer202(10);
    EXPECT_EQ(pool.GetSlotSize(202), 40u);
    pool.Release(4);
    EXPECT_EQ(pool.GetSlotSize(4), 0u);
    pool.GetAnonymousBuffer(16)[15] = 'z';
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetSlotSize(1), 0u);
    EXPECT_EQ(pool.GetSlotSize(202), 0u);
    // A request for zero elements still has to return a usable pointer, even right after
    // everything was released.
    EXPECT_NE(pool.GetCharBuffer100(0), nullptr);
}
