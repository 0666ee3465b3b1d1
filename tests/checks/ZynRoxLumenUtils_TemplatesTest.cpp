#include "../nxparts/NXPartsTestSupport.h"
#include "ZynNXPartsServices.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"

// Template checks over parts of the stand-in session; the rule set of a definition file is built once per
// process, so each test that uses one names its own file.
class RoxLumenTemplatesTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynRoxLumenStats::ResetForTests();
        ZynRoxLumenUtils::ForgetTemplateRulesForTests();
        // The program registers the NX objects of the XML layer at start-up.
        ZynNXPartsServices::Register();
        SetOption("RoxLumenScanDisallowed", "Only");
    }
    ZYNNXPart* Part(const std::string& name, const std::string& kind,
                    const std::vector<std::pair<std::string, std::string>>& attributes)
    {
        std::string body;
        for (const auto& [attribute, value] : attributes)
            body += Attribute(attribute, value);
        return OpenNew(name, kind, body);
    }
    ZYNNXPart* DefaultTemplate(const std::string& name, const std::string& kind = "part")
    {
        return Part(name, kind,
                    {{"Business-Unit", "QXC"}, {"Department", "Body_in_white"}, {"Template_Type", "x"}});
    }
    bool Recorded(const std::string& name)
    {
        return !gRoxLumenStats.MatchStats(ROXL_STATS_C_STRUCT_HAS_TEMPLATE, &name).empty();
    }
};

TEST_F(RoxLumenTemplatesTest, PropertyPatternUnderEachCaseSensitivity)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        const char* cs;
        bool isTemplate;
    };
    const Case cases[] = {
        {{{"Business-Unit", "QXC"}, {"Department", "Body_in_white"}, {"Template_Type", ""}}, "No", true},
        {{{"Business-Unit", "qxc"}, {"Department", "BODY_IN_WHITE"}, {"Template_Type", "y"}}, "No", true},
        {{{"Business-Unit", "qxc"}, {"Department", "Body_in_white"}, {"Template_Type", "y"}}, "Value", false},
        {{{"Business-Unit", "qxc"}, {"Department", "Body_in_white"}, {"Template_Type", "y"}}, "Key", true},
        {{{"Business-Unit", "qxc"}, {"Department", "Body_in_white"}, {"Template_Type", "y"}},
         "KeyValue",
         false},
        // A missing attribute, or none at all, is no template.
        {{{"Business-Unit", "QXC"}, {"Template_Type", "y"}}, "No", false},
        {{}, "No", false},
        // A value with the pattern's own characters matches only "*".
        {{{"Business-Unit", "Q|X"}, {"Department", "Body_in_white"}, {"Template_Type", "y"}}, "No", false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "p" + std::to_string(++n) + ".prt";
        SetOption("RoxLumenTemplateCaseSensitivity", c.cs);
        ZynRoxLumenUtils::CheckForDisallowedNXPrt(Part(name, "part", c.attributes));
        EXPECT_EQ(Recorded(name), c.isTemplate) << name << " " << c.cs;
    }
    EXPECT_TRUE(Logged("Detected an NX template file : >p1.prt< (property pattern "
                       "[Business-Unit|QXC][Department|Body_in_white][Template_Type|*] is matched, "
                       "case-sensitivity=No)"));
}

TEST_F(RoxLumenTemplatesTest, TolerationAndDeletionMatrix)
{
    struct Case
    {
        const char* kind;
        const char* deletion;
        const char* toleration;
        bool recorded;
        bool deleted;
        bool deletionWarning;
    };
    const Case cases[] = {
        {"part", "All", "None", true, true, false},
        {"part", "All", "All", false, true, true},
        {"part", "None", "All", false, false, false},
        {"part", "OnlyParts", "OnlyParts", false, true, true},
        {"product", "OnlyParts", "OnlyParts", true, false, false},
        {"product", "OnlyProducts", "OnlyProducts", false, true, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "t" + std::to_string(++n) + ".prt";
        SetOption("RoxLumenTemplateDeletion", c.deletion);
        SetOption("RoxLumenTemplateToleration", c.toleration);
        ClearLog();
        ZynRoxLumenUtils::CheckForDisallowedNXPrt(DefaultTemplate(name, c.kind));
        EXPECT_EQ(Recorded(name), c.recorded) << name;
        // Registered under the full path of the part file, so that the end of the run deletes it.
        EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(ZynSystemTools::GetUniquePath(Path(name))) == 1,
                  c.deleted)
            << name;
        EXPECT_EQ(Logged("This file will be deleted   as per option -TemplateDeletion   = >"),
                  c.deletionWarning)
            << name;
        EXPECT_EQ(Logged("This file will be tolerated as per option -TemplateToleration"), !c.recorded)
            << name;
    }
}

