#include "../tslexchange/TslImportTestSupport.h"
#include "RunProgram.h"
#include "StructureSignature.h"
#include <algorithm>
#include <expat.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <iomanip>
#include <map>
#include <regex>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string FixtureText(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/import/" + name);
}

bool IsWellFormedXml(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// What every file the program writes holds: the envelope, "\n" line ends and well-formed XML; a classic file
// also gives every placement as sixteen cells in the fixed form (the internal structure file carries the
// relations as they were read).
void ExpectWrittenForm(const std::string& text, bool classic = true)
{
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u);
    EXPECT_THAT(text, HasSubstr("<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"));
    EXPECT_THAT(text, HasSubstr("<iso_10303_28_header>\n"));
    EXPECT_THAT(text, HasSubstr("<express_data id=\"DS1\">\n"));
    EXPECT_THAT(text, EndsWith("</osb:uos>\n</express_data>\n</iso_10303_28>\n"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(IsWellFormedXml(text));
    if (!classic)
        return;
    const std::regex cell("Tmatrix([1-4])([1-4])=\"([^\"]*)\"");
    const std::regex fixed("-?[0-9]+\\.[0-9]{16}");
    int cells = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator(); ++it)
    {
        ++cells;
        EXPECT_TRUE(std::regex_match((*it)[3].str(), fixed)) << (*it)[0];
    }
    EXPECT_GT(cells, 0);
    EXPECT_EQ(cells % 16, 0);
}

// A written file without the lines that name it and the moment it was written.
std::string WithoutHeaderStamps(const std::string& text)
{
    return std::regex_replace(text, std::regex("  <(document_name|time_stamp)>[^<]*</\\1>\n"), "");
}

class TslRoad : public TslImportTest
{
protected:
    std::string Place(const std::string& name, const std::string& as = "")
    {
        return folder.Write(as.empty() ? name : as, FixtureText(name));
    }
    // The program on the folder; products without a file get a copy of the shipped product template.
    // The TSL file object does not release its scanned entities at the end of the process (reported to its
    // owners); leak detection would replace the program's exit code.
    RunResult Run(std::vector<std::string> arguments)
    {
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    std::vector<std::string> ReadStructure(const std::string& path)
    {
        ResetModel();
        EXPECT_EQ(AbortText([&path] { ZynTSLImport().ReadFile(path); }), "") << path;
        return StructureSignature();
    }
    std::string ErrorFile() { return ReadWholeFile(folder.Path() + "/MorlexError.txt"); }
};
} // namespace

// The version nodes of the input have no product file entity of their own: the structure passes give them
// default entities, and the written file carries them.
TEST_F(TslRoad, DisallowedScanWritesTheStructureBackAsTsl)
{
    const std::string input = Place("assembly.tsl");
    const std::string output = folder.Path() + "/b.tsl";
    const RunResult run =
        Run({"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + output});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string written = ReadWholeFile(output);
    ASSERT_FALSE(written.empty());
    ExpectWrittenForm(written);
    EXPECT_EQ(ReadStructure(output), ReadStructure(input));

    // The written file read back and written again gives the same structure again.
    const std::string again = folder.Path() + "/c.tsl";
    const RunResult second =
        Run({"-InFile=" + output, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + again});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ExpectWrittenForm(ReadWholeFile(again));
    EXPECT_EQ(ReadStructure(again), ReadStructure(input));
    // Nothing of the input was left out or doubled on the way.
    EXPECT_THAT(second.output, Not(HasSubstr("identical part number")));
}

// A file named without a folder is the file of the current directory: the run writes what it writes for the
// same file named with its folder, and the written file reads back alike.
TEST_F(TslRoad, InputNamedWithoutItsFolderIsWrittenAndReadBackAsWithIt)
{
    Place("assembly.tsl");
    // The run in the folder on files named with it or without it; the file it writes without its header
    // stamps.
    const auto written = [this](const std::string& input, const std::string& output, bool withFolder)
    {
        const auto named = [&](const std::string& name) { return withFolder ? folder.File(name) : name; };
        const RunResult run = Run({"-InFile=" + named(input), "-RoxLumenScanDisallowed=Only",
                                   "-OutFormat=TSL", "-OutFile=" + named(output)});
        EXPECT_EQ(run.exitCode, 0) << named(input) << "\n" << run.output;
        return WithoutHeaderStamps(ReadWholeFile(folder.File(output)));
    };
    const std::string withFolder = written("assembly.tsl", "named.tsl", true);
    ASSERT_THAT(withFolder, HasSubstr("Relativepath=\"ROOT.prt\""));
    EXPECT_EQ(written("assembly.tsl", "bare.tsl", false), withFolder);
    EXPECT_EQ(written("bare.tsl", "bare.again.tsl", false), written("named.tsl", "named.again.tsl", true));
}

TEST_F(TslRoad, PatchRoadRewritesTheFileInPlace)
{
    const std::string input = Place("assembly.tsl");
    const std::vector<std::string> before = ReadStructure(input);
    const RunResult run =
        Run({"-InFile=" + input, "-RoxLumenPatchTslFile=Yes", "-OutFormat=TSL", "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Start    writing the patched TSL file with retrieved CAD file info"));
    EXPECT_THAT(run.output, HasSubstr("Finished writing the patched TSL file"));
    const std::string patched = ReadWholeFile(input);
    EXPECT_TRUE(IsWellFormedXml(patched));
    EXPECT_EQ(ReadStructure(input), before);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/roxlumen_internal_asm.assembly.tsl"));
}

TEST_F(TslRoad, InternalStructureFileIsReadDirectlyAndWrittenBack)
{
    const std::string input = Place("assembly.tsl");
    const std::string output = folder.Path() + "/b.tsl";
    const RunResult first = Run({"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                 "-OutFile=" + output, "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string internal = folder.Path() + "/roxlumen_internal_asm.b.tsl";
    ASSERT_TRUE(std::filesystem::exists(internal)) << first.output;
    ExpectWrittenForm(ReadWholeFile(internal), false);

    const std::string back = folder.Path() + "/back.tsl";
    const RunResult second =
        Run({"-InFile=" + internal, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + back});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ExpectWrittenForm(ReadWholeFile(back));
    EXPECT_EQ(ReadStructure(back), ReadStructure(input));
}

// An internal structure file named without its folder is read directly too, and written back alike.
TEST_F(TslRoad, InternalStructureFileNamedWithoutItsFolderIsReadDirectly)
{
    Place("assembly.tsl");
    const RunResult first = Run({"-InFile=assembly.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                 "-OutFile=b.tsl", "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto readBack = [this](const std::string& output, bool withFolder)
    {
        const auto named = [&](const std::string& name) { return withFolder ? folder.File(name) : name; };
        const RunResult run =
            Run({"-InFile=" + named("roxlumen_internal_asm.b.tsl"), "-RoxLumenScanDisallowed=Only",
                 "-OutFormat=TSL", "-OutFile=" + named(output)});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("Start    to set up the master structure"))) << withFolder;
        return WithoutHeaderStamps(ReadWholeFile(folder.File(output)));
    };
    EXPECT_EQ(readBack("bare.tsl", false), readBack("named.tsl", true));
}

// The NX road needs the root's product file; the run stops before anything is written.
TEST_F(TslRoad, ForwardRunToNxWithoutTheRootPartFileStopsAndLeavesTheInput)
{
    const std::string input = Place("assembly.tsl");
    const std::string before = ReadWholeFile(input);
    // A missing product file is created from the template unless the run keeps to the existing files.
    const RunResult run =
        Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGenericTestSwitch=ShrinkAsmToExistingFiles"});
    EXPECT_EQ(run.exitCode, 220) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Failed to open >" + folder.Path() + "/ROOT.prt<"));
    EXPECT_EQ(ReadWholeFile(input), before);
}

namespace
{
struct RoadAbort
{
    const char* fixture;
    int code;
    const char* text;
};

class TslRoadAbort : public TslRoad, public ::testing::WithParamInterface<RoadAbort>
{
};
} // namespace

TEST_P(TslRoadAbort, EndsWithCodeErrorFileAndExitLine)
{
    const RoadAbort& c = GetParam();
    const std::string input = Place(c.fixture);
    std::string text = c.text;
    if (text.rfind("%", 0) == 0)
        text = "Tessal master file >" + input + text.substr(1);
    const std::string output = folder.Path() + "/b.tsl";
    const RunResult run =
        Run({"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + output});
    EXPECT_EQ(run.exitCode, std::min(c.code, 255)) << run.output;
    EXPECT_THAT(run.output, HasSubstr("] : " + text)) << run.output;
    EXPECT_THAT(run.output, HasSubstr("return code = [" + std::to_string(c.code) + "]"));
    EXPECT_THAT(ErrorFile(), HasSubstr(text));
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TslRoadAbort,
    ::testing::Values(
        RoadAbort{"empty.tsl", 299, "%< exists, but is empty"},
        RoadAbort{"no-root.tsl", 260, "No root product"},
        RoadAbort{"cyclic.tsl", 300, "Cyclic assembly structure"},
        RoadAbort{"assy-child-missing.tsl", 299,
                  "Internal error in GetFatherOrChildNodeById - no (child) master of assy rel ID7"},
        RoadAbort{"version-without-master.tsl", 299, "Cannot get father for version entity ID2"},
        RoadAbort{"version-without-partnumber.tsl", 299,
                  "TSL entity >ID2< has a missing or empty attribute >Partnumber<"},
        RoadAbort{
            "partnumber-climbs.tsl", 299,
            "TSL entity >ID2< has a part number >../../outside< that leaves the folder of the TSL file"},
        RoadAbort{"file-without-path.tsl", 299,
                  "TSL entity >ID8< has a missing or empty attribute >Relativepath<"},
        RoadAbort{"file-path-absolute.tsl", 299,
                  "TSL entity >ID8< names the file >/etc/victim.prt< outside the folder of the TSL file"}),
    [](const ::testing::TestParamInfo<RoadAbort>& info)
    {
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(TslRoad, OutputThatCannotBeCreatedEndsTheRunBeforeReading)
{
    const std::string input = Place("assembly.tsl");
    const std::string blocker = folder.Write("blocker", "a file, not a folder");
    const std::string output = blocker + "/b.tsl";
    const RunResult run =
        Run({"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL", "-OutFile=" + output});
    EXPECT_EQ(run.exitCode, 204) << run.output;
    EXPECT_THAT(run.output, HasSubstr("OutFile cannot be created: " + output));
    EXPECT_THAT(run.output, HasSubstr("return code = [204]"));
    EXPECT_EQ(ReadWholeFile(blocker), "a file, not a folder");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/ROOT.prt"));
}

// A cycle below a root other than the first ends the run as any cycle does, at every verbosity: the check
// covers every node, so neither the preparation nor the dumps go round it.
TEST_F(TslRoad, CycleBelowASecondRootEndsTheRunAtEveryVerbosity)
{
    const std::string input = Place("cyclic-below-second-root.tsl");
    for (const std::string verbosity : {"Error", "Info", "Trace"})
    {
        SCOPED_TRACE(verbosity);
        const std::string output = folder.Path() + "/" + verbosity + ".tsl";
        const RunResult run = Run({"-InFile=" + input, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                                   "-OutFile=" + output, "-RoxLumenVerbosity=" + verbosity});
        EXPECT_EQ(run.exitCode, 255) << run.output;
        EXPECT_THAT(run.output, HasSubstr("] : Cyclic assembly structure"));
        EXPECT_THAT(run.output, HasSubstr("return code = [300]"));
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(TslRoad, MissingInputEndsTheRun)
{
    const std::string missing = folder.Path() + "/absent.tsl";
    const RunResult run = Run({"-InFile=" + missing, "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                               "-OutFile=" + folder.Path() + "/b.tsl"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr(missing));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/b.tsl"));
}

namespace
{
// A TSL file of products each holding the next one: a chain as deep as it is long.
std::string ChainTsl(int depth)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
        "<iso_10303_28_header>\n  <document_name>chain.tsl</document_name>\n"
        "</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
        "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
        "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n";
    for (int i = 0; i < depth; ++i)
    {
        const std::string number = std::to_string(i);
        const std::string master = "ID" + std::to_string(4 * i + 1);
        const std::string version = "ID" + std::to_string(4 * i + 2);
        text += "<J0prtmst x-id=\"" + master + "\" Class=\"j0PrtMst\" Partnumber=\"P" + number + "\"/>\n";
        text += "<J0prtver x-id=\"" + version + "\" Class=\"j0PrtVer\" Partnumber=\"P" + number +
                "\" Revision=\"A\" Sequence=\"1\"/>\n";
        text += "<Itemrev x-id=\"ID" + std::to_string(4 * i + 3) + "\" Class=\"ItemRev\" Left-r=\"" + master +
                "\" Right-r=\"" + version + "\" Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n";
        if (i + 1 < depth)
            text += "<J2pprdst x-id=\"ID" + std::to_string(4 * i + 4) + "\" Class=\"j2pPrdSt\" Left-r=\"" +
                    version + "\" Right-r=\"ID" + std::to_string(4 * i + 5) +
                    "\" Class1=\"j0PrtVer\" Class2=\"j0PrtMst\" J0relcount=\"1\"/>\n";
    }
    return text + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
} // namespace

// A chain of 15,000 nested products, started with the shipped defaults from a folder beside the input's:
// every relation is written back and the input is left as it was. Deep enough to overflow the stack of a
// walk that recurses (the walks' own tests take a quarter million nodes in memory); a run makes a product
// file for each, so a deeper chain costs minutes of file work.
TEST(TslDeepRoad, ChainOfProductsIsWrittenBackWhole)
{
    constexpr int kDepth = 15000;
    TempFolder folder;
    const std::string input = folder.Write("in/chain.tsl", ChainTsl(kDepth));
    const std::string before = ReadWholeFile(input);
    std::filesystem::create_directories(folder.File("work"));
    std::filesystem::create_directories(folder.File("out"));
    const RunResult run = RunProgram(MORLEX_EXE,
                                     {"-InFile=../in/chain.tsl", "-RoxLumenScanDisallowed=Only",
                                      "-OutFormat=TSL", "-OutFile=" + folder.File("out/chain.tsl")},
                                     folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    EXPECT_THAT(run.output, HasSubstr("finished successfully"));
    EXPECT_EQ(ReadWholeFile(input), before);
    const std::string written = ReadWholeFile(folder.File("out/chain.tsl"));
    EXPECT_EQ(Occurrences(written, "<J2pprdst "), static_cast<size_t>(kDepth - 1));
    EXPECT_EQ(Occurrences(written, "<J0prtver "), static_cast<size_t>(kDepth));
}
