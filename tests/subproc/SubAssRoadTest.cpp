#include "LogCaptureTest.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

const char* const kProducts[] = {"TOP.prt", "SUB1.prt", "SUB2.prt", "SUB3.prt"};
const char* const kParts[] = {"g1.prt", "g2.prt", "g3.prt"};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A TSL input whose top product holds three products of a classified version type, each with a geometry
// part, and the stand-in part files of all of them, in a folder of their own.
class SubAssRoad : public ::testing::Test
{
protected:
    std::string Fixture(const std::string& name)
    {
        return ReadAll(std::string(MORLEX_FIXTURES_DIR) + "/subproc/" + name);
    }
    void Populate(TempFolder& folder, const std::vector<std::string>& leaveOut = {})
    {
        folder.Write("three-subs.tsl", Fixture("three-subs.tsl"));
        for (const char* name : kProducts)
            if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end())
                folder.Write(name, Fixture("product.prt"));
        for (const char* name : kParts)
            folder.Write(name, Fixture("part.prt"));
    }
    // cwd: where the program's output is captured; the input folder unless given.
    RunResult Run(TempFolder& folder, std::vector<std::string> more,
                  std::map<std::string, std::string> env = {}, const TempFolder* cwd = nullptr)
    {
        std::vector<std::string> arguments = {"-InFile=" + folder.File("three-subs.tsl"), "-OutFormat=NX",
                                              "-RoxLumenVerbosity=Info", "-RoxLumenGotoSleepMode=No",
                                              "-RoxLumenClassifiedRootTSLVersions=(J0prtver)"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        env["ASAN_OPTIONS"] = "detect_leaks=0";
        return RunProgram(MORLEX_EXE, arguments, (cwd ? *cwd : folder).Path(), env);
    }
    // The same job in a fresh folder, in place and in one process: the files to compare with.
    RunResult RunWithoutChildRuns(TempFolder& folder)
    {
        Populate(folder);
        return Run(folder, {"-RoxLumenTslExport=Yes", "-RoxLumenSubAssHandling=Never",
                            "-RoxLumenWriteTslFile=" + folder.File("out.tsl")});
    }
    static std::vector<std::string> ChildRunLeftovers(const TempFolder& folder)
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("subassy_", 0) == 0)
                left.push_back(entry.path().filename().string());
        return left;
    }
    // The part files without the directory each component was saved from: two runs never share a folder,
    // and a child run saves from its work directory.
    static std::map<std::string, std::string> NXFiles(TempFolder& folder)
    {
        const std::regex savedDir("savedDir=\"[^\"]*\"");
        std::map<std::string, std::string> files;
        for (const char* name : kProducts)
            files[name] = std::regex_replace(ReadAll(folder.File(name)), savedDir, "savedDir=\"\"");
        for (const char* name : kParts)
            files[name] = std::regex_replace(ReadAll(folder.File(name)), savedDir, "savedDir=\"\"");
        return files;
    }
};