TEST_F(RoxLumenTemplatesTest, ChecksAreOffByDefaultAndByDataProcessing)
{
    SetOption("RoxLumenScanDisallowed", "No");
    DefaultTemplate("a.prt");
    ZynRoxLumenUtils::CheckAllForDisallowedNXPrts();
    EXPECT_FALSE(Logged("checking for disallowed products/parts"));
    SetOption("RoxLumenScanDisallowed", "Only");
    SetOption("RoxLumenDataProcessing", "None");
    // The single-part check is off, the pass still logs and runs the abort check.
    EXPECT_EQ(Aborted([] { ZynRoxLumenUtils::CheckAllForDisallowedNXPrts(); }), "");
    EXPECT_TRUE(Logged("Finished checking for disallowed products/parts"));
    EXPECT_FALSE(Recorded("a.prt"));
}

TEST_F(RoxLumenTemplatesTest, AllLoadedPartsAreCheckedBeforeTheAbort)
{
    DefaultTemplate("first.prt");
    Part("plain.prt", "part", {{"Business-Unit", "Other"}});
    DefaultTemplate("last.prt", "product");
    const std::string text = Aborted([] { ZynRoxLumenUtils::CheckAllForDisallowedNXPrts(); });
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 231);
    EXPECT_NE(text.find("first.prt"), std::string::npos) << text;
    EXPECT_NE(text.find("last.prt"), std::string::npos) << text;
    EXPECT_EQ(text.find("plain.prt"), std::string::npos) << text;
    EXPECT_TRUE(Logged("Finished checking for disallowed products/parts"));
}

TEST_F(RoxLumenTemplatesTest, RuleFileStyle)
{
    const std::string rules = Write("rules.xml", R"(<AttributeMatchGroup MatchOperator="AND">
  <AttributeMatch Name="Department" Value="Body_in_white"/>
  <AttributeMatchGroup MatchOperator="OR" ValueCaseSensitivity="false">
    <AttributeMatch Name="Template_Type" ValuePattern="asm*"/>
    <AttributeMatch Name="Kind"><ValueList><ValueListEntry Value="tpl"/><ValueListEntry Value="seed"/></ValueList></AttributeMatch>
  </AttributeMatchGroup>
</AttributeMatchGroup>
)");
    SetOption("RoxLumenTemplateDefinitionFile", rules);
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        int expected;
    };
    const Case cases[] = {
        {{{"Department", "Body_in_white"}, {"Template_Type", "ASM_big"}}, 1},
        {{{"Department", "Body_in_white"}, {"Kind", "SEED"}}, 1},
        {{{"Department", "body_in_white"}, {"Kind", "seed"}}, 0},
        {{{"Department", "Body_in_white"}, {"Kind", "other"}}, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        ZYNNXPart* part = Part("r" + std::to_string(++n) + ".prt", "part", c.attributes);
        int got = -1;
        const std::string text =
            Aborted([&] { got = ZynRoxLumenUtils::CheckForDisallowedNXTplNew(part, rules); });
        EXPECT_EQ(got, c.expected) << n << text;
    }
    EXPECT_TRUE(Logged("Boolean rule for template attribute check is :"));
    ZynRoxLumenUtils::CheckForDisallowedNXPrt(Part("r9.prt", "part", cases[0].attributes));
    EXPECT_TRUE(Recorded("r9.prt"));
    EXPECT_TRUE(
        Logged("Detected an NX template file according to the rules being defined in >" + rules + "<"));
    EXPECT_TRUE(Logged("Template relevant attribute values for >r9.prt< are :"));
}

TEST_F(RoxLumenTemplatesTest, MissingRuleFileAbortsUnlessEverythingIsTolerated)
{
    const std::string missing = Path("missing.xml");
    ZYNNXPart* part = DefaultTemplate("a.prt");
    EXPECT_NE(Aborted([&] { ZynRoxLumenUtils::CheckForDisallowedNXTplNew(part, missing); })
                  .find("Template definition file >" + missing + "< does not exist"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    gRoxLumen.ResetForTests();
    SetOption("RoxLumenTemplateToleration", "All");
    EXPECT_EQ(ZynRoxLumenUtils::CheckForDisallowedNXTplNew(part, missing), 0);
    EXPECT_TRUE(Logged("(but these would be tolerated anyway)"));
}

TEST_F(RoxLumenTemplatesTest, SelfTestsPassOnTheDefaultPattern)
{
    EXPECT_EQ(Aborted([] { ZynRoxLumenUtils::TestCheckMultiPattern(); }), "");
    EXPECT_EQ(Aborted([] { ZynRoxLumenUtils::TestComparatorBag(); }), "");
    SetOption("RoxLumenTemplatePropPattern", "[A|b]");
    EXPECT_NE(Aborted([] { ZynRoxLumenUtils::TestCheckMultiPattern(); }), "");
}
