#include "RunProgram.h"
#include "TempFolder.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// Every file below a folder by its path relative to it, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] =
                ReadWholeFile(entry.path().string());
    return files;
}

std::string FixtureText(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/tslexchange/import/" + name);
}

// A TSL file of one NX assembly with its master, version, item revision and file; extra lines stand before
// the end of the data.
std::string OnePartTsl(const std::string& versionAttributes = "Nomenclature=\"Top\" Revision=\"A\"",
                       const std::string& extraLines = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<iso_10303_28 representation_category=\"OSEB\" version=\"TS-1\">\n"
           "<iso_10303_28_header>\n  <document_name>top.tsl</document_name>\n</iso_10303_28_header>\n"
           "<express_data id=\"DS1\">\n"
           "<osb:uos xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\" xmlns:osb=\"urn:iso10303-28:oseb\" "
           "schema_name=\"Tessal_pdm_schema\" schema_identifier=\"tessal_pdm_schema\" c=\"\">\n"
           "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"TOP\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"TOP\" " +
           versionAttributes +
           "/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
           "Class2=\"j0PrtVer\"/>\n"
           "<J0cdiass x-id=\"ID4\" Class=\"j0CdiAss\" J0masterfileclass=\"j0NXAsm\" "
           "J0originalfilename=\"top.prt\" Dataitemdesc=\"Assembly\"/>\n"
           "<J2pbidti x-id=\"ID5\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
           "Class2=\"j0CdiAss\"/>\n" +
           extraLines + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// The input files stand in "in", the program runs in "work", as a user starts it from a folder of his own.
class TslDataRoad : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder.File("work")); }

    std::string Input(const std::string& name, const std::string& content)
    {
        return folder.Write("in/" + name, content);
    }
    std::map<std::string, std::string> InputFiles() const { return FolderBytes(folder.File("in")); }

    // Products without a file get a copy of the product template.
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("-RoxLumenCPTemplate=" + folder.Write("settings/empty.prt", "product template"));
        return RunProgram(MORLEX_EXE, arguments, folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // The program under a shell whose file size limit fails every write past the first few kilobytes.
    RunResult RunWithSmallFileLimit(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
                         {"-c", "ulimit -f 8; trap '' XFSZ; exec \"$0\" \"$@\"", MORLEX_EXE});
        return RunProgram("/bin/sh", arguments, folder.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    TempFolder folder{"tsldata_"};
};

TEST_F(TslDataRoad, PatchWhoseWriteFailsEndsWithTheFailedWriteCodeAndKeepsTheInput)
{
    // Comment lines are kept by the patch: they make the file larger than the writes may grow.
    std::string padding;
    for (int n = 0; n < 400; ++n)
        padding +=
            "<!-- a line of the PDM's own remarks that makes the file larger than the shell lets -->\n";
    Input("top.tsl", OnePartTsl("Nomenclature=\"Top\" Revision=\"A\"", padding));
    Input("top.prt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
                     "<Attribute name=\"VOZ_MasterData\">Revision:B\nj0CPRevText:new text</Attribute>\n"
                     "</ZynNXPart>\n");
    const auto before = InputFiles();

    const RunResult run = RunWithSmallFileLimit({"-InFile=../in/top.tsl", "-RoxLumenPatchTslFile=Yes",
                                                 "-OutFormat=TSL", "-RoxLumenMDProcessing=All"});

    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_THAT(run.output, HasSubstr("leave the original file untouched : ../in/top.tsl")) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("[RC = 299] : \n@@           Could not save output file ../in/top.tsl"));
    auto after = InputFiles();
    EXPECT_TRUE(after.erase("top.tsl.result.log"));
    EXPECT_TRUE(after.erase("MorlexError.txt"));
    EXPECT_EQ(after, before);
}

TEST_F(TslDataRoad, MalformedFileEndsWithAnInputErrorNamingItsFileAndLine)
{
    const struct
    {
        std::string name;
        std::string text;
        std::string fault;
    } cases[] = {
        {"quote.tsl", OnePartTsl("Nomenclature=\"Top Revision=\"A\""),
         "line 9: the entity element that begins here cannot be read"},
        {"unclosed.tsl", OnePartTsl("Nomenclature=\"Top\"", "<J0prtmst x-id=\"ID9\"\n  Partnumber=\"X\"\n"),
         "line 13: the file ends inside the element that begins here"},
    };
    for (const auto& c : cases)
    {
        Input(c.name, c.text);
        const auto before = InputFiles();
        const RunResult run = Run({"-InFile=../in/" + c.name, "-RoxLumenScanDisallowed=Only",
                                   "-OutFormat=TSL", "-OutFile=../in/out_" + c.name});
        EXPECT_EQ(run.exitCode, 255) << c.name << run.output;
        EXPECT_THAT(run.output,
                    HasSubstr("[RC = 299] : \n@@           Input tsl file ../in/" + c.name + ", " + c.fault))
            << c.name << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("Internal error"))) << c.name;
        auto after = InputFiles();
        EXPECT_TRUE(after.erase(c.name + ".result.log")) << c.name;
        EXPECT_EQ(after.count("out_" + c.name), 0u) << c.name;
        auto expected = before;
        for (auto* files : {&after, &expected})
            files->erase("MorlexError.txt");
        EXPECT_EQ(after, expected) << c.name;
    }
}

TEST_F(TslDataRoad, PartPastFourGiBCountsItsWholeSize)
{
    Input("assembly.tsl", FixtureText("assembly.tsl"));
    // Sparse: the file takes no room on the disk.
    constexpr std::uintmax_t kSize = (std::uintmax_t{1} << 32) + 100;
    std::filesystem::create_directories(folder.File("in/geo"));
    Input("geo/part.prt", "");
    std::filesystem::resize_file(folder.File("in/geo/part.prt"), kSize);

    const RunResult run = Run({"-InFile=../in/assembly.tsl", "-RoxLumenScanDisallowed=Only", "-OutFormat=TSL",
                               "-OutFile=../in/out.tsl"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("To-be-processed      assembly has  a critical overall size of "
                                      ">4.294.967.396< Bytes"));
    EXPECT_THAT(run.output, HasSubstr("NX geom parts of the assembly have a critical overall size of "
                                      ">4.294.967.396< Bytes"));
    EXPECT_THAT(ReadWholeFile(folder.File("in/out.tsl")), HasSubstr("J0filesize=\"4294967396\""));
    EXPECT_EQ(std::filesystem::file_size(folder.File("in/geo/part.prt")), kSize);
}
} // namespace
