#include "../tslexchange/TslImportTestSupport.h"
#include "RunProgram.h"
#include "StructureSignature.h"
#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const char* const kParts[] = {"CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"};

std::string RoadFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name);
}

// The written TSL file without the lines that name the file and the moment it was written.
std::string WithoutHeaderStamps(const std::string& text)
{
    return std::regex_replace(text, std::regex("  <(document_name|time_stamp)>[^<]*</\\1>\n"), "");
}

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

struct PartState
{
    std::string bytes;
    std::filesystem::file_time_type time;
    bool operator==(const PartState&) const = default;
};

// The main road on a folder holding the TSL file of a car (an axle and a wheel below it, the wheel shared by
// car and axle, a rim below the wheel) and the stand-in part files of the four parts, still without
// components.
class NXRoad : public TslImportTest
{
protected:
    void SetUp() override
    {
        TslImportTest::SetUp();
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            folder.Write(name, RoadFixture(name));
    }
    std::string In(const std::string& name) { return folder.Path() + "/" + name; }
    RunResult Run(std::vector<std::string> arguments, const std::map<std::string, std::string>& env = {})
    {
        std::map<std::string, std::string> variables = env;
        variables["ASAN_OPTIONS"] = "detect_leaks=0";
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), variables);
    }
    RunResult Forward(const std::string& writeBack, std::vector<std::string> more = {},
                      const std::map<std::string, std::string>& env = {})
    {
        std::vector<std::string> arguments = {
            "-InFile=" + In("assembly.tsl"), "-OutFormat=NX", "-RoxLumenVerbosity=Info",
            "-RoxLumenWriteTslFile=" + In(writeBack), "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments, env);
    }
    std::map<std::string, PartState> Parts()
    {
        std::map<std::string, PartState> state;
        for (const char* name : kParts)
            state[name] = {ReadWholeFile(In(name)), std::filesystem::last_write_time(In(name))};
        return state;
    }
    std::vector<std::string> ReadStructure(const std::string& path,
                                           SignatureDetail detail = SignatureDetail::Structure)
    {
        ResetModel();
        EXPECT_EQ(AbortText([&path] { ZynTSLImport().ReadFile(path); }), "") << path;
        return StructureSignature(detail);
    }
};
} // namespace

