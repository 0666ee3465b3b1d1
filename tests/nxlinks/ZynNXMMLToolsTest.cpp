#include "ZynNXMMLTools.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXSysUtils.h"
#include "ZynStringTools.h"
#include "ZynMMLTestSupport.h"
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
class NXLinkedDocumentsTest : public MMLTest
{
protected:
    int Linked(const std::string& path, int type)
    {
        from.clear();
        to.clear();
        status.clear();
        return ZynNXMMLTools::GetLinkedDocuments(path, type, from, to, status);
    }
    std::vector<std::string> from, to;
    std::vector<int> status;
};
} // namespace

TEST_F(NXLinkedDocumentsTest, ReferencedFilesOfOneTypeComeInStep)
{
    Write("a.prt", PartText("part", Reference(4, "b.prt") + Reference(4, "c.prt") + Reference(8, "d.prt")));
    for (const char* name : {"b.prt", "c.prt", "d.prt"})
        Write(name, PartText("part"));
    EXPECT_EQ(Linked(Path("a.prt"), 4), 2);
    EXPECT_THAT(from, ElementsAre(Path("a.prt"), Path("a.prt")));
    EXPECT_THAT(to, ElementsAre(Path("b.prt"), Path("c.prt")));
    EXPECT_THAT(status, ElementsAre(1, 1));
    EXPECT_EQ(Linked(Path("b.prt"), 4), 0);
    // Earlier entries count.
    std::vector<std::string> f{"x"}, t{"y"};
    std::vector<int> s{0};
    EXPECT_EQ(ZynNXMMLTools::GetLinkedDocuments(Path("a.prt"), 8, f, t, s), 2);
}

TEST_F(NXLinkedDocumentsTest, MissingAndUnopenablePartsAnswerApart)
{
    EXPECT_EQ(Linked(Path("none.prt"), 100), 0);
    EXPECT_FALSE(Logged("none.prt"));
    Write("bad.prt", PartText("part", "<Fixture openFailure=\"1\"/>\n"));
    EXPECT_EQ(Linked(Path("bad.prt"), 100), -1);
    EXPECT_TRUE(Logged("Accessing >" + Path("bad.prt") + "< for link analysis failed"));
    ClearLog();
    auto* node = new AsmLeafNXPart(Path("bad.prt"));
    node->SetMarker("ASM-NODE-CANNOT-BE-LOADED-AND-IS-TOLERATED", "");
    AsmStruct::GetMainStruct()->AddNode(node);
    EXPECT_EQ(Linked(Path("bad.prt"), 100), -1);
    EXPECT_FALSE(Logged("for link analysis failed"));
    EXPECT_EQ(ZynNXMMLTools::GetLinkedDocuments(static_cast<ZYNNXPart*>(nullptr), 100, from, to, status), -1);
    EXPECT_TRUE(Logged("Internal error in ZynNXMMLTools::GetLinkedDocuments"));
}

namespace
{
// WAVE links of stand-in parts read from the wave query XML of the loaded parts.
class NXWaveTest : public MMLTest
{
protected:
    ZYNNXPart* Part(const std::string& name, const std::string& links)
    {
        Write(name, PartText("part", links));
        return Open(name);
    }
    // Runs the action at trace level and below it: the lines are written only at trace, and the action takes
    // the same number of line numbers either way.
    template <class Action> void ExpectLinesOnlyAtTrace(const std::vector<std::string>& lines, Action action)
    {
        std::vector<int> used;
        for (const char* verbosity : {"Trace", "Info"})
        {
            SetOption("RoxLumenVerbosity", verbosity);
            ClearLog();
            const int before = ZYNNXSysUtils_GetConsoleWarningCount();
            action(verbosity);
            used.push_back(ZYNNXSysUtils_GetConsoleWarningCount() - before);
            for (const std::string& line : lines)
                EXPECT_EQ(Logged(line), verbosity == std::string("Trace")) << verbosity << Log();
        }
        EXPECT_EQ(used[0], used[1]);
    }
};
} // namespace

