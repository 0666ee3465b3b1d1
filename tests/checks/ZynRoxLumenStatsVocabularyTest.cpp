/*
 * Pins, word for word, the texts ZynRoxLumenStats hands out for numeric stats values. One table
 * holds the expected strings, and the first test feeds the number of each row to the getters and
 * compares. The second test takes numbers that have no row and expects fixed error texts, using
 * the log to tell the getters that report the gap from those that stay silent. The third covers
 * classification tags and error file headers, which exist for a few values and partly depend on an
 * option. The tests share the log capture, so it must be cleared wherever a check is about one
 * particular call.
 */
#include "StatsTestSupport.h"
#include <gmock/gmock.h>

namespace
{
// One expected row. The strings are compared exactly, so a changed blank or bracket in a product
// text has to be repeated here.
struct Vocabulary
{
    // Key passed to the getters. The numbers have gaps, for example nothing between 1 and 10, so a
    // row's position in the table says nothing about its value.
    int value;
    // Result of kind 2. It is not unique: C43 belongs to 12, 13 and 17, and "---" to several rows,
    // so a code cannot be turned back into a value.
    const char* code;
    // Result of kind 1. Labels repeat as well, for example "eCP Status" for 36 and 37.
    const char* label;
    // Result of kind 0 and of the unknown kind 7. Trailing blanks are part of the text: row 20
    // ends in two of them, row 40 in none.
    const char* description;
    // Empty for 0 and 1. That is a valid answer and differs from the "<error: missing
    // description>" which a value without texts gets.
    const char* heading;
    const char* warning;
};

// The loop below reads the rows one by one, so their order does not matter. A value that gains
// texts needs a row here and must leave the list in FallbacksOfValuesWithoutTexts if it is there.
// Neighbouring string literals are joined by the language, so the heading of row 37 is one string
// although it spans two lines.
const Vocabulary kVocabulary[] = {
    {0, "I01", "Existing", "(I01) List of existing files", "", "Found existing files:"},
    {1, "I02", "Non-Existing", "(I02) List of non-existing files", "", "Found non-existing files:"},
    {10, "C41", "Meta Data", "(C41) File needs meta data update ",
     "List of changed attributes:", "Found files which need meta-data update(s):"},
    {11, "C46", "InstName", "(C46) File needs inst name update ",
     "List of changed instance names:", "Found files which need instance name update(s):"},
    {12, "C43", "Master Data", "(C43) File needs master data update ",
     "List of master data ftrext modifications:", "Found files which need master data update(s):"},
    {13, "C43", "Draw Data", "(C43) File needs draw data update ",
     "List of draw data ftrext modifications:", "Found files which need draw data update(s):"},
    {14, "C44", "RootFtr Data", "(C44) File needs root feature data update ",
     "List of root ftr attr modifications:", "Found files which need root ftr data update(s):"},
    {15, "C45", "Assoc", "(C45) File needs associativity update ",
     "List of affected associations:", "Found files which need associativity update(s):"},
    {16, "C47", "Invalid", "(C47) File shows VEK invalidities ",
     "List of invalidations:", "Found files which show methodological invalidities:"},
    {17, "C43", "DSDZ Data", "(C43) File needs DSDZ data update ",
     "List of DSDZ data ftrext modifications:", "Found files which need DSDZ data update(s):"},
    {20, "I11", "Has eCP", "(I11) prt has embedded prt(s)  ",
     "Following Part Numbers are contained as embedded child instances:",
     "Found files which have embedded prt(s):"},
    {21, "---", "Broken Links", "(---) prt has broken instance link(s)  ",
     "V5 Links with following instance names are contained:",
     "Found files which have broken instance links:"},
    {22, "C21", "Broken/Missing", "(C21) prt has broken instance link(s) to missing/unknown file(s)  ",
     "V5 Links with following instance names are contained:",
     "Found files which have broken links to missing files:"},
    {23, "C22", "Broken/UUID", "(C22) prt has broken instance link(s) to existing file(s) with a bad UUID ",
     "V5 Links with following instance names are contained:",
     "Found files which have broken links to files with bad UUID:"},
    {24, "C51", "Asynch Inst", "(C51) prt potentially has asynchronous instance link(s)  ",
     "List of suspicious child instances (SYN_1) or references (HIE_3):",
     "Found files which have asynch instance links:"},
    {30, "C01", "Added ZB/ET", "(C01) ZB/ET was added in Tessal ",
     "Following child instances have to be added:", "Found files which will have added child(ren):"},
    {31, "C11", "Added eCP-ZB", "(C11) ZB (allowing only embedded prt) was added in Tessal ",
     "Following Part Numbers have to be added as embedded child instances:",
     "Found files which will have added component child(ren):"},
    {32, "C02", "Removed ZB/ET", "(C02) ZB/ET was removed in Tessal ",
     "Following child instances have to be removed:", "Found files which will have removed child(ren):"},
    {33, "C12", "Removed eCP-ZB", "(C12) ZB (allowing only embedded prt) was removed in Tessal ",
     "V5 Links with following names have to be removed:",
     "Found files which will have removed component child(ren):"},
    {34, "---", "Broken Links", "(---) prt has broken instance links subject to removal ",
     "V5 Links with following names have to be removed:",
     "Found files which will have removed broken child(ren):"},
    {35, "---", "Replaced ZB/ET", "(---) ZB/ET was replaced in Tessal ",
     "Following file(s) have to be replaced as child instances:",
     "Found files which will have replaced child(ren):"},
    {36, "C13", "eCP Status",
     "(C13) Potential ZB status change in Tessal, embedded CP has become a physical CP",
     "Following file(s) have to be added as physical child CP in place of an embedded CP:",
     "Found files which will have replaced child(ren) (embedded->physical):"},
    {37, "C14", "eCP Status",
     "(C14) Potential ZB status change in Tessal, embedded CP will be used instead of an allowed physical CP",
     "Uses embedded CP(s), even though the master structure indicates that physical CP(s) should be used "
     "for:",
     "Found files which use embedded child(ren), while physical would be allowed:"},
    {40, "C42", "Transformation", "(C42) File needs child instance transformation update(s)",
     "List of instance names with changed transformations:",
     "Found files which need child instance transformation update(s):"},
    {50, "C64", "Template", "(C64) List of files that are CATIA templates",
     "List of file names of CATIA templates", "Found NX template files:"},
    {51, "C65", "EducLic", "(C65) List of files that were saved with CATIA educational license",
     "List of files saved with CATIA educational license", "Found CATIA educ.lic. files:"},
    {52, "C66", "Reprtn", "(C66) List of files with erroneous 'list of representations'",
     "List of files with erroneous 'list of representations'",
     "Found CATIA files with bad representation(s):"},
    {53, "C62", "Flexible", "(C62) List of products with flexible sub-products",
     "List of instance names for flexible sub-assemblies:", "Found flexible sub-assembly within:"},
    {54, "C61", "Inactive", "(C61) prt has inactive child(ren)",
     "List of instance names for inactive instances:", "Found inactive instances within:"},
    {55, "C63", "BadRel", "(C63) prt has conflicting 'last-save-version'",
     "File was formerly saved with:", "Found files with conflicting 'last-save-version':"},
    {60, "C31", "Different Versions", "(C31) Different file versions within master structure ",
     "is referenced in the following different revisions:",
     "Found files which appear in different versions:"},
    {71, "C23", "Broken CST", "(C23) prt has broken/invalid assembly constraint(s) ",
     "Following assembly constraints are invalid:",
     "Found files which have invalid/broken assembly constraint(s):"},
    {72, "C24", "Broken DT", "(C24) File has broken design table assocs ",
     "Following design table links are broken:", "Found files which have broken design table assocs:"},
    {73, "C25", "Family prt", "(C25) File is an NX family part ", "(is family part)",
     "Found NX family parts:"},
    {74, "---", "Non-assoc", "(---) File cannot be assigned unambiguously to the master structure",
     "No valid master structure associativity because of:",
     "Found drawing .prt files that cannot be assigned unambiguously to the master structure:"},
    {75, "C23", "Broken CST", "(C23.1) prt has suppressed assembly constraint(s) ",
     "Following assembly constraints were suppressed:",
     "Found files which have suppressed assembly constraint(s):"},
    {76, "C26", "Transfd.", "(C26) File was transientified", "was transientified",
     "Found NX files subject to transientification:"},
    {77, "C27", "Persfd.", "(C26) File was persistified", "was persistified",
     "Found NX files subject to persistification:"},
    {84, "C28", "Extracted", "(C28) Part was extracted",
     "Part was extracted:", "Found files which were extracted:"},
};

using VocabularyTest = StatsTest;

// Asks for the four texts of each row by its number. Since EXPECT checks carry on after a failure,
// one run shows every differing text, and the streamed value tells which row it came from.
TEST_F(VocabularyTest, TextsOfEveryValue)
{
    for (const Vocabulary& v : kVocabulary)
    {
        EXPECT_EQ(ZynRoxLumenStats::GetDescription(v.value, 2), v.code) << v.value;
        EXPECT_EQ(ZynRoxLumenStats::GetDescription(v.value, 1), v.label) << v.value;
        EXPECT_EQ(ZynRoxLumenStats::GetDescription(v.value, 0), v.description) << v.value;
        // 7 stands for a kind the getter does not know. It must give the long description, the
        // same as kind 0, and not an error text.
        EXPECT_EQ(ZynRoxLumenStats::GetDescription(v.value, 7), v.description) << v.value;
        EXPECT_EQ(ZynRoxLumenStats::GetSublistHeading(v.value), v.heading) << v.value;
        EXPECT_EQ(ZynRoxLumenStats::GetWarningDescription(v.value), v.warning) << v.value;
        // Checks the table itself: a code may have four characters at most. "C41" has three.
        // Together with the equality check on kind 2 this also bounds the returned code.
        EXPECT_LE(std::string(v.code).size(), 4u);
    }
    // The log is not cleared inside the loop, so this one check covers all rows. The text stops
    // before the "(1)" or "(2)" that tells descriptions from headings and therefore matches either
    // message.
    EXPECT_FALSE(Logged("Stats value without description"));
}

// Values without texts get the fallbacks; descriptions and headings also report catalogue message 51.
TEST_F(VocabularyTest, FallbacksOfValuesWithoutTexts)
{
    // None of these has a row above: 5 lies between 1 and 10, 70 between 60 and 71, 80 to 83
    // between 77 and 84, and 100 is beyond the last row.
    for (int value : {5, 70, 80, 81, 82, 83, 100})
    {
        // The fallback is the same whole text for each kind, so for these values even kind 2
        // returns far more than four characters.
        for (int kind : {0, 1, 2})
        {
            // Without clearing here, the message logged for the previous kind would satisfy the
            // check even if this call logged nothing.
            ClearLog();
            EXPECT_EQ(ZynRoxLumenStats::GetDescription(value, kind), "(C0)  <error: missing description>");
            EXPECT_TRUE(Logged("Stats value without description (1)!")) << value;
        }
        // Headings report with "(2)" where descriptions use "(1)", so the log shows which getter
        // met the unknown value.
        ClearLog();
        EXPECT_EQ(ZynRoxLumenStats::GetSublistHeading(value), "<error: missing description>");
        EXPECT_TRUE(Logged("Stats value without description (2)!")) << value;
        // Drops the heading's message, so that the empty log expected at the end of this pass
        // proves that the three calls below report nothing themselves.
        ClearLog();
        EXPECT_EQ(ZynRoxLumenStats::GetWarningDescription(value), "<Error: undefined warning description>");
        EXPECT_EQ(ZynRoxLumenStats::GetClassification(value), "[Internal Error: undefined classification]");
        EXPECT_EQ(ZynRoxLumenStats::GetErrorFileHeader(value), "[Internal Error: undefined header]");
        EXPECT_EQ(Log(), "") << value;
    }
}

TEST_F(VocabularyTest, ClassificationTagsAndErrorFileHeaders)
{
    // 10 has a full row in the vocabulary but no tag. Having texts therefore does not imply having
    // a classification.
    const std::pair<int, const char*> tags[] = {{50, "[NX template file]"},
                                                {51, "[saved with educational license]"},
                                                {52, "[erroneous representation(s)]"},
                                                {60, "[file occurs with multiple revisions]"},
                                                {10, "[Internal Error: undefined classification]"}};
    for (const auto& [value, tag] : tags)
        EXPECT_EQ(ZynRoxLumenStats::GetClassification(value), tag) << value;

    // This header does not mention import or export, so it is expected unchanged under both option
    // values in the loop below.
    const std::string conflicts =
        "Following files show critical (meta-) data conflicts / Folgende Dateien weisen "
        "kritische (Meta)Daten-Konflikte auf";
    // Both settings are tried in one process, so the header has to follow the option's present
    // value and not one remembered from the first call.
    for (const char* exportValue : {"No", "Yes"})
    {
        SetOption("RoxLumenTslExport", exportValue);
        // Completes both languages at once: "Yes" gives "ex", hence "exported" and "exportiert",
        // while "No" gives "im", hence "imported" and "importiert".
        const std::string x = std::string(exportValue) == "Yes" ? "ex" : "im";
        for (int value : {50, 51, 52})
            EXPECT_EQ(ZynRoxLumenStats::GetErrorFileHeader(value),
                      "Following files must not be " + x + "ported / Folgende Dateien duerfen nicht " + x +
                          "portiert werden")
                << value;
        EXPECT_EQ(ZynRoxLumenStats::GetErrorFileHeader(60), conflicts);
        // 53 directly follows the values with a header and has vocabulary texts, yet gets the
        // error text. A range check reaching one too far would show up here.
        EXPECT_EQ(ZynRoxLumenStats::GetErrorFileHeader(53), "[Internal Error: undefined header]");
    }
}
} // namespace
