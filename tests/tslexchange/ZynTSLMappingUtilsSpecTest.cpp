/*
 * Checks how a part number is put into a category: GetBestPartInfoMatch compares it with the
 * patterns of the PART_INFO entries and returns the item type of the best entry, with its domain
 * through a reference. The entries live in one static map, which ScanMappingFile or ScanEntityLine
 * fills first; with an empty map, or with no pattern that fits, the answer is j0PrtMst and an
 * empty domain. Test switches select the older way of comparing or a trace, and sub mode 1 turns
 * the pattern search off.
 */
#include "TslExchangeTestSupport.h"
#include "ZynTSLSubModeAccess.h"

namespace
{
class Categorisation : public TslExchangeTest
{
protected:
    // Clears the log after the scan, so that a test counts just the lines that categorising
    // writes.
    void ScanSiteFile()
    {
        SetOption("RoxLumenMappingCfg", Fixture("site-mapping.cfg"));
        ZynTSLMappingUtils::ScanMappingFile();
        ClearLog();
    }

    std::string Categorise(const std::string& partNumber)
    {
        // A domain the call leaves untouched would show up as stale in the result.
        std::string domain = "stale";
        const std::string type = ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(partNumber, domain);
        return type + "/" + domain;
    }
};

class FixedSubMode : public ZynTSLSubModeAccess
{
public:
    int GetTslSubMode() override { return 1; }
};
} // namespace

