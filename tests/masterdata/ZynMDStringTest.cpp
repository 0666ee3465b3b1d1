/*
 * Checks the text forms of master data: option strings in bracketed groups, the assembled string
 * with its names and values, and matrix values made of tabs and newlines. AssembleMDString writes
 * attributes in the order of the map's keys and DeAssembleMDString reads them back, both with the
 * separator set in an option. Parsing a synch-code list also records how names were written, and
 * RevertAttrName relies on that.
 */
#include "MDTestFixture.h"

#include <string>

namespace
{
using Map = ZynMDUtils::AttrMap;

class MDStringTest : public MDTest
{
protected:
    // The parse is made for its side effect and the returned map is dropped. Without it,
    // Partnumber could not be written back as PartNumber.
    void SetUp() override
    {
        MDTest::SetUp();
        // The written names come from the synch-code lists.
        ZynMDUtils::GetAttrsFromOptString("(PartNumber,2779)(Nomenclature,2009)(j0Nomenclature_en_us,2229)"
                                          "(Remark,2000)(j0RevSeq,2779)",
                                          1);
    }
};

TEST_F(MDStringTest, GroupParserReadsCodesForTheModesPosition)
{
    const std::string list = "(PartNumber,2779)  \t(Nomenclature,2009)";
    // Position 2 reads 7 from 2779 and 0 from 2009; a 0 leaves the attribute out.
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString(list, 2), (Map{{"Partnumber", "7"}}));
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString(list, 6), Map{});
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString(list, 0), Map{});
    // Position 5 is one past the four digits and reads the terminating NUL, which counts as a
    // code. Position 6 lies further out and gives nothing.
    const std::string nul(1, '\0');
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString(list, 5), (Map{{"Nomenclature", nul}, {"Partnumber", nul}}));
    // A code too short for the position is read safely and leaves the attribute out.
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString("(Short,2)(Empty,)", 3), Map{});
    EXPECT_EQ(ZynMDUtils::GetAttrsFromOptString("(Short,2)", 2), (Map{{"Short", nul}}));
}

TEST_F(MDStringTest, AttributeMapKeysAreTslForms)
{
    // Both names become the key A, and the first value wins.
    EXPECT_EQ(ZynMDUtils::GetAttrMapFromOptString("(a,1)(A,2)"), (Map{{"A", "1"}}));
    const Map blanks = ZynMDUtils::GetAttrMapFromOptString("( PartNumber ,SNR)");
    ASSERT_EQ(blanks.size(), 1u);
    EXPECT_EQ(blanks.begin()->first[0], ' ');
    // A second opening bracket starts a new group, so the unfinished x is dropped. With three
    // fields the last two are taken as name and value.
    EXPECT_EQ(ZynMDUtils::GetAttrMapFromOptString("(x,(y,1)"), (Map{{"Y", "1"}}));
    EXPECT_EQ(ZynMDUtils::GetAttrMapFromOptString("(a,b,c)"), (Map{{"B", "c"}}));
    EXPECT_EQ(ZynMDUtils::GetAttrMapFromOptString(""), Map{});
}

TEST_F(MDStringTest, AssembledStringFormat)
{
    struct Case
    {
        const char* sep;
        Map attrs;
        const char* text;
    };
    // A line break inside a value is followed by the separator, which marks the next line as a
    // continuation. A nomenclature split at the slash adds its parts as Nomenclature_1 and
    // Nomenclature_3, while the en_us form adds its first part as Nomenclature_2.
    const Case cases[] = {
        {":", {}, ""},
        {":",
         {{"Nomenclature", "Cover / Lid"}, {"Partnumber", "A12"}},
         "Nomenclature:Cover / Lid\nNomenclature_1:Cover\nNomenclature_3:Lid\nPartNumber:A12"},
        {":", {{"Remark", "a\nb"}}, "Remark:a\n:b"},
        {"::", {{"Remark", "a\nb"}, {"Partnumber", "x::y"}}, "PartNumber::x::y\nRemark::a\n::b"},
        {":", {{"J0nomenclature_en_us", "Cap / Top"}}, "j0Nomenclature_en_us:Cap / Top\nNomenclature_2:Cap"},
    };
    for (const auto& c : cases)
    {
        SetOption("RoxLumenMDStringSep", c.sep);
        EXPECT_EQ(ZynMDUtils::AssembleMDString(c.attrs), c.text) << c.text;
    }
}

TEST_F(MDStringTest, RoundTripGivesEveryValueBack)
{
    const Map attrs = {{"Partnumber", "A 123"},
                       {"Remark", "line one\nline two\n"},
                       {"J0revseq", "0001.002"},
                       {"Nomenclature", "Cover / Lid / Top"},
                       {"J0nomenclature_en_us", "x:y"}};
    for (const char* sep : {":", "::", "=>"})
    {
        SetOption("RoxLumenMDStringSep", sep);
        Map back = ZynMDUtils::DeAssembleMDString(ZynMDUtils::AssembleMDString(attrs));
        EXPECT_EQ(back["Nomenclature_1"], "Cover") << sep;
        EXPECT_EQ(back["Nomenclature_3"], "Lid / Top") << sep;
        EXPECT_EQ(back["Nomenclature_2"], "x:y") << sep;
        // The derived lines come back as entries of their own and are removed before the
        // comparison with the input.
        back.erase("Nomenclature_1");
        back.erase("Nomenclature_2");
        back.erase("Nomenclature_3");
        EXPECT_EQ(back, attrs) << sep;
    }
}