TEST_F(NXWaveTest, EachKindOfLinkGivesItsStatusAndVerdict)
{
    Part("src.prt", "");
    Write("axle.prt", PartText("part"));
    struct Case
    {
        const char* name;
        std::string links;
        int status;
        std::string verdict;
    } cases[] = {
        {"ok.prt", WaveLink("EXTRACT(1)", "src.prt"), 0,
         "The one (and only) wave link of >ok.prt< is up-to-date"},
        {"three.prt",
         WaveLink("EXTRACT(1)", "src.prt") + WaveLink("EXTRACT(2)", "src.prt") +
             WaveLink("EXTRACT(3)", "src.prt"),
         0, "All (3)  wave links of >three.prt< are up-to-date"},
        {"old.prt", WaveLink("EXTRACT(1)", "src.prt", " outOfDate=\"1\""), 1,
         "The one (and only) wave link of >old.prt< is out-of-date [EXTRACT(1)]"},
        {"lost.prt", WaveLink("EXTRACT(4)", "gone.prt"), 3,
         "The one (and only) wave link of >lost.prt< is broken [EXTRACT(4) (source not found) (source = "
         "[gone (not "
         "loaded)] , file exists not)]"},
        {"there.prt",
         WaveLink("EXTRACT(1)", "src.prt", " outOfDate=\"1\"") +
             WaveLink("EXTRACT(5)", "axle.prt", " broken=\"1\" statusReason=\"parent changed\""),
         4,
         "At least one of the   2  wave links of >there.prt< is broken (e.g. [EXTRACT(5) (parent changed) "
         "(source = "
         "[axle (not loaded)] , FILE EXISTS !)])"},
        {"nosrc.prt", WaveLink("EXTRACT(6)", "", " broken=\"1\""), 2,
         "The one (and only) wave link of >nosrc.prt< is broken [EXTRACT(6) (source not found) (unknown "
         "source)]"},
    };
    std::vector<ZYNNXPart*> parts;
    for (const Case& c : cases)
        parts.push_back(Part(c.name, c.links));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ClearLog();
        EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(parts[i], ""), cases[i].status) << cases[i].name;
        EXPECT_TRUE(Logged(cases[i].verdict)) << Log();
    }
    ClearLog();
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(Open("src.prt"), ""), 0);
    EXPECT_FALSE(Logged("wave link"));
}

TEST_F(NXWaveTest, BrokenSourceIsFoundAsJtFileToo)
{
    Write("wheel.jt", "jt");
    ZYNNXPart* part = Part("m.prt", WaveLink("EXTRACT(1)", "wheel_jt.prt", " broken=\"1\""));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), 4);
}

TEST_F(NXWaveTest, TheQueryIsFetchedOnceUntilReset)
{
    ZYNNXPart* a = Part("a.prt", WaveLink("EXTRACT(1)", "b.prt"));
    ZYNNXPart* b = Part("b.prt", WaveLink("EXTRACT(2)", "a.prt"));
    ZynNXMMLTools::GetWaveLinkStatus(a, "");
    ZynNXMMLTools::GetWaveLinkStatus(b, "");
    EXPECT_EQ(CountInFile("Start    setting up the wave information mappings"), 1);
    // A part loaded after the fetch is not in the cached text: its status is unknown, not up to date.
    ZYNNXPart* late = Part("late.prt", WaveLink("EXTRACT(3)", "gone.prt"));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(late, ""), -1);
    EXPECT_TRUE(Logged("ZynNXMMLTools::GetWaveLinkStatus - Cannot find part with tag >" +
                       std::to_string(late->GetTag()) + "< in 'wave query xml'"));
    ZynNXMMLTools::ResetWaveLinkStatus();
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(late, ""), 3);
    EXPECT_EQ(CountInFile("Start    setting up the wave information mappings"), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("WaveQuery.xml")));
}

// A released query is given back whole, silently: an ask after it fetches the current document again and
// answers as before the release, from a buffer of its own.
TEST_F(NXWaveTest, AReleasedQueryIsFetchedAgainOnTheNextAsk)
{
    ZYNNXPart* a = Part("a.prt", WaveLink("EXTRACT(1)", "b.prt"));
    Part("b.prt", "");
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(a, ""), 0);
    ClearLog();
    ZynNXMMLTools::ReleaseWaveQuery();
    ZynNXMMLTools::ReleaseWaveQuery();
    EXPECT_EQ(Log(), "");
    ZYNNXPart* late = Part("late.prt", WaveLink("EXTRACT(3)", "gone.prt"));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(late, ""), 3);
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(a, ""), 0);
    EXPECT_EQ(CountInFile("Start    setting up the wave information mappings"), 1);
}

