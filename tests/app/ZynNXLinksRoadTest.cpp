/*
 * Runs the converter into NX on a car whose rim links to its tyre and checks which connector
 * relations reach the written TSL file. SetUp lays out the parts, a test may alter them, and
 * Forward then runs the program and leaves back.tsl in the same folder. The tests read that file
 * through two regular-expression helpers: one finds the id of a file entity, the other lists the
 * relations as pairs of such ids.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string Fixture(const std::string& folder, const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/" + folder + "/" + name);
}

// The id of the entity of the given class whose attribute has the value.
std::string EntityId(const std::string& tsl, const std::string& element, const std::string& attribute,
                     const std::string& value)
{
    std::smatch match;
    // Excluding the slash keeps the match inside one element, as it cannot run past the closing
    // "/>". An element without the attribute is therefore not paired with a later one's value.
    const std::regex pattern("<" + element + " x-id=\"(ID[0-9]+)\"[^/]*" + attribute + "=\"" + value + "\"");
    // An entity that is not found gives an empty string, which callers must check before using the
    // id.
    return std::regex_search(tsl, match, pattern) ? match[1].str() : "";
}

// The connector relations of a written TSL file as "left -> right".
std::vector<std::string> LinkRelations(const std::string& tsl)
{
    std::vector<std::string> found;
    // Left-r must come directly before Right-r, with at most white space between them.
    // Left-r="ID12" Right-r="ID14" is listed as "ID12 -> ID14".
    const std::regex pattern(
        "<J2ccplnk x-id=\"ID[0-9]+\"[^/]*Left-r=\"(ID[0-9]+)\"\\s*Right-r=\"(ID[0-9]+)\"");
    for (auto it = std::sregex_iterator(tsl.begin(), tsl.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str() + " -> " + (*it)[2].str());
    return found;
}

// The main road into NX on the car of the NX road fixture whose wheel holds two geometry parts: the rim,
// which takes geometry from the tyre through a WAVE link, and the tyre.
class NXLinksRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt"})
            folder.Write(name, Fixture("nxroad", name));
        // These come from the links fixture, as the rim here must hold the WAVE link and the TSL
        // file must name the tyre too.
        for (const char* name : {"assembly.tsl", "rim.prt", "tyre.prt"})
            folder.Write(name, Fixture("nxlinks", name));
    }
    std::string In(const std::string& name) const { return folder.Path() + "/" + name; }
    RunResult Forward(std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments = {
            "-InFile=" + In("assembly.tsl"), "-OutFormat=NX", "-RoxLumenVerbosity=Info",
            "-RoxLumenWriteTslFile=" + In("back.tsl"), "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    TempFolder folder{"nxlinks_road_"};
};
} // namespace

TEST_F(NXLinksRoad, WaveLinkBecomesOneRelationBetweenTheFileEntities)
{
    const RunResult run = Forward();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Start    checking for links of type WAVE            of >rim.prt<"));
    EXPECT_THAT(run.output, HasSubstr("Finished checking for MML relations"));
    EXPECT_THAT(run.output, Not(HasSubstr("Did not find src/tgt nodes")));
    const std::string tsl = ReadWholeFile(In("back.tsl"));
    const std::string rim = EntityId(tsl, "J0nxprt", "Relativepath", "rim.prt");
    const std::string tyre = EntityId(tsl, "J0nxprt", "Relativepath", "tyre.prt");
    // Stops with the TSL text when an entity is missing, rather than comparing relations against
    // empty ids.
    ASSERT_FALSE(rim.empty()) << tsl;
    ASSERT_FALSE(tyre.empty()) << tsl;
    // The rim's link to itself gives none.
    EXPECT_EQ(LinkRelations(tsl), std::vector<std::string>{rim + " -> " + tyre});
}

TEST_F(NXLinksRoad, LinkToAFileOutsideTheAssemblyIsReportedAndLeftOut)
{
    // The link's source exists on disk as a copy of the tyre, so the message expected below
    // concerns a missing node in the structure, not a missing file.
    folder.Write("spare.prt", Fixture("nxlinks", "tyre.prt"));
    std::string rim = Fixture("nxlinks", "rim.prt");
    // Inserted before the closing tag, so the fixture's own links stay. The tag must be present,
    // or the insert throws.
    rim.insert(rim.find("</ZynNXPart>"),
               "  <WaveLink name=\"EXTRACT(2)\" icon=\"extract\" source=\"spare.prt\"/>\n");
    folder.Write("rim.prt", rim);
    const RunResult run = Forward();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("MML analysis: Did not find src/tgt nodes for connector creation between "
                          ">rim.prt< and >spare.prt<"));
    // Just the rim's relation to the tyre is left; the added link gives no second one.
    EXPECT_EQ(LinkRelations(ReadWholeFile(In("back.tsl"))).size(), 1u);
}

TEST_F(NXLinksRoad, SwitchedOffAnalysisWritesNoRelation)
{
    const RunResult run = Forward({"-RoxLumenMMLAnalysis=ForceNo"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The missing message shows that the analysis was skipped, not that it ran and found nothing.
    EXPECT_THAT(run.output, Not(HasSubstr("checking for MML relations")));
    EXPECT_TRUE(LinkRelations(ReadWholeFile(In("back.tsl"))).empty());
}