TEST_F(MDStringTest, BadLinesAreDroppedWithAWarning)
{
    SetOption("RoxLumenMDStringSep", ":");
    // The first line continues a value, but no name precedes it, so it is dropped. The blank line
    // is the one counted as lacking the delimiter; the final newline starts no further line.
    EXPECT_EQ(ZynMDUtils::DeAssembleMDString(":lost\nA:1\n\nB:2\n"), (Map{{"A", "1"}, {"B", "2"}}));
    EXPECT_TRUE(Logged("Internal error: changing the value of an empty attrname"));
    EXPECT_EQ(CountInFile("does not contaion the delimiter"), 1);
    ClearLog();
    EXPECT_EQ(ZynMDUtils::DeAssembleMDString(""), Map{});
    EXPECT_FALSE(Logged("WARNING"));
    SetOption("RoxLumenMDStringSep", "");
    EXPECT_EQ(ZynMDUtils::DeAssembleMDString("A:1\nB:2"), Map{});
    EXPECT_EQ(CountInFile("does not contaion the delimiter"), 2);
}

TEST_F(MDStringTest, LongSeparatorCutShortAtALineEndIsReadSafely)
{
    SetOption("RoxLumenMDStringSep", ":::");
    // The line for A ends after one of the three colons and still counts as a name with an empty
    // value. The next line adds a line break and no text.
    EXPECT_EQ(ZynMDUtils::DeAssembleMDString("A:\n:\nB:::2"), (Map{{"A", "\n"}, {"B", "2"}}));
}

TEST_F(MDStringTest, NomenclatureSplit)
{
    using Parts = std::pair<std::string, std::string>;
    // The split needs a blank on both sides of the slash and happens at the first match, so a
    // later slash stays in the second part.
    const std::pair<const char*, Parts> cases[] = {
        {"Cover / Lid", {"Cover", "Lid"}},
        {"Cover/Lid", {"Cover/Lid", ""}},
        {"/ Lid", {"/ Lid", ""}},
        {"Cover /", {"Cover /", ""}},
        {"Cover / Lid / Top", {"Cover", "Lid / Top"}},
        {"Cover / ", {"Cover", ""}},
        {"", {"", ""}},
    };
    for (const auto& [value, parts] : cases)
        EXPECT_EQ(ZynMDUtils::SplitNomenclature(value), parts) << value;
}

TEST_F(MDStringTest, UnknownNameIsWrittenInTslForm)
{
    EXPECT_EQ(ZynMDUtils::RevertAttrName("Unlisted"), "Unlisted");
    EXPECT_TRUE(Logged("Cannot revert attr name >Unlisted<"));
    EXPECT_EQ(ZynMDUtils::RevertAttrName("Partnumber"), "PartNumber");
}

TEST_F(MDStringTest, MatrixValues)
{
    struct Case
    {
        std::string value;
        int isMatrix, rows, cols;
        int col, row;
        std::string cell;
    };
    // GetMatrixVal takes the column before the row, both counted from zero. A cell missing from a
    // short last row or outside the matrix reads as empty. A trailing newline counts as one more
    // row, and a carriage return stays in its cell.
    const Case cases[] = {
        {"", 0, 1, 1, 0, 0, ""},
        {"a\tb\nc\td", 1, 2, 2, 1, 1, "d"},
        {"a\tb\nc\td", 1, 2, 2, 0, 1, "c"},
        {"a\tb\nc", 1, 2, 2, 1, 1, ""},
        {"a\tb\n", 1, 2, 2, 1, 0, "b"},
        {"\t", 1, 1, 2, 1, 0, ""},
        {"a\tb\r\nc\td", 1, 2, 2, 1, 0, "b\r"},
        {"a\t\tc", 1, 1, 3, 1, 0, ""},
        {"a\t\tc", 1, 1, 3, 2, 0, "c"},
        {"a\tb", 1, 1, 2, 5, 7, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZynMDUtils::IsMatrixVal(c.value), c.isMatrix) << c.value;
        EXPECT_EQ(ZynMDUtils::GetMatrixRows(c.value), c.rows) << c.value;
        EXPECT_EQ(ZynMDUtils::GetMatrixCols(c.value), c.cols) << c.value;
        EXPECT_EQ(ZynMDUtils::GetMatrixVal(c.value, c.col, c.row), c.cell) << c.value;
    }
    EXPECT_EQ(ZynMDUtils::GetMatrixColName("a\tb\nc\td", 1), "b");
}

TEST_F(MDStringTest, RaggedMatrixAborts)
{
    // The newline after c opens a third row, so the short row is no longer the last one and its
    // column count must match.
    EXPECT_EQ(ZynMDUtils::GetMatrixRows("a\tb\nc\n"), 3);
    EXPECT_NE(AbortText([] { ZynMDUtils::GetMatrixCols("a\tb\nc\n"); })
                  .find("Inconsistent number of columns in matrix value a\tb\nc\n"),
              std::string::npos);
}
} // namespace