// The buffer outlives a reset: a shorter document written over a longer one is read alone, without the
// rest of the earlier one behind it.
TEST_F(NXWaveTest, AShorterDocumentAfterALongerOneIsReadAlone)
{
    std::string links;
    for (int i = 1; i <= 40; ++i)
        links += WaveLink("EXTRACT(" + std::to_string(i) + ")", "src.prt");
    Part("src.prt", "");
    ZYNNXPart* many = Part("many.prt", links);
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(many, ""), 0);
    ZYNNXObjectManager::GetInstance().CloseAllParts();
    ZynNXMMLTools::ResetWaveLinkStatus();
    ClearLog();
    ZYNNXPart* one = Part("one.prt", WaveLink("EXTRACT(1)", "gone.prt"));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(one, ""), 3);
    EXPECT_TRUE(Logged("The one (and only) wave link of >one.prt< is broken")) << Log();
    EXPECT_FALSE(Logged("junk after document element")) << Log();
}

TEST_F(NXWaveTest, FilterSelectsMirrorLinks)
{
    Part("src.prt", "");
    ZYNNXPart* part = Part("m.prt", WaveLink("MIRROR(1)", "src.prt", " icon=\"MirrorBody\" outOfDate=\"1\"") +
                                        WaveLink("EXTRACT(2)", "gone.prt", " icon=\"extract\""));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, "mirror"), 1);
    EXPECT_TRUE(Logged("The one (and only) mirror wave link of >m.prt< is out-of-date [MIRROR(1)]"));
    // A broken link counts only when its whole icon matches the pattern.
    ZYNNXPart* broken = Part("b.prt", WaveLink("MIRROR(2)", "gone.prt", " icon=\"mirror\""));
    ZynNXMMLTools::ResetWaveLinkStatus();
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(broken, "mirror"), 3);
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, "mirror"), 1);
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), 3);
}

// Each link's line is written at trace level and skipped below it, and takes its line number either way.
TEST_F(NXWaveTest, LinkLinesAreWrittenOnlyAtTraceButCountedAlways)
{
    Part("src.prt", "");
    Write("axle.prt", PartText("part"));
    ZYNNXPart* part = Part("m.prt", WaveLink("EXTRACT(1)", "src.prt", " outOfDate=\"1\"") +
                                        WaveLink("EXTRACT(2)", "axle.prt", " broken=\"1\""));
    ZynNXMMLTools::GetWaveLinkStatus(part, "");
    const std::vector<std::string> lines = {
        ZynStringTools::FillUp(">EXTRACT(1)<", 30) + " isOutOfDate = true",
        ZynStringTools::FillUp(">EXTRACT(2)<", 30) +
            " (source not found) (source = [axle (not loaded)] , FILE EXISTS !)"};
    ExpectLinesOnlyAtTrace(lines, [&](const char* verbosity)
                           { EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), 4) << verbosity; });
}

namespace
{
// A wave query document with the given body under its root and a part's "ObjectId" at its place.
std::string WaveDocument(const std::string& declaration, unsigned tag, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"" + declaration + "\"?>\n<browsermodel>\n" +
           "<DISPLAYEDNODECOLLECTION><Parts id=\"P1\"><objectid tag=\"" + std::to_string(tag) +
           "\"/></Parts></DISPLAYEDNODECOLLECTION>\n" + body + "</browsermodel>\n";
}
} // namespace

TEST_F(NXWaveTest, ElementsCountAtTheirPathsOnlyWhateverTheCaseOfTheirNames)
{
    ZYNNXPart* part = Part("m.prt", "");
    // Out of place: an "ObjectId" of the same tag elsewhere, a link below a link, a relation one level
    // too deep. Counted, they would make the part ambiguous or the links three with an unknown relation.
    ZynNXMMLTools::UseWaveQueryXmlForTests(WaveDocument(
        "UTF-8", part->GetTag(),
        "<Other><Parts id=\"P9\"><ObjectId tag=\"" + std::to_string(part->GetTag()) +
            "\"/></Parts></Other>\n"
            "<TerminusCollection>\n"
            "<geometrylinks owningPart=\"P1\" icon=\"extract\" name=\"L1\" parentRelations=\"R1\"/>\n"
            "<GeometryLinks owningPart=\"P1\" icon=\"extract\" name=\"L2\" parentRelations=\"R2\">"
            "<GeometryLinks owningPart=\"P1\" icon=\"extract\" name=\"L3\" "
            "parentRelations=\"R3\"/></GeometryLinks>\n"
            "</TerminusCollection>\n"
            "<RelationsCollection><ObjectObjectRelations id=\"R1\" isOutOfDate=\"true\"/>"
            "<OBJECTOBJECTRELATIONS id=\"R2\" isOutOfDate=\"false\"/></RelationsCollection>\n"
            "<RelationsCollection><Extra><ObjectObjectRelations id=\"R3\" isOutOfDate=\"true\"/></Extra>"
            "</RelationsCollection>\n"));
    EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), 1);
    EXPECT_TRUE(Logged("wave links of >m.prt< is out-of-date (e.g. [L1])")) << Log();
    EXPECT_TRUE(Logged("At least one of the   2")) << Log();
}

