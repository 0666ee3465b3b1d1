#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// A rename job renames the file and its users name the new file; the same job run again, after its first run
// renamed the file, finds the rename done: the users keep the renamed file, and no file is written. A product
// takes its new name from its own NX assembly file.
TEST_F(NXSafeRoad, RepeatedRenameJobKeepsTheRenamedFile)
{
    struct Case
    {
        const char* what;
        std::string tsl;
        const char* old;
        const char* renamed;
        std::vector<std::string> users;
        const char* instance;
        const char* kept; // a component the renamed file keeps
    };
    const std::string jt =
        "<J0nxprt x-id=\"ID90\" Class=\"j0NXPrt\" Relativepath=\"hub.jt\" "
        "Dataitemdesc=\"Hub\" Sequence=\"1\"/>\n<J2pbidti x-id=\"ID91\" Class=\"j2PbiDti\" "
        "Left-r=\"ID8\" Right-r=\"ID90\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n</osb:uos>";
    const std::string product =
        "<J0nxasm x-id=\"ID92\" Class=\"j0NXAsm\" Relativepath=\"WHEEL.prt\" "
        "J0originalfilename=\"WHEEL2.prt\" Dataitemdesc=\"Wheel\" Sequence=\"1\"/>\n<J2pbidti x-id=\"ID93\" "
        "Class=\"j2PbiDti\" Left-r=\"ID8\" Right-r=\"ID92\" Class1=\"j0PrtVer\" "
        "Class2=\"j0NXAsm\"/>\n</osb:uos>";
    const Case cases[] = {
        {"part",
         RenamedTo(Tsl(), "rim.prt", "rim2.prt"),
         "rim.prt",
         "rim2.prt",
         {"WHEEL.prt"},
         "rim_1",
         nullptr},
        {"JT file",
         RenamedTo(std::regex_replace(Tsl(), std::regex("</osb:uos>"), jt), "hub.jt", "hub2.jt"),
         "hub.jt",
         "hub2.jt",
         {"WHEEL.prt"},
         "hub_1",
         nullptr},
        {"product",
         std::regex_replace(Tsl(), std::regex("</osb:uos>"), product),
         "WHEEL.prt",
         "WHEEL2.prt",
         {"CAR.prt", "AXLE.prt"},
         "WHEEL         1",
         "rim.prt"},
    };
    const std::regex stamp("<time_stamp>.*</time_stamp>");
    for (const Case& c : cases)
        for (const char* method : kMethods)
        {
            SCOPED_TRACE(std::string(c.what) + " by " + method);
            for (const auto& entry : fs::directory_iterator(top.File("job")))
                fs::remove(entry.path());
            for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
                Write(name, RoadFixture(name));
            Write("hub.jt", "ZYNJT 1\nkind part\n");
            Write("assembly.tsl", c.tsl);
            const std::vector<std::string> rename = {"-RoxLumenActivateSendTo=Yes",
                                                     std::string("-RoxLumenRenameMethod=") + method};
            const RunResult first = Forward(rename);
            ASSERT_EQ(first.exitCode, 0) << first.output;
            ASSERT_FALSE(fs::exists(Job(c.old)));
            std::set<std::string> changed = kCarWritten;
            changed.insert(std::string("job/") + c.old);
            EXPECT_EQ(Changed(), changed);
            EXPECT_EQ(Added(), std::set<std::string>{std::string("job/") + c.renamed});
            for (const std::string& user : c.users)
            {
                const std::string now = Now(user);
                EXPECT_THAT(now, HasSubstr(std::string("file=\"") + c.renamed + "\"")) << user;
                EXPECT_THAT(now, Not(HasSubstr(std::string("file=\"") + c.old + "\""))) << user;
            }
            if (c.kept)
            {
                EXPECT_THAT(Now(c.renamed), HasSubstr(std::string("file=\"") + c.kept + "\""));
            }
            const std::string firstTsl = Now("back.tsl");

            const RunResult second = Forward(rename);
            EXPECT_EQ(second.exitCode, 0) << second.output;
            EXPECT_THAT(second.output,
                        Not(HasSubstr(std::string("Cannot find a node with file name >") + c.renamed + "<")));
            EXPECT_THAT(Now("assembly.tsl.result.log"),
                        HasSubstr(std::string("File >") + c.old + "< is already renamed to >" + c.renamed +
                                  "<, nothing to rename"));
            EXPECT_EQ(Changed(), std::set<std::string>{});
            EXPECT_EQ(Added(), std::set<std::string>{});
            for (const std::string& user : c.users)
                EXPECT_THAT(Now(user), HasSubstr(std::string("file=\"") + c.renamed + "\"")) << user;
            // The TSL file written back still lists the component as its user's instance, as the first run
            // wrote it.
            EXPECT_THAT(Now("back.tsl"), HasSubstr(std::string("val=\"") + c.instance + "\""));
            EXPECT_TRUE(std::regex_replace(Now("back.tsl"), stamp, "") ==
                        std::regex_replace(firstTsl, stamp, ""))
                << "the TSL file differs from the first run's";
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

// A part file on disk in other letter case than the structure names it (rim.PRT for rim.prt) is the part
// it names: its father gets the component, whatever the case check reports.
TEST_F(NXSafeRoad, FileNamedInOtherLetterCaseKeepsItsComponent)
{
    fs::rename(Job("rim.prt"), Job("rim.PRT"));
    for (const char* verify : {"No", "Informational", "Strict"})
    {
        SCOPED_TRACE(verify);
        for (const char* name : {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.PRT"})
            Write(name, RoadFixture(std::string(name) == "rim.PRT" ? "rim.prt" : name));
        const RunResult run = Forward({std::string("-RoxLumenVerifyLowerCasing=") + verify});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("Filename casing conflict: >rim.PRT<"));
        EXPECT_THAT(Now("WHEEL.prt"), HasSubstr("file=\"rim.PRT\""));
        EXPECT_EQ(Changed(),
                  (std::set<std::string>{"job/CAR.prt", "job/AXLE.prt", "job/WHEEL.prt", "job/rim.PRT"}));
        EXPECT_EQ(Added(), std::set<std::string>{});
    }
}

// A product with 1,000 child products, all of them part files still without components or attributes.
class NXKillRoad : public ::testing::Test
{
protected:
    static constexpr int kChildren = 1000;

    static std::string Name(int k)
    {
        std::string digits = std::to_string(k);
        return "P" + std::string(4 - digits.size(), '0') + digits + ".prt";
    }

    void SetUp() override
    {
        const std::string tsl = RoadFixture("assembly.tsl");
        std::string body =
            "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"ROOT\"/>\n"
            "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"ROOT\" Nomenclature=\"Root\" "
            "Revision=\"A\" Sequence=\"1\"/>\n"
            "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" "
            "Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n";
        originals["ROOT.prt"] = Part("product");
        for (int k = 1; k <= kChildren; ++k)
        {
            const auto id = [k](int step) { return "\"ID" + std::to_string(10 + 4 * k + step) + "\""; };
            const std::string number = "\"" + Name(k).substr(0, 5) + "\"";
            body +=
                "<J0prtmst x-id=" + id(0) + " Class=\"j0PrtMst\" Partnumber=" + number + "/>\n" +
                "<J0prtver x-id=" + id(1) + " Class=\"j0PrtVer\" Partnumber=" + number +
                " Nomenclature=\"N\" Revision=\"A\" Sequence=\"1\"/>\n" + "<Itemrev x-id=" + id(2) +
                " Class=\"ItemRev\" Left-r=" + id(0) + " Right-r=" + id(1) +
                " Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n" + "<J2pprdst x-id=" + id(3) +
                " Class=\"j2pPrdSt\" Left-r=\"ID2\" Right-r=" + id(0) +
                " Class1=\"j0PrtVer\" Class2=\"j0PrtMst\" Tmatrix11=\"1\" Tmatrix12=\"0\" Tmatrix13=\"0\" "
                "Tmatrix21=\"0\" Tmatrix22=\"1\" Tmatrix23=\"0\" Tmatrix31=\"0\" Tmatrix32=\"0\" "
                "Tmatrix33=\"1\" Tmatrix41=\"" +
                std::to_string(k) + "\" Tmatrix42=\"0\" Tmatrix43=\"0\" Tmatrix44=\"1\" J0relcount=\"1\"/>\n";
            originals[Name(k)] = Part("product");
        }
        originals["assembly.tsl"] =
            tsl.substr(0, tsl.find("<J0prtmst")) + body + tsl.substr(tsl.find("</osb:uos>"));
        Restore();
    }

    // Puts back every file of the job that differs from its original and removes every other file; a file
    // left as it was is not written again.
    void Restore() const
    {
        const Tree now = Files(job.Path());
        for (const auto& [name, bytes] : now)
            if (!originals.count(name))
                fs::remove(job.File(name));
        for (const auto& [name, bytes] : originals)
            if (const auto found = now.find(name); found == now.end() || found->second != bytes)
                job.Write(name, bytes);
    }

    std::vector<std::string> Arguments() const
    {
        return {"-InFile=" + job.File("assembly.tsl"), "-OutFormat=NX",
                "-RoxLumenWriteTslFile=" + job.File("back.tsl"), "-RoxLumenGotoSleepMode=No"};
    }

    // The part files of the job by name, without the temporary files of saves that were cut short.
    Tree PartFiles() const
    {
        Tree parts;
        for (const auto& [name, bytes] : Files(job.Path()))
            if (name.ends_with(".prt"))
                parts[name] = bytes;
        return parts;
    }

    std::map<std::string, ino_t> Inodes() const
    {
        std::map<std::string, ino_t> inodes;
        struct stat now
        {
        };
        for (const auto& entry : originals)
            if (::stat(job.File(entry.first).c_str(), &now) == 0)
                inodes[entry.first] = now.st_ino;
        return inodes;
    }

    // How many files a save has replaced since the inodes were taken (a save renames a new file over the old
    // one).
    size_t Replaced(const std::map<std::string, ino_t>& inodes) const
    {
        size_t count = 0;
        struct stat now
        {
        };
        for (const auto& [name, inode] : inodes)
            if (::stat(job.File(name).c_str(), &now) == 0 && now.st_ino != inode)
                ++count;
        return count;
    }

    RunResult Complete() const
    {
        return RunProgram(MORLEX_EXE, Arguments(), here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    Tree originals;
    TempFolder job{"morlex_kill_"};
    TempFolder here{"morlex_cwd_"};
};

// Killed at any point, the run leaves every part file as it was or as the completed run writes it, never
// half-written, and the next run completes the job.
TEST_F(NXKillRoad, KilledRunLeavesWholeFilesAndTheNextRunCompletes)
{
    const RunResult reference = Complete();
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const Tree completed = PartFiles();
    ASSERT_EQ(completed.size(), kChildren + 1u);

    struct Point
    {
        const char* what;
        std::function<bool(const StartedProgram&, size_t replaced)> reached;
    };
    const Point points[] = {
        {"while reading the structure", [](const StartedProgram& run, size_t)
         { return run.Output().find("Start    to set up the master structure") != std::string::npos; }},
        {"after the first save", [](const StartedProgram&, size_t replaced) { return replaced >= 1; }},
        {"halfway through the saves",
         [](const StartedProgram&, size_t replaced) { return replaced >= kChildren / 2; }},
    };
    for (const Point& point : points)
    {
        SCOPED_TRACE(point.what);
        Restore();
        const auto inodes = Inodes();
        StartedProgram run(MORLEX_EXE, Arguments(), here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        while (run.Running() && !point.reached(run, Replaced(inodes)))
            std::this_thread::yield();
        run.Kill();
        for (const auto& [name, bytes] : PartFiles())
        {
            ASSERT_TRUE(originals.count(name)) << name;
            EXPECT_TRUE(bytes == originals.at(name) || bytes == completed.at(name)) << name << "\n" << bytes;
        }
    }
    // The last run was killed halfway through its saves; a save cut short by an earlier kill left its
    // temporary file too.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    job.Write("." + Name(1) + ".tmp" + std::to_string(gone), "half a save");
    const RunResult next = Complete();
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(PartFiles(), completed);
    // The next run removed the temporary files of the killed saves.
    for (const auto& [name, bytes] : Files(job.Path()))
        EXPECT_FALSE(std::regex_match(name, std::regex("\\..*\\.tmp[0-9]+"))) << name;
}
} // namespace
