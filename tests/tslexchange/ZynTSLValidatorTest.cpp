/*
 * Checks the run of an external tool that tries to map a tsl file to STEP. Process goes the whole
 * way from the options: it sets executable, input and output, starts the tool, judges its output
 * lines and exit code, and removes the output file. Some tests take these steps on an object of
 * their own and call Run last. Several put a shell script in place of the tool to force one
 * behaviour. What happened is read from the log, from the files left in the tsl folder and from
 * what the script wrote.
 */
#include "ZynTSLValidator.h"
#include "TslExchangeTestSupport.h"
#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class Validator : public TslExchangeTest
{
protected:
    // The base goes first. The mapping.cfg beside the tool is needed, as a run without it is
    // reported as severe.
    void SetUp() override
    {
        TslExchangeTest::SetUp();
        fs::create_directories(toolDir);
        fs::create_directories(tslDir);
        folder.Write("tool/mapping.cfg", "j0PrtMst\n");
    }

    // A tool of the test: a shell script in the tool folder with the given body.
    std::string FakeTool(const std::string& body)
    {
        const std::string path = folder.Write("tool/fake-tool", "#!/bin/sh\n" + body + "\n");
        // The script is started as a program and so needs the execute permission.
        fs::permissions(path, fs::perms::owner_all);
        SetOption("RoxLumenTslValidatorFullPath", path);
        return path;
    }

    std::string Tsl(const std::string& name, const std::string& content = "<a/>\n")
    {
        return folder.Write("tsl/" + name, content);
    }

    std::set<std::string> TslFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(tslDir))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> Severe() const { return LogLines("@@ WARNING!: "); }

    // The folder object belongs to the base class and is built before these members, so it can be
    // used here.
    const std::string toolDir = folder.File("tool");
    const std::string tslDir = folder.File("tsl");
};
} // namespace

TEST_F(Validator, StandInAcceptsAValidFileAndLeavesNothingBehind)
{
    SetOption("RoxLumenTslValidatorFullPath", MORLEX_TSLVALIDATOR);
    const std::string tsl = Tsl("assy.tsl", ReadWholeFile(Fixture("valid.tsl")));
    // The tool runs in its own folder, and that must not move the test process.
    const std::string cwd = fs::current_path().string();
    ZynTSLValidator::Process(tsl);
    EXPECT_TRUE(Severe().empty()) << Log();
    EXPECT_TRUE(Logged("Start    to validate the tsl file >assy.tsl< by trying to map it to STEP"));
    // The output name adds the process id to the input name, so runs of two processes on one file
    // do not share an output.
    EXPECT_TRUE(Logged("Now starting >" + std::string(MORLEX_TSLVALIDATOR) + "  -run start_event MAIN RUN  " +
                       tsl + " " + tsl + "." + std::to_string(::getpid()) + ".stp - <"));
    EXPECT_TRUE(Logged("[ECCO-STDOUT][OMIT-IN-DIFF] Mapped 3 entities of " + tsl)) << Log();
    EXPECT_TRUE(Logged("Finished the subprocess with RC 0"));
    EXPECT_TRUE(Logged("Finished to validate the tsl file >assy.tsl<"));
    EXPECT_EQ(TslFolder(), std::set<std::string>{"assy.tsl"});
    EXPECT_EQ(fs::current_path().string(), cwd);
}

TEST_F(Validator, StandInReportsUnresolvedReferencesAndUnknownElements)
{
    SetOption("RoxLumenTslValidatorFullPath", MORLEX_TSLVALIDATOR);
    const std::string tsl = Tsl("assy.tsl", ReadWholeFile(Fixture("unresolved.tsl")));
    ZynTSLValidator validator;
    validator.SetOptions(" -run start_event MAIN RUN ");
    validator.SetExecutable(MORLEX_TSLVALIDATOR);
    validator.SetInFile(tsl);
    validator.SetOutFile(tsl + ".stp");
    EXPECT_EQ(validator.Run(), 1);
    EXPECT_EQ(validator.GetStatus(), ZYN_TSLVAL_FAILED);
    const auto severe = Severe();
    // One report comes from the Error line in the output, the other from the exit code.
    ASSERT_EQ(severe.size(), 2u) << Log();
    EXPECT_EQ(severe[0],
              "Ecco output indicates severe issues during the mapping of >assy.tsl< to STEP-AP214");
    EXPECT_TRUE(Logged("Error(2): unresolved reference ID99 in attribute Right-r of <ItemRev> in line 21"))
        << Log();
    EXPECT_NE(severe[1].find(
                  "< fails with return code >1<, either the call was impossible of the mapping has failed"),
              std::string::npos);
    EXPECT_EQ(LogLines("@@ WARNING : "),
              std::vector<std::string>{
                  "Ecco output indicates a warning     during the mapping of >assy.tsl< to STEP-AP214"});
    EXPECT_TRUE(Logged("Warning(1): element <j0Gadget> in line 18 is not known to the mapping"));

    ClearLog();
    Tsl("assy.tsl", "<iso_10303_28><osb:uos>");
    ZynTSLValidator broken;
    broken.SetExecutable(MORLEX_TSLVALIDATOR);
    broken.SetInFile(tsl);
    broken.SetOutFile(tsl + ".stp");
    EXPECT_EQ(broken.Run(), 1);
    EXPECT_TRUE(Logged("Error(1): the tsl file is not well-formed: no element found in line 1"));
    EXPECT_EQ(TslFolder(), std::set<std::string>{"assy.tsl"});
}