TEST_F(NXRoad, FirstRunBuildsTheAssemblyAndAnIdenticalSecondRunChangesNothing)
{
    const RunResult first = Forward("first.tsl");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Every link got its component, the shared wheel once below the car and once below the axle.
    EXPECT_EQ(CountOf(first.output, "Finished to add child component"), 4) << first.output;
    EXPECT_THAT(first.output, HasSubstr("Finished to add child component >WHEEL.prt< to >AXLE.prt<"));
    EXPECT_THAT(first.output, HasSubstr("Finished to add child component >WHEEL.prt< to >CAR.prt<"));
    const std::string car = ReadWholeFile(In("CAR.prt"));
    EXPECT_THAT(car, HasSubstr("file=\"AXLE.prt\""));
    EXPECT_THAT(car, HasSubstr("rotation=\"0 -1 0 1 0 0 0 0 1\" translation=\"1200 -750.25 0\""));
    EXPECT_THAT(ReadWholeFile(In("AXLE.prt")),
                HasSubstr("rotation=\"1 0 0 0 0 -1 0 1 0\" translation=\"-800 0 0.125\""));
    EXPECT_THAT(ReadWholeFile(In("WHEEL.prt")), HasSubstr("file=\"rim.prt\""));
    EXPECT_THAT(first.output, HasSubstr("Start    saving all modified NX files"));
    // The products carry the part data of their TSL entities, their components the instance names.
    EXPECT_THAT(car, HasSubstr("<Attribute name=\"PARTNUMBER\" type=\"string\">CAR</Attribute>"));
    EXPECT_THAT(car, HasSubstr("<Attribute name=\"REVISION\" type=\"string\">A.01</Attribute>"));
    EXPECT_THAT(ReadWholeFile(In("AXLE.prt")),
                HasSubstr("<Attribute name=\"NOMENCLATURE\" type=\"string\">Axle</Attribute>"));
    EXPECT_THAT(
        car, HasSubstr("<Attribute name=\"VEK_INSTANCENAME\" type=\"string\" locked=\"1\">AXLE         1"));
    const std::string firstTsl = ReadWholeFile(In("first.tsl"));
    ASSERT_FALSE(firstTsl.empty());

    const std::map<std::string, PartState> before = Parts();
    const RunResult second = Forward("second.tsl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Parts(), before);
    EXPECT_THAT(second.output, Not(HasSubstr("add child component")));
    EXPECT_THAT(second.output, Not(HasSubstr("child trafo")));
    EXPECT_THAT(second.output, Not(HasSubstr("did not change after Save()")));
    EXPECT_EQ(WithoutHeaderStamps(ReadWholeFile(In("second.tsl"))), WithoutHeaderStamps(firstTsl));
}

// A copy of a folder the road has run on, run on again in its new place, loads and changes only its own part
// files: the folder it came from keeps its components, and the copy, already in step, is left as it was.
TEST_F(NXRoad, RunOnACopiedFolderLeavesTheOriginalFolderAlone)
{
    const RunResult first = Forward("first.tsl");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::map<std::string, PartState> original = Parts();
    const std::string copy = In("copy");
    std::filesystem::create_directory(copy);
    for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
        std::filesystem::copy_file(In(name), copy + "/" + name);
    std::map<std::string, std::string> copied;
    for (const char* name : kParts)
        copied[name] = ReadWholeFile(copy + "/" + name);

    const RunResult again =
        RunProgram(MORLEX_EXE,
                   {"-InFile=" + copy + "/assembly.tsl", "-OutFormat=NX", "-RoxLumenVerbosity=Info",
                    "-RoxLumenWriteTslFile=" + copy + "/back.tsl", "-RoxLumenGotoSleepMode=No"},
                   copy, {{"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Parts(), original);
    for (const char* name : kParts)
        EXPECT_EQ(ReadWholeFile(copy + "/" + name), copied[name]) << name;
    EXPECT_THAT(again.output, Not(HasSubstr("obsolete instance links from")));
    EXPECT_THAT(again.output, Not(HasSubstr("add child component")));
}

// Revisions in the PDM's whole-number form (main part, sequence), the form a part's revision can be read
// back from.
TEST_F(NXRoad, ReverseRoadOnTheSavedRootGivesBackTheStructure)
{
    std::string tsl = ReadWholeFile(In("assembly.tsl"));
    tsl = std::regex_replace(tsl, std::regex("Revision=\"A\""), "Revision=\"1\"");
    tsl = std::regex_replace(tsl, std::regex("Revision=\"B\""), "Revision=\"2\"");
    tsl = std::regex_replace(tsl, std::regex("Revision=\"C\" Sequence=\"1\""),
                             "Revision=\"3\" Sequence=\"12\"");
    folder.Write("assembly.tsl", tsl);
    const RunResult forward = Forward("first.tsl");
    ASSERT_EQ(forward.exitCode, 0) << forward.output;
    const RunResult reverse = Run({"-RoxLumenReverse=Yes", "-InFile=" + In("CAR.prt"), "-OutFormat=TSL",
                                   "-OutFile=" + In("reverse.tsl")});
    ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
    EXPECT_THAT(ReadWholeFile(In("WHEEL.prt")),
                HasSubstr("<Attribute name=\"REVISION\" type=\"string\">3.12</Attribute>"));
    EXPECT_EQ(ReadStructure(In("reverse.tsl"), SignatureDetail::WithPartData),
              ReadStructure(In("assembly.tsl"), SignatureDetail::WithPartData));
}

// A root part named relative to the working folder keeps its children: they come with absolute folders.
TEST_F(NXRoad, ReverseRoadOnARelativeRootKeepsItsChildren)
{
    ASSERT_EQ(Forward("first.tsl").exitCode, 0);
    const RunResult reverse =
        Run({"-RoxLumenReverse=Yes", "-InFile=CAR.prt", "-OutFormat=TSL", "-OutFile=" + In("reverse.tsl")});
    ASSERT_EQ(reverse.exitCode, 0) << reverse.output;
    EXPECT_THAT(reverse.output, Not(HasSubstr("different (non-sub) path")));
    EXPECT_EQ(ReadStructure(In("reverse.tsl")), ReadStructure(In("assembly.tsl")));
}

TEST_F(NXRoad, ChangedPlacementIsSetOnTheExistingComponent)
{
    ASSERT_EQ(Forward("first.tsl").exitCode, 0);
    std::string tsl = ReadWholeFile(In("assembly.tsl"));
    tsl = std::regex_replace(tsl, std::regex("Tmatrix41=\"1200\""), "Tmatrix41=\"1300\"");
    folder.Write("assembly.tsl", tsl);
    const std::string axle = ReadWholeFile(In("AXLE.prt"));
    const RunResult second = Forward("second.tsl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("Successfully changed child trafo on >"));
    EXPECT_THAT(second.output, HasSubstr("< within >CAR.prt<"));
    EXPECT_THAT(second.output, Not(HasSubstr("add child component")));
    EXPECT_THAT(ReadWholeFile(In("CAR.prt")), HasSubstr("translation=\"1300 -750.25 0\""));
    EXPECT_EQ(CountOf(ReadWholeFile(In("CAR.prt")), "<Component "), 2);
    EXPECT_EQ(ReadWholeFile(In("AXLE.prt")), axle);
}

// A component no link of the structure uses any more is removed from its product.
TEST_F(NXRoad, StaleComponentIsRemoved)
{
    ASSERT_EQ(Forward("first.tsl").exitCode, 0);
    std::string axle = ReadWholeFile(In("AXLE.prt"));
    axle.replace(axle.find("</ZynNXPart>"), std::string::npos,
                 "  <Component id=\"9\" name=\"STALE\" file=\"rim.prt\"/>\n</ZynNXPart>\n");
    folder.Write("AXLE.prt", axle);
    const RunResult second = Forward("second.tsl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string after = ReadWholeFile(In("AXLE.prt"));
    EXPECT_THAT(after, Not(HasSubstr("STALE")));
    EXPECT_THAT(after, HasSubstr("file=\"WHEEL.prt\""));
    EXPECT_THAT(second.output, Not(HasSubstr("add child component")));
}

// A placement that an assembly constraint refuses is set after the constraint was suppressed.
TEST_F(NXRoad, RefusedPlacementIsRetriedAfterSuppressingTheConstraint)
{
    ASSERT_EQ(Forward("first.tsl").exitCode, 0);
    std::string car = ReadWholeFile(In("CAR.prt"));
    ASSERT_THAT(car, HasSubstr("<Component id=\"2\""));
    car.replace(car.find("</ZynNXPart>"), std::string::npos,
                "  <Constraint name=\"TOUCH(1)\"><Refers path=\"2\"/></Constraint>\n</ZynNXPart>\n");
    folder.Write("CAR.prt", car);
    std::string tsl = ReadWholeFile(In("assembly.tsl"));
    tsl = std::regex_replace(tsl, std::regex("Tmatrix41=\"1200\""), "Tmatrix41=\"1300\"");
    folder.Write("assembly.tsl", tsl);
    const RunResult second = Forward("second.tsl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("Cannot change child trafo on >"));
    EXPECT_THAT(second.output,
                HasSubstr("After suppression of 1 constraint(s), retry to change child trafo on >"));
    EXPECT_THAT(second.output, Not(HasSubstr("Completely failed to set trafo")));
    const std::string after = ReadWholeFile(In("CAR.prt"));
    EXPECT_THAT(after, HasSubstr("translation=\"1300 -750.25 0\""));
    EXPECT_THAT(after, HasSubstr("suppressed=\"1\""));
}

// A child that cannot be added but is tolerated keeps its warning and is not reported as added.
TEST_F(NXRoad, ToleratedAdditionFailureIsNotReportedAsAdded)
{
    folder.Write("rim.prt", "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n"
                            "  <Fixture updateFailure=\"1\"/>\n</ZynNXPart>\n");
    const RunResult run =
        Forward("back.tsl", {"-RoxLumenLoadFailureToleration=rim.prt",
                             "-RoxLumenGenericTestSwitch=OmitAddComponentRetryWithAcceptAll"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("WARNING!: Cannot add child component >rim.prt< to >WHEEL.prt<"));
    EXPECT_THAT(run.output, Not(HasSubstr("Finished to add child component >rim.prt<")));
    EXPECT_THAT(ReadWholeFile(In("WHEEL.prt")), Not(HasSubstr("<Component")));
    EXPECT_EQ(CountOf(run.output, "Finished to add child component"), 3);
}

namespace
{
struct NXRoadAbort
{
    const char* name;
    const char* file;    // a part file replaced before the run, or ""
    const char* content; // its new content
    const char* option;  // one more option, or ""
    int code;
    const char* text; // "%" stands for the folder
};

class NXRoadAborts : public NXRoad, public ::testing::WithParamInterface<NXRoadAbort>
{
};
} // namespace

TEST_P(NXRoadAborts, EndWithTheirCodeAndText)
{
    const NXRoadAbort& c = GetParam();
    if (*c.file)
        folder.Write(c.file, c.content);
    std::vector<std::string> more;
    if (*c.option)
        more.push_back(c.option);
    const std::map<std::string, PartState> before = Parts();
    const RunResult run = Forward("back.tsl", more);
    const std::string text = std::regex_replace(c.text, std::regex("%"), folder.Path());
    EXPECT_EQ(run.exitCode, c.code) << run.output;
    EXPECT_THAT(run.output, HasSubstr("] : " + text)) << run.output;
    EXPECT_THAT(run.output, HasSubstr("return code = [" + std::to_string(c.code) + "]"));
    EXPECT_FALSE(std::filesystem::exists(In("back.tsl")));
    EXPECT_EQ(Parts(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NXRoadAborts,
    ::testing::Values(
        NXRoadAbort{"RootCannotBeOpened", "CAR.prt",
                    "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                    "  <Fixture openFailure=\"File is locked\"/>\n</ZynNXPart>\n",
                    "", 220, "Failed to open >%/CAR.prt<"},
        // A tolerated root leaves the walk undone: the run stops before any component is removed or saved.
        NXRoadAbort{"ToleratedRootStopsBeforeAnythingIsRemoved", "CAR.prt",
                    "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                    "  <Fixture openFailure=\"File is locked\"/>\n</ZynNXPart>\n",
                    "-RoxLumenLoadFailureToleration=CAR.prt", 210, "Output file %/CAR.prt cannot be opened"},
        NXRoadAbort{"ChildThatCannotBeAdded", "rim.prt",
                    "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n"
                    "  <Fixture updateFailure=\"1\"/>\n</ZynNXPart>\n",
                    "-RoxLumenGenericTestSwitch=OmitAddComponentRetryWithAcceptAll", 210,
                    "Cannot add child component >rim.prt< to >WHEEL.prt<"}),
    [](const ::testing::TestParamInfo<NXRoadAbort>& info) { return std::string(info.param.name); });

namespace
{
namespace fs = std::filesystem;

std::string EmptyPart(const std::string& kind)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
           "\">\n</ZynNXPart>\n";
}

// The car of the main road beside a second root, the trailer with its drawing, written back as TSL: the run
// builds an artificial NX father above the two roots. The trailer's part number is no upper-case file name.
class NXArtificialFatherRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kParts)
            job.Write(name, RoadFixture(name));
        job.Write("Trailer-7.prt", EmptyPart("product"));
        job.Write("Trailer-7_dwg.prt", EmptyPart("drawing"));
        const std::string trailer =
            "<J0prtmst x-id=\"ID20\" Class=\"j0PrtMst\" Partnumber=\"Trailer-7\"/>\n"
            "<J0prtver x-id=\"ID21\" Class=\"j0PrtVer\" Partnumber=\"Trailer-7\" Nomenclature=\"Trailer\" "
            "Revision=\"A\" Sequence=\"1\"/>\n"
            "<Itemrev x-id=\"ID22\" Class=\"ItemRev\" Left-r=\"ID20\" Right-r=\"ID21\" Class1=\"j0PrtMst\" "
            "Class2=\"j0PrtVer\"/>\n"
            "<J0nxdrw x-id=\"ID23\" Class=\"j0NXDrw\" Relativepath=\"Trailer-7_dwg.prt\" "
            "Dataitemdesc=\"Drawing\"/>\n"
            "<J2pbidti x-id=\"ID24\" Class=\"j2PbiDti\" Left-r=\"ID21\" Right-r=\"ID23\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXDrw\"/>\n";
        std::string tsl = RoadFixture("assembly.tsl");
        tsl.replace(tsl.find("</osb:uos>"), 0, trailer);
        job.Write("assembly.tsl", tsl);
    }

    TempFolder job{"morlex_job_"};
    TempFolder here{"morlex_cwd_"};
};

// The father's components are named after the roots' part numbers and inserted under the products'
// reference set, the default one when the option is not given.
TEST_F(NXArtificialFatherRoad, ComponentsCarryThePartNumbersAndTheProductsReferenceSet)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string refset; // as the component holds it
    };
    const Case cases[] = {
        {{}, ""},
        {{"-RoxLumenInsertionRefsetNameProduct=MODEL"}, " refset=\"MODEL\""},
    };
    const std::string relative = fs::relative(job.Path(), here.Path()).string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refset);
        fs::remove(job.File("ARR00000000.prt"));
        std::vector<std::string> arguments = {"-InFile=" + relative + "/assembly.tsl", "-OutFormat=NX",
                                              "-RoxLumenWriteTslFile=" + relative + "/back.tsl",
                                              "-RoxLumenGotoSleepMode=No", "-RoxLumenTslExport=Yes"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult run =
            RunProgram(MORLEX_EXE, arguments, here.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("Internal error")));
        const std::string father = ReadWholeFile(job.File("ARR00000000.prt"));
        std::vector<std::string> components;
        const std::regex component("<Component [^>]*>");
        for (auto it = std::sregex_iterator(father.begin(), father.end(), component);
             it != std::sregex_iterator(); ++it)
            components.push_back(std::regex_replace(it->str(), std::regex(" savedDir=\"[^\"]*\""), ""));
        EXPECT_EQ(components,
                  (std::vector<std::string>{
                      "<Component id=\"1\" name=\"CAR\" file=\"CAR.prt\"" + c.refset + ">",
                      "<Component id=\"2\" name=\"Trailer-7\" file=\"Trailer-7.prt\"" + c.refset + ">",
                  }))
            << father;
        // The run keeps the father in the TSL file it writes.
        EXPECT_THAT(ReadWholeFile(job.File("back.tsl")), HasSubstr("ARR00000000"));
        EXPECT_EQ(ReadFolderFiles(here.Path()), (std::map<std::string, std::string>{}));
    }
}
} // namespace
