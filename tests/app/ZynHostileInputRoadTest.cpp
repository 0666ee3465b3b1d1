#include "RunProgram.h"
#include "TempFolder.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// A TSL file of one product, and optionally a part file entity below it.
std::string TslOf(const std::string& partNumber, const std::string& fileName = "")
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
        "<express_data id=\"DS1\">\n"
        "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
        "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
        "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"" +
        partNumber +
        "\"/>\n"
        "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"" +
        partNumber +
        "\" Nomenclature=\"x\" Revision=\"A\" Sequence=\"1\"/>\n"
        "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
        "Class2=\"j0PrtVer\"/>\n";
    if (!fileName.empty())
        text +=
            "<J0nxprt x-id=\"ID13\" Class=\"j0NXPrt\" Relativepath=\"" + fileName +
            "\" Dataitemdesc=\"g\" Sequence=\"1\"/>\n"
            "<J2pbidti x-id=\"ID14\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID13\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXPrt\"/>\n";
    return text + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

class HostileInputRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(
            MORLEX_EXE, arguments, dir.Path() + "/work",
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }
    // The car assembly of the NX road tests with its part files, in folder in/.
    void WriteCar()
    {
        for (const char* name : {"assembly.tsl", "CAR.prt", "AXLE.prt", "WHEEL.prt", "rim.prt"})
            dir.Write(std::string("in/") + name,
                      ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/app/nxroad/" + name));
    }
    TempFolder dir{"hostileroad_"};
};
} // namespace

// A named pipe as input would block the first read for ever: it is refused before it is opened, and
// nothing is written beside it.
TEST_F(HostileInputRoad, APipeAsInputIsRefusedBeforeItIsOpened)
{
    dir.Write("work/keep.txt", "kept");
    std::filesystem::create_directories(dir.File("in"));
    ASSERT_EQ(::mkfifo(dir.File("in/a.tsl").c_str(), 0600), 0);
    const auto before = ReadFolderEntries(dir.Path());
    for (const std::string& input : {std::string("../in/a.tsl"), dir.File("in/a.tsl")})
    {
        SCOPED_TRACE(input);
        const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
        EXPECT_EQ(run.exitCode, 204) << run.output;
        EXPECT_THAT(run.output, HasSubstr("in/a.tsl< is not a regular file"));
        EXPECT_EQ(ReadFolderEntries(dir.Path()), before);
    }
}