TEST_F(Validator, OutputLinesAndExitCodesOfTheTool)
{
    // Three equal Error lines are reported once, two different ones twice. The mark must stand at
    // the start of the line and in its exact case, so the third body gives a warning and result 0.
    // The fourth is read from the error stream and counts both ways, as a warning and, through the
    // words "unresolved reference", as severe. In the last, exit code 3 alone is enough for a
    // failure.
    struct Case
    {
        const char* body;
        int result;
        std::vector<std::string> severe;
        size_t warnings;
    } cases[] = {
        {"echo 'Error(1): bad'\necho 'Error(1): bad'\necho 'Error(1): bad'",
         1,
         {"Ecco output indicates severe issues during the mapping of >in.tsl< to STEP-AP214"},
         0},
        {"echo 'Error(2): b'\necho 'Error(1): a'",
         1,
         {"Ecco output indicates severe issues during the mapping of >in.tsl< to STEP-AP214",
          "Ecco output indicates severe issues during the mapping of >in.tsl< to STEP-AP214"},
         0},
        {"echo ' Error(1): indented'\necho 'error(1): small'\necho 'Warning(3): odd'", 0, {}, 1},
        {"echo 'Warning(1): unresolved reference ID7' >&2",
         1,
         {"Ecco output indicates severe issues during the mapping of >in.tsl< to STEP-AP214"},
         1},
        {"echo fine\nexit 3", 1, {"fails with return code >3<"}, 0},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        FakeTool(c.body);
        const std::string tsl = Tsl("in.tsl");
        ZynTSLValidator validator;
        validator.SetExecutable(ZynOptionList::Text("RoxLumenTslValidatorFullPath"));
        validator.SetInFile(tsl);
        validator.SetOutFile(tsl + ".stp");
        EXPECT_EQ(validator.Run(), c.result) << c.body;
        const auto severe = Severe();
        ASSERT_EQ(severe.size(), c.severe.size()) << c.body << "\n" << Log();
        for (size_t i = 0; i < severe.size(); ++i)
            EXPECT_NE(severe[i].find(c.severe[i]), std::string::npos) << severe[i];
        EXPECT_EQ(LogLines("@@ WARNING : ").size(), c.warnings) << c.body;
        EXPECT_EQ(TslFolder(), std::set<std::string>{"in.tsl"});
    }
    EXPECT_EQ(ZynTSLValidator::IndicatesError("x unresolved reference y"), 1);
    EXPECT_EQ(ZynTSLValidator::IndicatesWarning("warning(1)"), 0);
}

TEST_F(Validator, ToolGetsEveryPathAsOneArgumentInItsOwnFolder)
{
    // Writes one argument per line, so a path split at its blank would show, and the folder it was
    // started in.
    FakeTool("printf '%s\\n' \"$@\" > args.txt\npwd > cwd.txt");
    // In a shell this name would split, run touch and start a background job; here it has to
    // arrive as plain text.
    const std::string tsl = Tsl("a b;$(touch x)&'q'.tsl");
    SetOption("RoxLumenTslValidatorOptions", " -run start_event MAIN RUN ");
    const std::string cwd = fs::current_path().string();
    ZynTSLValidator::Process(tsl);
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ(ReadWholeFile(folder.File("tool/args.txt")),
              "-run\nstart_event\nMAIN\nRUN\n" + tsl + "\n" + tsl + "." + pid + ".stp\n-\n");
    // The folder is resolved first, in case the way to it leads over a symbolic link.
    EXPECT_EQ(ReadWholeFile(folder.File("tool/cwd.txt")), fs::canonical(toolDir).string() + "\n");
    EXPECT_EQ(fs::current_path().string(), cwd);
    EXPECT_EQ(TslFolder(), std::set<std::string>{"a b;$(touch x)&'q'.tsl"});
    EXPECT_TRUE(Severe().empty()) << Log();
}

