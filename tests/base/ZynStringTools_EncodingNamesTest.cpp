/*
 * Checks how numeric character references turn into text, how tags are picked out of markup and
 * how Format sizes its result. CharRefText maps one code to its text, and DecodeCharRefs applies
 * such texts to the references inside a string. DumpTagLines is run against both of its targets,
 * the log and a file. The tests share a fixture derived from StringToolsLog, whose log they read
 * back.
 */
#include "ZynStringToolsTest.h"

using ST = ZynStringTools;

namespace
{
class CharReferences : public StringToolsLog
{
};
} // namespace

TEST_F(CharReferences, CharRefTextTable)
{
    // Codes outside the table give <UNKNOWN>, even 65, which is plain ASCII. 176 maps to a
    // backtick, not to its Latin-1 byte 0xB0.
    const std::pair<int, const char*> cases[] = {{176, "`"},
                                                 {196, "\xC4"},
                                                 {214, "\xD6"},
                                                 {220, "\xDC"},
                                                 {223, "\xDF"},
                                                 {228, "\xE4"},
                                                 {246, "\xF6"},
                                                 {252, "\xFC"},
                                                 {8960, "<DIAMETER>"},
                                                 {8982, "<POSITION>"},
                                                 {9005, "<CYLINDRICITY>"},
                                                 {9007, "<SYMMETRY>"},
                                                 {9008, "<TOTAL-RUNOUT>"},
                                                 {9418, "(U)"},
                                                 {65, "<UNKNOWN>"},
                                                 {0, "<UNKNOWN>"},
                                                 {-1, "<UNKNOWN>"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ST::CharRefText(code), text) << code;
}

TEST_F(CharReferences, DecodeCharRefs)
{
    // Text that is not a closed numeric reference stays as written, such as a named entity or a
    // non-digit before the semicolon. A closed reference is replaced even if its number is empty
    // or too large for an int, and then gives <UNKNOWN>. Leading zeros do not matter. In "&&#228;"
    // the second ampersand does not start a reference of its own.
    struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a&#8960;b", "a<DIAMETER>b"},
        {"&#228;&#246;", "\xE4\xF6"},
        {"&amp;", "&amp;"},
        {"&#12x", "&#12x"},
        {"&#;", "<UNKNOWN>"},
        {"&&#228;", "&&#228;"},
        {"x&#9418;&#176;", "x(U)`"},
        {"&#0000228;", "\xE4"},
        {"&#99999999999;", "<UNKNOWN>"},
        {"", ""},
        // A reference left open at the end is kept as written.
        {"x&#12", "x&#12"},
        {"x&", "x&"},
        {"AT&T", "AT&T"},
        {"x&#", "x&#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ST::DecodeCharRefs(c.text), c.expected) << c.text;

    // Seventy digits are left as written, while the eleven digits in the table above become
    // <UNKNOWN>, so a very long run is not taken as a reference at all.
    const std::string longRun = "&#" + std::string(70, '1') + ";";
    EXPECT_EQ(ST::DecodeCharRefs(longRun.c_str()), longRun);
}

TEST_F(CharReferences, DumpTagLinesEmitsTagsOnly)
{
    // An empty file name sends the tags to the log, one INFO line for each. The texts between and
    // after the tags are dropped.
    ST::DumpTagLines("<a x=\"1\">text</a><b/>tail", "");
    EXPECT_EQ(Log(), "@@ INFO    : <a x=\"1\">\n@@ INFO    : </a>\n@@ INFO    : <b/>\n");
}

TEST_F(CharReferences, DumpTagLinesReplacesTheFile)
{
    const TempFolder dir("zst-tags-");
    const std::string file = dir.Write("tags.txt", "old\n");
    // With a file name the tags are written without the log prefix, and the earlier content "old"
    // must be gone.
    ST::DumpTagLines("<r><c/></r>", file);
    EXPECT_EQ(ReadWholeFile(file), "<r>\n<c/>\n</r>\n");
}

TEST_F(CharReferences, FormatMeasuresBeforeItWrites)
{
    EXPECT_EQ(ST::Format("0x%02X", 0xE4u), "0xE4");
    // The result has 5002 characters, so a fixed buffer of a few thousand bytes would cut it.
    EXPECT_EQ(ST::Format("%s-%d", std::string(5000, 'a').c_str(), 7), std::string(5000, 'a') + "-7");
    EXPECT_EQ(ST::Format("%s", ""), "");
}