// A part number or file name whose last part is "." or "..", once its suffix is put back, would name the
// TSL file's folder itself as "<parent>/<folder>.prt": such a name is refused before any file is made.
TEST_F(HostileInputRoad, NamesThatEndInAFolderStepAreRefused)
{
    struct Case
    {
        const char* partNumber;
        const char* fileName;
        const char* message;
    };
    const Case cases[] = {
        {".", "", "TSL entity >ID2< has a part number >.< that leaves the folder of the TSL file"},
        {"TOP", "..prt", "TSL entity >ID13< names the file >..prt< outside the folder of the TSL file"},
        {"TOP", "a/...prt", "TSL entity >ID13< names the file >a/...prt< outside the folder of the TSL file"},
    };
    std::filesystem::create_directories(dir.File("work"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        dir.Write("in/a.tsl", TslOf(c.partNumber, c.fileName));
        const auto before = ReadFolderEntries(dir.Path());
        const RunResult run =
            Run({"-InFile=" + dir.File("in/a.tsl"), "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
        EXPECT_EQ(run.exitCode, 255) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
        EXPECT_THAT(run.output, HasSubstr("[RC = 299]"));
        // Nothing outside the input's folder changes; "<parent>/<folder>.prt" would be "in.prt" here.
        auto outside = [](std::map<std::string, std::string> entries)
        {
            std::erase_if(entries, [](const auto& entry) { return entry.first.rfind("in/", 0) == 0; });
            return entries;
        };
        EXPECT_EQ(outside(ReadFolderEntries(dir.Path())), outside(before));
        std::filesystem::remove_all(dir.File("in"));
    }
}

// An output the user made read-only is not replaced by any writer, and the run fails with the write's
// error; what a killed run left beside the output goes with the next run that writes it.
TEST_F(HostileInputRoad, AReadOnlyOutputIsRefusedByEveryWriter)
{
    WriteCar();
    std::filesystem::create_directories(dir.File("work"));
    struct Case
    {
        const char* format;
        const char* output;
        const char* message;
    };
    const Case cases[] = {
        {"TSL", "out.tsl", "is read-only"},
        {"STEP-AP214", "out.stp", "Could not save output file "},
        {"PLMXML", "out.plmxml", "out.plmxml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const std::string output = dir.Write(std::string("out/") + c.output, "kept");
        std::filesystem::permissions(output,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        const auto before = ReadFolderEntries(dir.File("out"));
        const RunResult run = Run({"-RoxLumenScanDisallowed=Only", "-InFile=../in/assembly.tsl",
                                   std::string("-OutFormat=") + c.format,
                                   "-OutFile=../out/" + std::string(c.output), "-RoxLumenGotoSleepMode=No"});
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
        EXPECT_EQ(ReadFolderEntries(dir.File("out")), before);
        EXPECT_EQ(std::filesystem::status(output).permissions() & std::filesystem::perms::owner_write,
                  std::filesystem::perms::none);
    }
    // A temporary output of a process that is gone.
    const std::string stale = dir.Write("out/back.tsl.zyn~999999999_2", "half");
    const RunResult run = Run({"-RoxLumenScanDisallowed=Only", "-InFile=../in/assembly.tsl", "-OutFormat=TSL",
                               "-OutFile=../out/back.tsl", "-RoxLumenGotoSleepMode=No"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/back.tsl")));
}

// An input the run refuses by its suffix gets nothing beside it: no log, no error file, no probe of the
// output, no session files. The log and the error file go to the current folder.
TEST_F(HostileInputRoad, ARefusedInputGetsNoFilesBesideIt)
{
    struct Case
    {
        std::vector<std::string> options;
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {{"-OutFormat=NX"}, "shadow", "(Disallowed input file for Morlex (repair), suffix = ><)"},
        {{"-OutFormat=NX"}, "list.txt", "(Disallowed input file for Morlex (repair), suffix = >txt<)"},
        {{"-RoxLumenReverse=Yes", "-OutFormat=TSL"},
         "list.txt",
         "(Disallowed input file for Morlex (NX->TSL conversion), suffix = >txt<)"},
    };
    for (const Case& c : cases)
    {
        const std::string input = dir.Write(std::string("in/") + c.input, "secret\n");
        for (const std::string& given : {"../in/" + std::string(c.input), input})
        {
            SCOPED_TRACE(given);
            std::filesystem::remove_all(dir.File("work"));
            std::filesystem::create_directories(dir.File("work"));
            const auto before = ReadFolderEntries(dir.File("in"));
            std::vector<std::string> arguments = c.options;
            arguments.push_back("-InFile=" + given);
            arguments.push_back("-RoxLumenGotoSleepMode=No");
            const RunResult run = Run(arguments);
            EXPECT_EQ(run.exitCode, 204) << run.output;
            EXPECT_THAT(run.output, HasSubstr(c.message));
            EXPECT_THAT(run.output, HasSubstr("[RC = 211]"));
            EXPECT_EQ(ReadFolderEntries(dir.File("in")), before);
            EXPECT_THAT(ReadWholeFile(dir.File("work/MorlexError.txt")), HasSubstr(c.message));
            EXPECT_THAT(ReadWholeFile(dir.File("work/" + std::string(c.input) + ".result.log")),
                        HasSubstr(c.message));
        }
        std::filesystem::remove(input);
    }
}

// A PLMXML file the XML parser rejects ends the run with the parser's error and the import's failure,
// not with a missing file or an output without a name, on both roads; the input stays as it was.
TEST_F(HostileInputRoad, AGarbledPlmxmlFileEndsWithTheParsersError)
{
    dir.Write("in/a.plmxml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\">"
                             "<ProductRevision id=\"a\"<<\n");
    std::filesystem::create_directories(dir.File("work"));
    for (const std::vector<std::string>& road :
         {std::vector<std::string>{"-OutFormat=NX"},
          std::vector<std::string>{"-RoxLumenReverse=Yes", "-OutFormat=TSL"}})
    {
        SCOPED_TRACE(road.back());
        const std::string before = ReadWholeFile(dir.File("in/a.plmxml"));
        std::vector<std::string> arguments = road;
        arguments.push_back("-InFile=../in/a.plmxml");
        arguments.push_back("-RoxLumenGotoSleepMode=No");
        const RunResult run = Run(arguments);
        EXPECT_EQ(run.exitCode, 210) << run.output;
        EXPECT_THAT(run.output,
                    HasSubstr("PLMXML error: Failed to process XML document. Error Message from XML "
                              "parser is: \nnot well-formed (invalid token) (Line: 2 Column: "));
        EXPECT_THAT(run.output, HasSubstr("PLMXML import failed!"));
        EXPECT_THAT(run.output, Not(HasSubstr("Cannot open file")));
        EXPECT_THAT(run.output, Not(HasSubstr("cannot save output file")));
        EXPECT_EQ(ReadWholeFile(dir.File("in/a.plmxml")), before);
        EXPECT_FALSE(std::filesystem::exists(dir.File("in/a.tsl")));
        EXPECT_FALSE(std::filesystem::exists(dir.File("in/a.prt")));
    }
}
