#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

// Every file below a folder, by its path relative to the folder, with its bytes.
using Tree = std::map<std::string, std::string>;

Tree Files(const std::string& dir)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), dir).string()] = ReadWholeFile(entry.path().string());
    return tree;
}

std::string RoadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name);
}

std::string Component(int id, const std::string& file)
{
    return "  <Component id=\"" + std::to_string(id) + "\" name=\"C" + std::to_string(id) + "\" file=\"" +
           file +
           "\">\n    <Placement rotation=\"1 0 0 0 1 0 0 0 1\" translation=\"0 0 0\" scale=\"1\"/>\n"
           "  </Component>\n";
}

std::string Part(const std::string& kind, const std::string& body = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind + "\">\n" +
           body + "</ZynNXPart>\n";
}

// The files a main run writes of its own beside the TSL file.
const std::set<std::string> kRunOutputs = {"job/assembly.tsl.result.log", "job/back.tsl", "job/result.log",
                                           "job/MorlexError.txt"};

// The main road on the car of the examples (car, axle, wheel shared by both, the wheel's rim) in the folder
// job of a temporary folder, started from another folder with the shipped defaults. Every file of the
// temporary folder, the job folder's parent, is compared before and after.
class NXSafeRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            Write(name, RoadFixture(name));
    }

    std::string Job(const std::string& name) const { return top.File("job/" + name); }
    void Write(const std::string& name, const std::string& content) const
    {
        top.Write("job/" + name, content);
    }
    std::string Tsl() const { return ReadWholeFile(Job("assembly.tsl")); }

    RunResult Forward(std::vector<std::string> more = {}, std::map<std::string, std::string> env = {})
    {
        before = Files(top.Path());
        std::vector<std::string> arguments = {"-InFile=" + Job("assembly.tsl"), "-OutFormat=NX",
                                              "-RoxLumenWriteTslFile=" + Job("back.tsl"),
                                              "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        env["ASAN_OPTIONS"] = "detect_leaks=0";
        return RunProgram(MORLEX_EXE, arguments, here.Path(), env);
    }

    // The files that existed before the run and whose bytes changed or that went, without the run's own log
    // and TSL file.
    std::set<std::string> Changed() const
    {
        const Tree after = Files(top.Path());
        std::set<std::string> changed;
        for (const auto& [name, bytes] : before)
        {
            if (kRunOutputs.count(name))
                continue;
            const auto found = after.find(name);
            if (found == after.end() || found->second != bytes)
                changed.insert(name);
        }
        return changed;
    }

    // The files the run made, without its own log and TSL file.
    std::set<std::string> Added() const
    {
        std::set<std::string> added;
        for (const auto& entry : Files(top.Path()))
            if (!before.count(entry.first) && !kRunOutputs.count(entry.first))
                added.insert(entry.first);
        return added;
    }

    std::string Now(const std::string& name) const { return ReadWholeFile(Job(name)); }

    TempFolder top;
    TempFolder here{"morlex_cwd_"};
    Tree before;
};

// The parts the car run writes when every file is in order.
const std::set<std::string> kCarWritten = {"job/CAR.prt", "job/AXLE.prt", "job/WHEEL.prt", "job/rim.prt"};

TEST_F(NXSafeRoad, StaleProductKeepsItsComponents)
{
    Write("CAR.prt", Part("product", Component(1, "OLD.prt")));
    Write("OLD.prt", Part("product", Component(1, "x.prt") + Component(2, "y.prt")));
    Write("x.prt", Part("part"));
    Write("y.prt", Part("part"));
    const RunResult run = Forward();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Changed(), kCarWritten);
    EXPECT_EQ(Added(), std::set<std::string>{});
    EXPECT_THAT(Now("CAR.prt"), Not(HasSubstr("OLD.prt")));
    EXPECT_THAT(run.output, HasSubstr("Finished to remove (1)       obsolete instance link  from >CAR.prt<"));
    EXPECT_THAT(run.output, Not(HasSubstr("from >OLD.prt<")));
}