TEST_F(Validator, SkipRunsNothingAndBlankSkipIsPassedOn)
{
    FakeTool("touch ran.txt");
    const std::string tsl = Tsl("in.tsl");
    // Only the exact word skips the run, and then not even the log gets a line. With the blank in
    // front, as further down, it is an ordinary option, split off and given to the tool as its
    // first argument.
    SetOption("RoxLumenTslValidatorOptions", "<skip>");
    ZynTSLValidator::Process(tsl);
    EXPECT_TRUE(file.str().empty());
    EXPECT_FALSE(fs::exists(folder.File("tool/ran.txt")));

    FakeTool("printf '%s\\n' \"$@\" > args.txt");
    SetOption("RoxLumenTslValidatorOptions", " <skip>");
    ZynTSLValidator::Process(tsl);
    EXPECT_EQ(ReadWholeFile(folder.File("tool/args.txt")).substr(0, 7), "<skip>\n");
}

TEST_F(Validator, MissingPiecesAreReportedAndTheRunGoesOn)
{
    // Takes away what SetUp wrote, and missing.tsl is never created. The script ends with 0, so
    // the three reports are about the files and none about a return code.
    fs::remove(folder.File("tool/mapping.cfg"));
    const std::string tool = FakeTool("exit 0");
    const std::string tsl = folder.File("tsl/missing.tsl");
    ZynTSLValidator::Process(tsl);
    const auto severe = Severe();
    ASSERT_EQ(severe.size(), 3u) << Log();
    EXPECT_EQ(severe[0],
              "Mapping Cfg >" + toolDir + "/mapping.cfg< is not present, call to >" + tool + "< will fail");
    EXPECT_EQ(severe[1], "ZynTSLValidator::SetInFile - >" + tsl + "< does not exist");
    EXPECT_EQ(severe[2], "Severe error in ZynTSLValidator::Finalize, >" + tsl + "< has gone with the wind");

    ClearLog();
    SetOption("RoxLumenTslValidatorFullPath", folder.File("tool/none"));
    const std::string present = Tsl("in.tsl");
    // Bears the name the validator picks for its own output, which therefore has to be removed
    // before the run.
    Tsl("in.tsl." + std::to_string(::getpid()) + ".stp", "old");
    ZynTSLValidator::Process(present);
    EXPECT_TRUE(Logged("ZynTSLValidator::SetExecutable - >" + folder.File("tool/none") + "< does not exist"));
    EXPECT_TRUE(Logged("< does exist, removing it..."));
    EXPECT_TRUE(Logged("< fails with return code >100<"));
    EXPECT_EQ(TslFolder(), std::set<std::string>{"in.tsl"});
}

TEST_F(Validator, ToolThatOutlivesItsTimeOutIsKilled)
{
    // With exec, sleep takes the place of the shell, so the kill hits sleep itself and leaves no
    // child running.
    FakeTool("exec sleep 30");
    const std::string tsl = Tsl("in.tsl");
    SetOption("TslValidatorTimeoutInSeconds", "1");
    // The time-out of the validator must not leave a trace in the general option: neither a value
    // nor the mark of having been specified.
    ZynOption* general = ZynOptionList::Find("SubProcessTimeoutInSeconds");
    const std::string before = general->GetValueString();
    ZynTSLValidator::Process(tsl);
    EXPECT_TRUE(Logged("< fails with return code >103<"));
    EXPECT_FALSE(general->IsSpecified());
    EXPECT_EQ(general->GetValueString(), before);

    // Given by the user, the general time-out applies to the tool.
    ClearLog();
    SetOption("TslValidatorTimeoutInSeconds", "300");
    // With 300 seconds the sleep of 30 would end by itself with 0; return code 103 shows that the
    // 1 second applied.
    SetOption("SubProcessTimeoutInSeconds", "1");
    ZynTSLValidator::Process(tsl);
    EXPECT_TRUE(Logged("< fails with return code >103<"));
    EXPECT_TRUE(general->IsSpecified());
    EXPECT_EQ(general->GetValueString(), "1");
    EXPECT_EQ(TslFolder(), std::set<std::string>{"in.tsl"});
}