TEST_F(Categorisation, BestPatternByPriorityThenLengthThenMapOrder)
{
    ScanSiteFile();
    // ARR45 fits ARR* with 4 characters and ARR4* with 5. Entry keys are text, so 10 stands before
    // 9, and of two equal matches the one met first stays. NA1 falls to the default, since an
    // escaped star fits nothing but a star.
    struct Case
    {
        const char* partNumber;
        const char* expected;
    } cases[] = {
        {"ARR1", "j0ArgMst/DOM_ARR"},  // ARR* is longer than AR*
        {"AR1", "j0SmlMst/DOM_S"},     // only AR*
        {"ARR45", "j0SmlMst/DOM_S"},   // ARR4* is longer still
        {"Q7", "j0ArgMst/DOM_ARR"},    // equal patterns: hash value 10 sorts before 9
        {"ARR9", "j0TopMst/"},         // priority 0 beats the longer patterns; its domain is unset
        {"ARR1X", "j0ArgMst/DOM_ARR"}, // a numbered entry beats the longer pattern of one without priority
        {"XX1", "j0NoPrio/DOM_N"},     // without priority the entry still categorises alone
        {"N*1", "j0StarMst/DOM_STAR"}, // the doubled backslash of the file escapes the star
        {"NA1", "j0PrtMst/"},          {"Z1", "j0PrtMst/"}, {"", "j0PrtMst/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Categorise(c.partNumber), c.expected) << c.partNumber;
    // The entry without priority is reported once, not for each part number.
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{
                  "PART_INFO entry #5 has no numeric priority (>$<), it counts as the lowest, 99999"});
}

TEST_F(Categorisation, TraceWalksEveryPatternAndAgrees)
{
    ScanSiteFile();
    SetTestSwitches("ZYNTSLDEBUG2");
    ZynTSLMappingUtilsSpec::ResetForTests();
    EXPECT_EQ(Categorise("ARR45"), "j0SmlMst/DOM_S");
    EXPECT_TRUE(Logged("partnum ARR45 does NOT match pattern 'Q*'"));
    EXPECT_TRUE(Logged("this is a length-prevailing match (via pattern length 5)"));
    EXPECT_TRUE(Logged("Partnumber ARR45 is categorized as j0SmlMst"));
    // Every entry of the map is shown, in map order; the other kinds are passed over.
    const std::string log = file.str();
    // Each search starts at the place of the last hit, which makes the order count; after a miss
    // this stays npos, and the later searches miss as well.
    size_t at = 0;
    for (const char* trace : {"hashval : 10", "currType   : j0ArgMst", "hashval : 40", "not a PART_INFO 40",
                              "hashval : 5", "hashval : 50", "not a PART_INFO 50", "hashval : 9"})
    {
        at = log.find(trace, at);
        EXPECT_NE(at, std::string::npos) << trace;
    }
    EXPECT_FALSE(Logged("not a PART_INFO 9"));
}

TEST_F(Categorisation, OldStyleTraceShowsStarAndHashPositions)
{
    SetTestSwitches("UseOldStylePatternMatching ZYNTSLDEBUG2");
    ZynTSLMappingUtilsSpec::ResetForTests();
    // AB# holds no star, hence -1 twice; its single # at index 2 gives both hash positions.
    EXPECT_EQ(ZynTSLMappingUtilsSpec::CheckPartNumMatch("AB9", "AB#"), 1);
    for (const char* trace :
         {"locpattern = AB#", "posstar1 = -1", "posstar2 = -1", "poshash1 = 2", "poshash2 = 2"})
        EXPECT_TRUE(Logged(trace)) << trace;
}

TEST_F(Categorisation, UnusablePrioritiesAndDomains)
{
    // P123 fits P* with priority 7 and the longer P12*, whose priority 'high' is no number and
    // counts as 99999, so entry 1 wins. Entry 3 ends before its patterns, and entry 4 has plain
    // text in place of a pattern list, so S1 finds nothing.
    ZynTSLMappingUtils::ScanEntityLine("#1=PART_INFO('j0NumMst','v','D1','-',7,('P*'));");
    ZynTSLMappingUtils::ScanEntityLine("#2=PART_INFO('j0TextMst','v',,'-','high',('P12*'));");
    ZynTSLMappingUtils::ScanEntityLine("#3=PART_INFO('j0ShortMst','v');");
    ZynTSLMappingUtils::ScanEntityLine("#4=PART_INFO('j0AggrMst','v','D4','-',1,'S*');");
    EXPECT_EQ(Categorise("P123"), "j0NumMst/D1");
    EXPECT_EQ(Categorise("Q1"), "j0PrtMst/");
    EXPECT_EQ(Categorise("S1"), "j0PrtMst/");
    const auto warnings = LogLines("@@ WARNING : ");
    EXPECT_NE(
        std::find(warnings.begin(), warnings.end(),
                  "PART_INFO entry #2 has no numeric priority (>'high'<), it counts as the lowest, 99999"),
        warnings.end());
    EXPECT_NE(
        std::find(warnings.begin(), warnings.end(),
                  "PART_INFO entry #3 has no numeric priority (no item 5), it counts as the lowest, 99999"),
        warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Called GetTslMapAggrItem for a non-aggregate, hashval = 4 ,accessCode = 6p"),
              warnings.end());
    ZynTSLMappingUtils::ScanEntityLine("#5=PART_INFO('j0Alone','v',,'-','high',('R*'));");
    EXPECT_EQ(Categorise("R1"), "j0Alone/"); // a missing domain is handed out as ""
}

TEST_F(Categorisation, SubModeOneAndEmptyMap)
{
    ScanSiteFile();
    FixedSubMode subMode;
    ZynTSLSubModeAccess::Register(&subMode);
    EXPECT_EQ(Categorise("ARR1"), "j0PrtMst/");
    // Registered by address, subMode has to be taken out again before it goes out of scope; from
    // here on the patterns count once more.
    ZynTSLSubModeAccess::Register(nullptr);
    EXPECT_EQ(Categorise("ARR1"), "j0ArgMst/DOM_ARR");

    ZynTSLMappingUtils::ResetForTests();
    ClearLog();
    EXPECT_EQ(Categorise("ARR1"), "j0PrtMst/");
    EXPECT_EQ(Categorise("AR1"), "j0PrtMst/");
    EXPECT_TRUE(LogLines("@@ WARNING : ").empty()) << Log(); // a forward run says nothing
}

TEST_F(Categorisation, OldStyleComparison)
{
    SetTestSwitches("UseOldStylePatternMatching");
    // A # fits the digit that ends AB9 but not the first 1 of 112, where #12 matches itself. A*B
    // likewise fits A*B and not AxB, while a star at the start, at the end or at both ends is a
    // wildcard.
    struct Case
    {
        const char* partNumber;
        const char* pattern;
        int expected;
    } cases[] = {
        {"ARR17", "ARR*", 1}, {"AR17", "ARR*", 0},  {"X123", "*123", 1}, {"X124", "*123", 0},
        {"A12B", "*12*", 1},  {"A13B", "*12*", 0},  {"A*B", "A*B", 1},   {"AxB", "A*B", 0},
        {"AB", "*A*B", 0},    {"AB", "A*B*", 0},    {"x@y", "*\\@*", 1}, {"xy", "*\\@*", 0},
        {"#12", "#12", 1},    {"112", "#12", 0},    {"AB9", "AB#", 1},   {"AC9", "AB#", 0},
        {"anything", "", 1},  {"anything", "*", 1}, {"1", "12#", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZynTSLMappingUtilsSpec::CheckPartNumMatch(c.partNumber, c.pattern), c.expected)
            << c.partNumber << " against " << c.pattern;
    EXPECT_TRUE(Logged("[INFOWARNING] Duplicate * match is NYI when * is NOT leading, locpattern = >A*B*<"));
    EXPECT_TRUE(Logged("[INFOWARNING] Duplicate * match is NYI when * is NOT trailing, locpattern = >*A*B<"));
    // The old style gave a match for the empty pattern; without the switch the same pair gives
    // none.
    SetTestSwitches("");
    EXPECT_EQ(ZynTSLMappingUtilsSpec::CheckPartNumMatch("anything", ""), 0);
}

TEST_F(Categorisation, EmptyMapWarnsOnceInAReverseRun)
{
    SetOption("RoxLumenReverse", "Yes");
    // Init is run again so that the global object takes up the option just set; the assertion
    // stops the test if it did not.
    gRoxLumen.Init();
    ASSERT_TRUE(gRoxLumen.IsReverse());
    ClearLog();
    EXPECT_EQ(Categorise("ARR1"), "j0PrtMst/");
    EXPECT_EQ(Categorise("AR1"), "j0PrtMst/");
    EXPECT_EQ(
        LogLines("@@ WARNING : "),
        std::vector<std::string>{"Internal tsl cfg map is empty, only deal with the internal defaults"});
    EXPECT_TRUE(Logged("No smart partnum categorization (like ARR* -> j0ArgMst) will take place"));
    ResetOption("RoxLumenReverse");
}
