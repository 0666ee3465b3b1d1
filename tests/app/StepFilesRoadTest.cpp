// STEP exports that other CAD systems write as several files (an assembly file naming its components'
// files), and single-part files: the built program scans them to TSL from another folder, with the shipped
// defaults, and leaves the input files as they were.
#include "ElementText.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

std::multiset<std::string> Values(const std::string& text, const std::string& tag, const std::string& name)
{
    std::multiset<std::string> values;
    for (const std::string& element : Elements(text, tag))
        values.insert(Attribute(element, name));
    return values;
}

class StepFilesRoad : public ::testing::Test
{
protected:
    // The fixture's files in the input folder "in"; the program runs in the folder "work".
    void Copy(const std::string& fixture)
    {
        fs::create_directories(folder.File("in"));
        fs::create_directories(folder.File("work"));
        for (const auto& entry :
             fs::directory_iterator(std::string(MORLEX_FIXTURES_DIR) + "/app/step/" + fixture))
            fs::copy_file(entry.path(), folder.File("in/" + entry.path().filename().string()));
        before = ReadFolderFiles(folder.File("in"));
    }
    RunResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(
            MORLEX_EXE, arguments, folder.File("work"),
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"TMPDIR", folder.File("tmp")},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }
    RunResult Scan(const std::string& input, const std::string& output)
    {
        fs::create_directories(folder.File("tmp"));
        return Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + input, "-OutFormat=TSL",
                    "-OutFile=" + output, "-RoxLumenGotoSleepMode=No"});
    }
    // The input files are untouched; the run added exactly the named files to the input folder.
    void ExpectInputKept(const std::set<std::string>& added)
    {
        std::map<std::string, std::string> after = ReadFolderFiles(folder.File("in"));
        std::set<std::string> made;
        for (const auto& [name, bytes] : after)
            if (!before.count(name))
                made.insert(name);
        EXPECT_EQ(made, added);
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(after[name], bytes) << name << " changed";
        EXPECT_TRUE(ReadFolderFiles(folder.File("work")).empty()) << "the current folder stays empty";
        EXPECT_TRUE(ReadFolderFiles(folder.File("tmp")).empty()) << "the run leaves nothing in the temporary folder";
    }

    TempFolder folder{"morlex_step_files_"};
    std::map<std::string, std::string> before;
};
} // namespace

// A master naming four sub-assembly files, which name their part files (one part used by three of them):
// the scan ends, every product of every file is written once with its file, and every usage is related.
TEST_F(StepFilesRoad, AMultiFileMasterScansIntoEveryProductAndFileOnce)
{
    Copy("multi-file");
    const RunResult run = Scan(folder.File("in/master.stp"), folder.File("in/master.tsl"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("WARNING :")));
    const std::string tsl = ReadWholeFile(folder.File("in/master.tsl"));
    EXPECT_EQ(Values(tsl, "J0prtmst", "Partnumber"),
              (std::multiset<std::string>{"master", "sub1", "sub2", "sub3", "sub4"}));
    EXPECT_EQ(Values(tsl, "J0step", "Relativepath"),
              (std::multiset<std::string>{"sub1.stp", "sub2.stp", "sub3.stp", "sub4.stp", "bolt.stp",
                                          "bracket.stp", "nut.stp", "plate.stp", "rod.stp"}));
    // The master holds the four sub-assemblies; each part usage is a file of its sub-assembly.
    EXPECT_EQ(Elements(tsl, "J2pprdst").size(), 4u);
    EXPECT_EQ(Elements(tsl, "J2pbidti").size(), 1u + 4u + 9u);
    ExpectInputKept({"master.tsl", "master.stp.result.log"});
}

// A sub-assembly file of such an export, scanned on its own with a relative input path: its three
// occurrences of two part files are all written.
TEST_F(StepFilesRoad, ASubAssemblyFileKeepsItsPartFiles)
{
    Copy("sub-assembly");
    const RunResult run = Scan("../in/sub.stp", "../in/sub.tsl");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("does not yet support this type of node")));
    EXPECT_THAT(run.output, Not(HasSubstr("is not written")));
    const std::string tsl = ReadWholeFile(folder.File("in/sub.tsl"));
    EXPECT_EQ(Values(tsl, "J0step", "Relativepath"), (std::multiset<std::string>{"bolt.stp", "bracket.stp"}));
    std::multiset<std::string> used;
    const std::string version = Attribute(Elements(tsl, "J0prtver").at(0), "x-id");
    for (const std::string& relation : Elements(tsl, "J2pbidti"))
        if (Attribute(relation, "Left-r") == version)
            used.insert(Attribute(relation, "Right-r"));
    EXPECT_EQ(used.size(), 1u + 3u) << "the assembly's own file and three occurrences";
    ExpectInputKept({"sub.tsl", "sub.stp.result.log"});
}