// A component names its file by a plain name: a name with a folder in it makes its owner a corrupt part
// file, and the file it names is neither read nor written.
TEST_F(NXSafeRoad, ComponentNamesWithFoldersAreRefused)
{
    top.Write("evil.prt", Part("product", Component(1, "x.prt")));
    top.Write("x.prt", Part("part"));
    for (const std::string& name : {std::string("../evil.prt"), top.File("evil.prt")})
    {
        SCOPED_TRACE(name);
        Write("WHEEL.prt", Part("product", Component(1, name)));
        const RunResult run = Forward();
        EXPECT_EQ(run.exitCode, 210) << run.output;
        EXPECT_THAT(run.output, HasSubstr("[RC = 210]"));
        EXPECT_THAT(run.output, HasSubstr("Cannot add child component >WHEEL.prt< to >AXLE.prt<"));
        EXPECT_THAT(Now("assembly.tsl.result.log"),
                    HasSubstr("Cannot load part file >" + Job("WHEEL.prt") +
                              "<: Corrupt part file (line 3: field file is not a plain file name: >" + name +
                              "<)"));
        EXPECT_EQ(Changed(), std::set<std::string>{});
        EXPECT_EQ(Added(), std::set<std::string>{});
    }
}

// A part file the user may not write is not replaced: its save fails as NX's does and the run says so.
TEST_F(NXSafeRoad, ReadOnlyPartIsNotRewritten)
{
    ASSERT_EQ(::chmod(Job("WHEEL.prt").c_str(), 0444), 0);
    struct stat old
    {
    };
    ASSERT_EQ(::stat(Job("WHEEL.prt").c_str(), &old), 0);
    const RunResult run = Forward();
    EXPECT_EQ(run.exitCode, 210) << run.output;
    EXPECT_THAT(run.output, HasSubstr("[RC = 210]"));
    EXPECT_THAT(run.output, HasSubstr("Cannot save the NX file(s) >WHEEL.prt<"));
    EXPECT_THAT(run.output, HasSubstr("Cannot save part file >" + Job("WHEEL.prt") + "<"));
    EXPECT_THAT(run.output, HasSubstr("is read-only"));
    EXPECT_EQ(Changed().count("job/WHEEL.prt"), 0u);
    struct stat now
    {
    };
    ASSERT_EQ(::stat(Job("WHEEL.prt").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_EQ(now.st_mode, old.st_mode);
    EXPECT_EQ(Added(), std::set<std::string>{});
}

// A check reads the parts and writes none of them, renames none and edits no reference.
TEST_F(NXSafeRoad, PureCheckModeWritesNoCadFile)
{
    Write("assembly.tsl", std::regex_replace(Tsl(), std::regex("Relativepath=\"rim.prt\""),
                                             "Relativepath=\"rim.prt\" J0originalfilename=\"rim2.prt\""));
    for (const char* method : {"UF_Clone", "NXEdit"})
    {
        SCOPED_TRACE(method);
        const RunResult run = Forward({"-RoxLumenRoxProbe=Only", "-RoxLumenActivateSendTo=Yes",
                                       std::string("-RoxLumenRenameMethod=") + method});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("Pure check mode: no NX file is saved"));
        EXPECT_THAT(run.output, HasSubstr("Pure check mode: no NX file is renamed"));
        EXPECT_EQ(Changed(), std::set<std::string>{});
        EXPECT_EQ(Added(), std::set<std::string>{});
    }
}

std::string RenamedTo(const std::string& tsl, const std::string& file, const std::string& newName)
{
    return std::regex_replace(tsl, std::regex("Relativepath=\"" + file + "\""),
                              "Relativepath=\"" + file + "\" J0originalfilename=\"" + newName + "\"");
}

const char* const kMethods[] = {"UF_Clone", "NXEdit"};

// A new name that a file of the folder already has, though the structure does not name that file, is
// refused before any file is written: the renamed copy would replace the user's file.
TEST_F(NXSafeRoad, RenameOntoAnUnrelatedFileIsRefused)
{
    const std::string original = Tsl();
    struct Case
    {
        const char* what;
        std::string tsl;
        const char* kept;
        const char* old;
    };
    const std::string jt =
        "<J0nxprt x-id=\"ID90\" Class=\"j0NXPrt\" Relativepath=\"hub.jt\" "
        "Dataitemdesc=\"Hub\" Sequence=\"1\"/>\n<J2pbidti x-id=\"ID91\" Class=\"j2PbiDti\" "
        "Left-r=\"ID8\" Right-r=\"ID90\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n</osb:uos>";
    const Case cases[] = {
        {"part", RenamedTo(original, "rim.prt", "keep.prt"), "keep.prt", "rim.prt"},
        {"JT file",
         RenamedTo(std::regex_replace(original, std::regex("</osb:uos>"), jt), "hub.jt", "keep.jt"),
         "keep.jt", "hub.jt"},
    };
    Write("hub.jt", "ZYNJT 1\nkind part\n");
    for (const Case& c : cases)
        for (const char* method : kMethods)
        {
            SCOPED_TRACE(std::string(c.what) + " by " + method);
            Write("assembly.tsl", c.tsl);
            Write(c.kept, "the user's own file\n");
            const RunResult run =
                Forward({"-RoxLumenActivateSendTo=Yes", std::string("-RoxLumenRenameMethod=") + method});
            EXPECT_EQ(run.exitCode, 255) << run.output;
            EXPECT_THAT(run.output, HasSubstr("[RC = 300]"));
            EXPECT_THAT(run.output,
                        HasSubstr(std::string("Ambiguous old->new filename mapping for NEW name >") + c.kept +
                                  "< : it is impossible to rename ('merge') this file "
                                  "from both >" +
                                  c.kept + "< and >" + c.old + "<"));
            EXPECT_EQ(Changed(), std::set<std::string>{});
            EXPECT_EQ(Added(), std::set<std::string>{});
        }
}

// The reference editor ends without editing (exit 0) or hangs until its time-out: the renaming fails with
// its code before any old file goes, and no clone folder is left.
TEST_F(NXSafeRoad, FailedReferenceEditKeepsTheOldFiles)
{
    struct Case
    {
        const char* mode;
        std::vector<std::string> more;
        int exitCode;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"nooutput",
         {},
         210,
         {"[RC = 210]",
          "Severe error from UF_Clone()/nx_edit, the renamed file >rim.prt< is still referred to"}},
        {"hang",
         {"-NXEditRefsTimeoutInSeconds=1"},
         255,
         {"[RC = 272]", "Killed child process due to timeout after 1 seconds",
          "System call fails with return code >103<"}},
    };
    Write("assembly.tsl", RenamedTo(Tsl(), "rim.prt", "rim2.prt"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            Write(name, RoadFixture(name));
        std::vector<std::string> more = {"-RoxLumenActivateSendTo=Yes", "-RoxLumenRenameMethod=NXEdit"};
        more.insert(more.end(), c.more.begin(), c.more.end());
        const RunResult run = Forward(more, {{"ZYNNX_STANDIN_NX_EDIT_REFERENCES", c.mode}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const std::string& message : c.messages)
            EXPECT_THAT(run.output, HasSubstr(message));
        // The saves before the renaming are complete; the renaming itself changed nothing.
        EXPECT_EQ(Changed(), kCarWritten);
        EXPECT_THAT(Now("WHEEL.prt"), HasSubstr("file=\"rim.prt\""));
        EXPECT_EQ(Added(), std::set<std::string>{});
    }
}

// Master data and meta data keep each other's attributes: the part keeps PARTNUMBER beside PartNumber, and
// an identical second run writes nothing.
TEST_F(NXSafeRoad, SecondMasterDataRunWritesNothing)
{
    const std::vector<std::string> masterData = {"-RoxLumenTslExport=Yes", "-RoxLumenMDProcessing=All"};
    const RunResult first = Forward(masterData);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(Changed(), kCarWritten);
    for (const char* name : {"PARTNUMBER", "NOMENCLATURE", "PartNumber", "Nomenclature"})
        EXPECT_THAT(Now("rim.prt"), HasSubstr(std::string("<Attribute name=\"") + name + "\"")) << name;
    const RunResult second = Forward(masterData);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Changed(), std::set<std::string>{});
    EXPECT_EQ(Added(), std::set<std::string>{});
}

// A JT wrapper part that NX did not save is not named by its users: they keep the JT file, which stays, and
// the run fails.
TEST_F(NXSafeRoad, UnsavedJtWrapperIsNotNamed)
{
    const std::string product = Part("product", Component(1, "wheel.jt"));
    Write("car.prt", product);
    Write("wheel.jt", "ZYNJT 1\nkind part\nfixture saveFailure\n");
    const RunResult run = Forward({"-RoxLumenJTInstantiation=JtAsWrapperOnly", "-RoxLumenTslExport=Yes"});
    EXPECT_EQ(run.exitCode, 210) << run.output;
    EXPECT_THAT(run.output, HasSubstr("[RC = 210]"));
    EXPECT_THAT(run.output, HasSubstr("Cannot save the JT wrapper part(s) >wheel_jt.prt<"));
    EXPECT_EQ(Changed(), std::set<std::string>{});
    EXPECT_EQ(Added(), std::set<std::string>{});
}
} // namespace