TEST_F(NXWaveTest, DocumentReadInPlaceOrFromTheKeptFileGivesTheSameVerdict)
{
    ZYNNXPart* part = Part("m.prt", "");
    // An ISO 8859-1 document: the name reaches the log as the parser hands it on, in UTF-8.
    const std::string latin = "B\xFC"
                              "gel";
    const std::string document =
        WaveDocument("ISO-8859-1", part->GetTag(),
                     "<TerminusCollection><BrokenLinks owningPart=\"P1\" icon=\"extract\" name=\"" + latin +
                         "\"/></TerminusCollection>\n");
    const std::string verdict = "The one (and only) wave link of >m.prt< is broken [B\xC3\xBC"
                                "gel (unknown status) (unknown source)]";
    for (const char* testSwitch : {"", "KeepWaveQueryXml"})
    {
        SetTestSwitches(testSwitch);
        ClearLog();
        ZynNXMMLTools::UseWaveQueryXmlForTests(document);
        EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), 2) << testSwitch;
        EXPECT_TRUE(Logged(verdict)) << testSwitch << Log();
    }
    SetTestSwitches("");
}

TEST(NXWaveStatusText, EveryValueHasItsText)
{
    const std::pair<int, const char*> texts[] = {{-1, "UNDEFINED"},
                                                 {0, "UP-TO-DATE"},
                                                 {1, "OUT-OF-DATE"},
                                                 {2, "BROKEN (UNKNOWN SRC FILE)"},
                                                 {3, "BROKEN (MISSING SRC FILE)"},
                                                 {4, "BROKEN (EXISTING SRC FILE)"},
                                                 {5, "<unknown>"}};
    for (const auto& [status, text] : texts)
        EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatusAsString(status), text);
}

namespace
{
// Checks of one name with the source of the parts' links changed between them: present (up to date),
// present but unloadable (broken, file exists) and gone (broken, file missing). Each round fetches the wave
// query once.
class NXWaveCheckTest : public NXWaveTest
{
protected:
    void SetUp() override
    {
        NXWaveTest::SetUp();
        Write("axle.prt", PartText("part"));
        longName = Part("p_with_a_rather_long_name_x.prt", WaveLink("EXTRACT(1)", "axle.prt"));
        shortName = Part("short.prt", WaveLink("EXTRACT(1)", "axle.prt"));
    }
    void NewRound()
    {
        ZynNXMMLTools::ResetWaveLinkStatus();
        ClearLog();
    }
    void MakeSourceUnloadable()
    {
        Write("axle.prt", PartText("part", "<Fixture openFailure=\"1\"/>\n"));
        ASSERT_EQ(Open("axle.prt"), nullptr);
    }
    ZYNNXPart* longName = nullptr;
    ZYNNXPart* shortName = nullptr;
};
} // namespace

TEST_F(NXWaveCheckTest, WorseStatusUnderTheSameNameIsARegressionAndBetterAnImprovement)
{
    const std::string check = "After post-processing";
    NewRound();
    ZynNXMMLTools::CheckWaveLinkStatus(longName, check);
    EXPECT_FALSE(Logged("since the last check"));
    MakeSourceUnloadable();
    NewRound();
    ZynNXMMLTools::CheckWaveLinkStatus(longName, check);
    // Another check name keeps a record of its own.
    ZynNXMMLTools::CheckWaveLinkStatus(longName, "After initial file/open");
    EXPECT_EQ(LogLines("WARNING!: "),
              std::vector<std::string>{
                  "(Some) wave links of >p_with_a_rather_long_name_x.prt< are BROKEN (EXISTING SRC FILE)"});
    EXPECT_TRUE(Logged("This is a regression since the last check within this processing"));
    std::filesystem::remove(Path("axle.prt"));
    NewRound();
    ZynNXMMLTools::CheckWaveLinkStatus(longName, check);
    EXPECT_TRUE(Logged(
        "INFO    : (Some) wave links of >p_with_a_rather_long_name_x.prt< are BROKEN (MISSING SRC FILE)"));
    EXPECT_TRUE(Logged("This is an improvement since the last check"));
}