// Two files that name each other end the run with an error naming them, and no TSL file.
TEST_F(StepFilesRoad, FilesThatReferenceEachOtherEndWithAClearError)
{
    Copy("file-cycle");
    const RunResult run = Scan(folder.File("in/loop-a.stp"), folder.File("in/loop-a.tsl"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output,
                HasSubstr("Cyclic reference between STEP files: >loop-b.stp< references >loop-a.stp<"));
    ExpectInputKept({"loop-a.stp.result.log"});
}

// A part alone is its own product: its TSL file holds the part's master and version, and that file is
// written back as STEP with the part as root product.
TEST_F(StepFilesRoad, ASinglePartRoundTripsThroughTsl)
{
    Copy("single-part");
    const RunResult scan = Scan(folder.File("in/single.stp"), folder.File("in/single.tsl"));
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    const std::string tsl = ReadWholeFile(folder.File("in/single.tsl"));
    EXPECT_EQ(Values(tsl, "J0prtmst", "Partnumber"), std::multiset<std::string>{"single"});
    EXPECT_EQ(Values(tsl, "J0prtver", "Partnumber"), std::multiset<std::string>{"single"});

    const RunResult write =
        Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + folder.File("in/single.tsl"),
             "-OutFormat=STEP-AP214", "-OutFile=" + folder.File("in/back.stp"), "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(write.exitCode, 0) << write.output;
    EXPECT_THAT(ReadWholeFile(folder.File("in/back.stp")), HasSubstr("PRODUCT('single'"));
    // The product file the TSL road makes for the version that lacks one goes again at the end of a run
    // whose output is an exchange file.
    ExpectInputKept({"single.tsl", "single.stp.result.log", "back.stp", "single.tsl.result.log"});
}

// Product ids that would name files outside the input folder end the scan with an error naming the file;
// no TSL file is handed on.
TEST_F(StepFilesRoad, ProductIdsOutsideTheFolderAreRefused)
{
    Copy("hostile-ids");
    const std::map<std::string, std::string> cases = {{"climbing", "../../evilstep.CATPart"},
                                                      {"absolute", "/x/abs-evil.CATPart"}};
    for (const auto& [name, file] : cases)
    {
        SCOPED_TRACE(name);
        const RunResult run = Scan(folder.File("in/" + name + ".stp"), folder.File("in/" + name + ".tsl"));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_THAT(run.output, HasSubstr("names the file >" + file + "< outside its folder"));
        EXPECT_THAT(run.output, HasSubstr(name + ".stp"));
    }
    ExpectInputKept({"climbing.stp.result.log", "absolute.stp.result.log"});
}

// An input named as a STEP file that is none (empty, or text of another kind) is said to be no STEP
// file, with the import's exit code.
TEST_F(StepFilesRoad, AFileThatIsNoStepFileIsNamedAsSuch)
{
    fs::create_directories(folder.File("in"));
    folder.Write("in/empty.stp", "");
    folder.Write("in/text.stp", "not a STEP file\n");
    Copy("single-part");
    for (const char* name : {"empty.stp", "text.stp"})
    {
        SCOPED_TRACE(name);
        const RunResult run = Scan(folder.File(std::string("in/") + name), folder.File("in/out.tsl"));
        EXPECT_EQ(run.exitCode, 210);
        EXPECT_THAT(run.output, HasSubstr("The input file >" + folder.File(std::string("in/") + name) +
                                          "< is not a STEP file"));
    }
    ExpectInputKept({"empty.stp.result.log", "text.stp.result.log", "MorlexError.txt"});
}

// STEP to NX in a folder that holds the STEP file alone: the run makes the product and part files the
// structure names from the template and builds the assembly in them; a second run changes no file.
TEST_F(StepFilesRoad, StepToNxMakesThePartFilesAndASecondRunChangesNothing)
{
    fs::create_directories(folder.File("in"));
    fs::create_directories(folder.File("work"));
    fs::create_directories(folder.File("tmp"));
    fs::copy_file(std::string(MORLEX_STEP_SAMPLES) + "/as1-oc-214.stp", folder.File("in/as1-oc-214.stp"));
    const std::vector<std::string> arguments = {"-InFile=" + folder.File("in/as1-oc-214.stp"),
                                                "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"};
    const RunResult first = Run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::map<std::string, std::string> parts;
    for (const auto& [name, bytes] : ReadFolderFiles(folder.File("in")))
        if (fs::path(name).extension() == ".prt")
            parts[name] = bytes;
    std::multiset<std::string> components;
    for (const auto& [name, bytes] : parts)
        for (const std::string& element : Elements(bytes, "Component"))
            components.insert(name + " -> " + Attribute(element, "file"));
    EXPECT_EQ(
        components,
        (std::multiset<std::string>{
            "as1.prt -> l-bracket-assembly.prt", "as1.prt -> l-bracket-assembly.prt", "as1.prt -> plate.prt",
            "as1.prt -> rod-assembly.prt", "l-bracket-assembly.prt -> l-bracket.prt",
            "l-bracket-assembly.prt -> nut-bolt-assembly.prt",
            "l-bracket-assembly.prt -> nut-bolt-assembly.prt",
            "l-bracket-assembly.prt -> nut-bolt-assembly.prt", "nut-bolt-assembly.prt -> bolt.prt",
            "nut-bolt-assembly.prt -> nut.prt", "rod-assembly.prt -> nut.prt", "rod-assembly.prt -> nut.prt",
            "rod-assembly.prt -> rod.prt"}));
    EXPECT_EQ(parts.size(), 9u);

    const RunResult second = Run(arguments);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const auto& [name, bytes] : parts)
        EXPECT_EQ(ReadWholeFile(folder.File("in/" + name)), bytes) << name << " changed";
    EXPECT_TRUE(ReadFolderFiles(folder.File("work")).empty());
    EXPECT_TRUE(ReadFolderFiles(folder.File("tmp")).empty());
}