TEST_F(SubAssRoad, ClassifiedSubAssembliesRunAsChildRunsAndGiveTheFilesOfOneRun)
{
    TempFolder split;
    Populate(split);
    const RunResult run =
        Run(split, {"-RoxLumenTslExport=Yes", "-RoxLumenWriteTslFile=" + split.File("out.tsl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Delegate job to 3 [ASM-MD] + 1 [RFC] sub-processes"));
    EXPECT_EQ(CountOf(run.output, "The batch job finished with return code 0"), 4) << run.output;
    for (const char* sub : {"SUB1.prt", "SUB2.prt", "SUB3.prt"})
        EXPECT_EQ(CountOf(run.output, std::string("Successfully processed subprocess with root : ") + sub), 1)
            << sub;
    EXPECT_THAT(ChildRunLeftovers(split), IsEmpty());
    EXPECT_TRUE(fs::exists(split.File("out.tsl")));

    TempFolder whole;
    const RunResult never = RunWithoutChildRuns(whole);
    ASSERT_EQ(never.exitCode, 0) << never.output;
    EXPECT_THAT(never.output, Not(HasSubstr("The batch job finished")));
    std::map<std::string, std::string> splitFiles = NXFiles(split);
    std::map<std::string, std::string> wholeFiles = NXFiles(whole);
    // The roof part is made by the roof child on its own.
    splitFiles.erase("TOP.prt");
    wholeFiles.erase("TOP.prt");
    EXPECT_EQ(splitFiles, wholeFiles);
}

// A child that ends at once leaves no success line: the run fails and the input folder keeps its files.
TEST_F(SubAssRoad, FailedLocalWorkChildCopiesNothingBack)
{
    TempFolder folder;
    TempFolder local;
    Populate(folder);
    const std::map<std::string, std::string> before = NXFiles(folder);
    const RunResult run = Run(folder,
                              {"-RoxLumenWorkLocally=Always", "-RoxLumenWorkLocallyIn=" + local.Path(),
                               "-RoxLumenSubAssHandling=Never", "-RoxLumenTslExport=Yes"},
                              {{"ZYN_EXECUTABLE", "/bin/true"}});
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Error processing (sub)assembly"));
    EXPECT_THAT(run.output, HasSubstr("Nothing is copied back to the original directory"));
    EXPECT_EQ(NXFiles(folder), before);
}

// The whole job runs as one child in a local copy; its results come back to the input folder and equal
// those of the same job run in place.
TEST_F(SubAssRoad, LocalWorkRunsOneChildInTheLocalCopyAndBringsItsResultsBack)
{
    TempFolder folder;
    TempFolder local;
    // The output is captured elsewhere: a capture in the input folder would be copied back over itself.
    TempFolder output;
    Populate(folder);
    const RunResult run = Run(folder,
                              {"-RoxLumenWorkLocally=Always", "-RoxLumenWorkLocallyIn=" + local.Path(),
                               "-RoxLumenSubAssHandling=Never", "-RoxLumenTslExport=Yes",
                               "-RoxLumenWriteTslFile=" + folder.File("out.tsl")},
                              {}, &output);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Trigger a subprocess for 'local work'"));
    EXPECT_EQ(CountOf(run.output, "The batch job finished with return code 0"), 1) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("Start    to copy all files from the local working directory to the original "
                          "directory"));
    EXPECT_TRUE(fs::is_empty(local.Path())) << "the local copy is left";
    EXPECT_THAT(ChildRunLeftovers(folder), IsEmpty());
    ASSERT_TRUE(fs::exists(folder.File("out.tsl")));

    TempFolder inPlace;
    const RunResult direct = RunWithoutChildRuns(inPlace);
    ASSERT_EQ(direct.exitCode, 0) << direct.output;
    EXPECT_EQ(NXFiles(folder), NXFiles(inPlace));
    const std::regex stamps("  <(document_name|time_stamp)>[^<]*</\\1>\n");
    EXPECT_EQ(std::regex_replace(ReadAll(folder.File("out.tsl")), stamps, ""),
              std::regex_replace(ReadAll(inPlace.File("out.tsl")), stamps, ""));
}

TEST_F(SubAssRoad, MissingProductFileIsMadeByTheProductCreationChild)
{
    TempFolder folder;
    Populate(folder, {"SUB2.prt"});
    const RunResult run = Run(folder, {"-RoxLumenSubAssHandling=Never"});
    EXPECT_THAT(run.output, HasSubstr("Trigger a subprocess for creation of >1< product file"));
    EXPECT_EQ(CountOf(run.output, "The batch job finished with return code 0"), 1) << run.output;
    EXPECT_TRUE(fs::exists(folder.File("SUB2.prt")));
    EXPECT_THAT(ChildRunLeftovers(folder), IsEmpty());
}
} // namespace