TEST_F(NXWaveCheckTest, MissingSourceIsOnlyInformationWhileBrokenLinksAreCleaned)
{
    NewRound();
    ZynNXMMLTools::CheckWaveLinkStatus(longName, "A");
    ZynNXMMLTools::CheckWaveLinkStatus(shortName, "A");
    std::filesystem::remove(Path("axle.prt"));
    NewRound();
    SetOption("RoxLumenCleanBrokenLinks", "PerMaster");
    ZynNXMMLTools::CheckWaveLinkStatus(longName, "A");
    SetOption("RoxLumenCleanBrokenLinks", "No");
    ZynNXMMLTools::CheckWaveLinkStatus(shortName, "A");
    EXPECT_TRUE(Logged(
        "INFO    : (Some) wave links of >p_with_a_rather_long_name_x.prt< are BROKEN (MISSING SRC FILE)"));
    EXPECT_TRUE(Logged("most likely due to deletion of (broken) instance link(s)"));
    // Short names are padded to a column.
    EXPECT_EQ(LogLines("WARNING!: "),
              std::vector<std::string>{"(Some) wave links of >short.prt<" + std::string(19, ' ') +
                                       " are BROKEN (MISSING SRC FILE)"});
}

// The check's start and end lines name the part's file at trace level; below it they are skipped and still
// take their line numbers.
TEST_F(NXWaveCheckTest, StartAndEndLinesNameTheFileOnlyAtTraceButAreCountedAlways)
{
    ExpectLinesOnlyAtTrace({"Start    checking wave link status for >short.prt<",
                            "Finished checking wave link status for >short.prt<"},
                           [&](const char*)
                           {
                               ZynNXMMLTools::ResetWaveLinkStatus();
                               ZynNXMMLTools::CheckWaveLinkStatus(shortName, "A");
                           });
}

TEST_F(NXWaveCheckTest, UnreadableStatusLeavesNoRecord)
{
    // The text is fetched before the late part is loaded: its status cannot be read.
    ZynNXMMLTools::GetWaveLinkStatus(longName, "");
    ZYNNXPart* late = Part("late.prt", WaveLink("EXTRACT(9)", "gone.prt"));
    ZynNXMMLTools::CheckWaveLinkStatus(late, "After post-processing");
    NewRound();
    ZynNXMMLTools::CheckWaveLinkStatus(late, "After post-processing");
    EXPECT_TRUE(Logged("is broken"));
    EXPECT_FALSE(Logged("since the last check"));
}

TEST_F(NXWaveCheckTest, SkippedPartsAreNotQueried)
{
    ZynNXMMLTools::CheckWaveLinkStatus(nullptr, "x");
    Write("w.jt", "jt");
    ZYNNXPart* wrapper = Open("w.jt");
    ASSERT_NE(wrapper, nullptr);
    ZynNXMMLTools::CheckWaveLinkStatus(wrapper, "x");
    SetOption("RoxLumenGenericTestSwitch", "OmitCheckWaveLinkStatus");
    ZynNXMMLTools::CheckWaveLinkStatus(longName, "x");
    EXPECT_FALSE(Logged("Start    setting up the wave information mappings"));
}

// The fetched document is read into records once and then let go: every later query of the round is
// answered from the records, in any order, without a second fetch.
TEST_F(NXWaveCheckTest, OneFetchAnswersEveryPartOfTheRound)
{
    NewRound();
    for (ZYNNXPart* part : {longName, shortName, longName, shortName})
        EXPECT_EQ(ZynNXMMLTools::GetWaveLinkStatus(part, ""), ZynNXMMLTools::WAVE_UP_TO_DATE);
    EXPECT_EQ(LogLines("wave link of >short.prt< is up-to-date").size(), 2u) << Log();
    EXPECT_FALSE(Logged("Cannot get 'wave query xml'"));
    EXPECT_EQ(LogLines("Start    setting up the wave information mappings").size(), 1u) << Log();
}
