/*
 * Runs the program forward on a small car assembly and checks what becomes of its JT file when it
 * is renamed and when a stripper works on it. Prepare has to come before Forward, because the run
 * reads assembly.tsl from the test's folder. The outcome is judged by exit code, files left
 * behind, TSL written back and result log.
 */
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

// A successful strip removes the geometry line, so comparing the whole text tells an untouched
// file from a stripped one.
const std::string kJt = "ZYNJT 1\nkind part\ngeometry brep 0 0 0 120 80 40\n";

// The car of the main road with a JT file below the axle; the PDM sends the JT file as new.jt while the
// folder holds it as old.jt (or, with keepName, under the one name).
class JtRoad : public ::testing::Test
{
protected:
    void Prepare(bool keepName)
    {
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
        std::string tsl = ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/assembly.tsl");
        const std::string newName = keepName ? "old.jt" : "new.jt";
        // Replacing zero characters inserts both elements just before the closing tag. ID16 ties
        // the file ID15 to ID5 of the fixture, so assembly.tsl must keep ID5 and leave 15 and 16
        // free. Without the closing tag, replace throws std::out_of_range.
        tsl.replace(tsl.find("</osb:uos>"), 0,
                    "<Jt x-id=\"ID15\" Class=\"JT\" Dataitemdesc=\"Axle JT\" Relativepath=\"old.jt\" "
                    "J0originalfilename=\"" +
                        newName +
                        "\" Sequence=\"1\"/>\n"
                        "<J2pbidti x-id=\"ID16\" Class=\"j2PbiDti\" Left-r=\"ID5\" Right-r=\"ID15\" "
                        "Class1=\"j0PrtVer\" Class2=\"JT\"/>\n");
        folder.Write("assembly.tsl", tsl);
        folder.Write("old.jt", kJt);
    }
    RunResult Forward(std::vector<std::string> more, std::map<std::string, std::string> env = {})
    {
        std::vector<std::string> arguments = {
            "-InFile=" + folder.File("assembly.tsl"), "-OutFormat=NX", "-RoxLumenVerbosity=Info",
            "-RoxLumenWriteTslFile=" + folder.File("back.tsl"), "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        env["ASAN_OPTIONS"] = "detect_leaks=0";
        env["ZYNNX_STANDIN_MULTICAD"] = "1";
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), env);
    }
    // The JT files and the helper files of the tools in the folder.
    std::vector<std::string> JtFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            // Finds .jt anywhere in the name, so a leftover such as old.jt.tmp would be listed too
            // and break the comparison with a single name.
            if (name.find(".jt") != std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
};

// Simple rename: the JT file moves before the cloning, and the TSL written back names its earlier file.
TEST_F(JtRoad, CloneWorkaroundKeepsTheOldNameInTheTslWrittenBack)
{
    Prepare(false);
    const RunResult run = Forward({"-RoxLumenRenameMethod=UF_Clone"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(JtFiles(), std::vector<std::string>{"new.jt"});
    EXPECT_EQ(ReadWholeFile(folder.File("new.jt")), kJt);
    const std::string back = ReadWholeFile(folder.File("back.tsl"));
    // The input gave new.jt as the original name, so old.jt here shows that the name was turned
    // back for writing while the file on disk stays new.jt.
    EXPECT_THAT(back, HasSubstr("J0originalfilename=\"old.jt\""));
    EXPECT_THAT(back, Not(HasSubstr("JT-CLONE-WORKAROUND")));
    const std::string log = ReadWholeFile(folder.File("assembly.tsl.result.log"));
    EXPECT_THAT(log, HasSubstr("[JT-CLONE-WORKAROUND-1] 'Manually' renaming >old.jt< to >new.jt<"));
    EXPECT_THAT(log, HasSubstr("[JT-CLONE-WORKAROUND] For TSL write, revert the name change for >old.jt<"));
}

// Whatever the stripper does, the run goes on and the user's JT file is back under its own name.
TEST_F(JtRoad, StripperThatFailsHangsOrWritesNothingCostsNoFile)
{
    // Only the first row expects the geometry line to be gone; the other three expect kJt
    // unchanged.
    const struct
    {
        std::string misbehaviour;
        std::string content;
        std::string logged;
    } cases[] = {
        {"", "ZYNJT 1\nkind part\n", "Successfully finished the subprocess"},
        {"fail", kJt, "System call fails with return code >1<"},
        {"nooutput", kJt, "old.jt< does not exist"},
        {"hang", kJt, "System call fails with return code >103<"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.misbehaviour);
        // The rounds share one folder and the first leaves a stripped old.jt, so the files are
        // written afresh each time.
        Prepare(true);
        // The one-second limit ends the hanging stripper; that shows up as return code 103 in the
        // log, while the program itself still exits with 0.
        const RunResult run =
            Forward({"-RoxLumenJtBrepStripperOptions=-f -j -c", "-JtBrepStripperTimeoutInSeconds=1"},
                    {{"ZYNNX_STANDIN_JTBREPSTRIPPER", c.misbehaviour}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(JtFiles(), std::vector<std::string>{"old.jt"});
        EXPECT_EQ(ReadWholeFile(folder.File("old.jt")), c.content);
        const std::string log = ReadWholeFile(folder.File("assembly.tsl.result.log"));
        EXPECT_THAT(log, HasSubstr("Start    to 'strip' the JtBrep from >old.jt<"));
        EXPECT_THAT(log, HasSubstr(c.logged));
    }
}

TEST_F(JtRoad, MissingStripperEndsTheRunWith211AndKeepsTheFile)
{
    Prepare(true);
    const RunResult run = Forward(
        {"-RoxLumenJtBrepStripperOptions=-f -j -c", "-RoxLumenJtBrepStripperRelPath=nowhere/jtBrepStripper"});
    // A stripper that cannot be found ends the run, unlike one that starts and fails. EXPECT lets
    // the file checks below run even if the code differs.
    EXPECT_EQ(run.exitCode, 211) << run.output;
    EXPECT_EQ(JtFiles(), std::vector<std::string>{"old.jt"});
    EXPECT_EQ(ReadWholeFile(folder.File("old.jt")), kJt);
}
} // namespace
