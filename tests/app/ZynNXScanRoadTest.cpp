#include "../nxparts/NXScanFixture.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include <fstream>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{
// The parts lie in "parts", the run starts in "work" and writes to "out", as a user with the shipped
// defaults would start it.
class NXScanRoad : public ::testing::Test
{
protected:
    std::string Parts(const std::string& name = "") const { return dir.File("parts/" + name); }

    RunResult Reverse(const std::string& outName, std::vector<std::string> more = {})
    {
        std::filesystem::create_directories(dir.File("work"));
        std::filesystem::create_directories(dir.File("out"));
        std::vector<std::string> arguments = {"-RoxLumenReverse=Yes", "-InFile=" + Parts(), "-OutFormat=TSL",
                                              "-OutFile=" + dir.File("out/" + outName)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, dir.File("work"), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }

    static void Write(const std::string& path, const ZYNNXPartData& data)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string error;
        ASSERT_TRUE(ZYNNXPartFile::Write(path, ZYNNXPartFile::Format(data), error)) << error;
    }

    // The file's name and time of writing are the header's only lines that differ from run to run.
    static std::string WithoutHeader(const std::string& tsl)
    {
        const size_t end = tsl.find("</iso_10303_28_header>");
        return end == std::string::npos ? tsl : tsl.substr(end);
    }

    TempFolder dir{"nxscanroad_"};
};
} // namespace

// A product with its part, a drawing of the part, a design table the part takes its values from and a
// classification record of the part: the drawing and the design table become nodes of the structure, the
// record a rule violation of the part's node; the parts are left as they were and a second run writes the
// same file.
TEST_F(NXScanRoad, DrawingDesignTableAndClassificationRecordBecomeTheirNodes)
{
    ZYNNXPartData part;
    part.RecordsForWrite().designTables.push_back(
        {"$VLM_DESIGNTABLE_DIR/table.xls", "the table", true, true});
    part.RecordsForWrite().invalidations.push_back(
        {"The part could not be classified automatically", 0, 2, 0});
    Write(Parts("P.prt"), part);
    nxscan::WritePart(Parts("A.prt"), "product", {{"P.prt", "p"}});
    ZYNNXPartData drawing;
    drawing.kind = ZYNNX_KIND_DRAWING;
    drawing.RecordsForWrite().sheets.push_back({"SHT1", {{"TOP", "P.prt", false}}});
    drawing.RecordsForWrite().references.push_back({8, "P.prt"});
    Write(Parts("P_dwg1.prt"), drawing);
    std::ofstream(Parts("table.xls")) << "x;1\n";
    const auto before = ReadFolderFiles(Parts());

    const RunResult first = Reverse("first.tsl");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, Not(HasSubstr("not available in this build")));
    EXPECT_THAT(ReadWholeFile(Parts("result.log")),
                HasSubstr("Proceed NX drawing detection: adding file >P_dwg1.prt<"));
    const std::string tsl = ReadWholeFile(dir.File("out/first.tsl"));
    EXPECT_THAT(tsl, HasSubstr("J0originalfilename=\"P_dwg1.prt\""));
    EXPECT_THAT(tsl, Not(HasSubstr("NON-ASSIGNABLE FILE(s) FOR [P_dwg1]")));
    EXPECT_THAT(tsl, HasSubstr("Dataitemdesc=\"designtable\""));
    EXPECT_THAT(tsl, HasSubstr("J0originalfilename=\"table.xls\""));
    EXPECT_THAT(tsl, HasSubstr("[Tessal rule violation: The part could not be classified automatically]"));
    EXPECT_THAT(ChangedFiles(before, Parts()), IsEmpty());

    const RunResult second = Reverse("second.tsl");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(WithoutHeader(ReadWholeFile(dir.File("out/second.tsl"))), WithoutHeader(tsl));
    EXPECT_THAT(ChangedFiles(before, Parts()), IsEmpty());
}

// A product without its own part number takes the one its master data holds, not its file name.
TEST_F(NXScanRoad, ProductTakesThePartNumberOfItsMasterData)
{
    nxscan::WritePart(Parts("P.prt"), "part");
    nxscan::WritePart(Parts("A.prt"), "product", {{"P.prt", "p"}},
                      {{"VOZ_MasterData", "PartNumber:A1234567890"}});
    const auto before = ReadFolderFiles(Parts());
    const RunResult run = Reverse("out.tsl");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(ReadWholeFile(Parts("result.log")),
                HasSubstr("Using PARTNUMBER from master data extension (VOZ_MasterData), adjusted value = "
                          ">A1234567890<"));
    const std::string tsl = ReadWholeFile(dir.File("out/out.tsl"));
    EXPECT_THAT(tsl, HasSubstr("Partnumber=\"A1234567890\""));
    EXPECT_THAT(tsl, Not(HasSubstr("Partnumber=\"A\"")));
    EXPECT_THAT(ChangedFiles(before, Parts()), IsEmpty());
}

// A sub-assembly with a non-ASCII file name is known as a child of its product: the top is the only root.
TEST_F(NXScanRoad, SubAssemblyWithANonAsciiNameIsNoSecondRoot)
{
    nxscan::WritePart(Parts("x.prt"), "part");
    nxscan::WritePart(Parts("Geh\xC3\xA4use.prt"), "product", {{"x.prt", "x"}});
    nxscan::WritePart(Parts("top.prt"), "product", {{"Geh\xC3\xA4use.prt", "g"}});
    const auto before = ReadFolderFiles(Parts());
    const RunResult run = Reverse("out.tsl");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t line = run.output.find("File Geh\xC3\xA4use.prt ");
    ASSERT_NE(line, std::string::npos) << run.output;
    EXPECT_THAT(run.output.substr(line, run.output.find('\n', line) - line),
                HasSubstr("is not     a root document"));
    EXPECT_THAT(run.output, HasSubstr("< for (well, 1) root document"));
    EXPECT_THAT(ChangedFiles(before, Parts()), IsEmpty());
}

// A kinematics archive that holds only the set's files below its folder name, as the program packs them,
// is read as the set of its root part.
TEST_F(NXScanRoad, KinematicsArchiveWithoutAFolderEntryIsRead)
{
    nxscan::WritePart(Parts("robot.prt"), "product");
    ZYNNXPartData simulation;
    simulation.kind = ZYNNX_KIND_SIMULATION;
    Write(Parts("robot/robot.sim"), simulation);
    std::ofstream(Parts("robot/robot.afu")) << "companion";
    const RunResult zip = RunProgram("/usr/bin/zip", {"-q", "-r", "-D", "robot.zip", "robot"}, Parts());
    ASSERT_EQ(zip.exitCode, 0) << zip.output;
    std::filesystem::remove_all(Parts("robot"));
    const RunResult listing = RunProgram("/usr/bin/unzip", {"-Z1", "robot.zip"}, Parts());
    ASSERT_EQ(listing.output, "robot/robot.sim\nrobot/robot.afu\n");
    const auto before = ReadFolderFiles(Parts());

    const RunResult run = Reverse("out.tsl");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string tsl = ReadWholeFile(dir.File("out/out.tsl"));
    EXPECT_THAT(tsl, HasSubstr("Relativepath=\"robot.zip\""));
    EXPECT_THAT(tsl, HasSubstr("Dataitemdesc=\"NX kinematics for robot.prt\""));
    EXPECT_THAT(ChangedFiles(before, Parts()), IsEmpty());
}

// A product file using two part files, named as the user names it: from another folder by a relative path,
// by its bare name from its own folder and by its absolute path. Each run writes every node and leaves the
// part files and everything outside the parts' folder and the output's folder as they were.
TEST_F(NXScanRoad, ProductWithComponentsIsScannedHoweverItsPathIsWritten)
{
    struct Case
    {
        const char* form;
        const char* cwd;
        std::string inFile;
        std::string outFile;
        const char* written; // below the scratch folder
    };
    const Case cases[] = {
        {"relative", "work", "../parts/A.prt", "../out/relative.tsl", "out/relative.tsl"},
        {"bare", "parts", "A.prt", "bare.tsl", "parts/bare.tsl"},
        {"absolute", "work", Parts("A.prt"), dir.File("out/absolute.tsl"), "out/absolute.tsl"},
    };
    nxscan::WritePart(Parts("B.prt"), "part");
    nxscan::WritePart(Parts("C.prt"), "part");
    nxscan::WritePart(Parts("A.prt"), "product", {{"B.prt", "b", 10}, {"C.prt", "c", 20}});
    std::filesystem::create_directories(dir.File("work"));
    std::filesystem::create_directories(dir.File("out"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        auto parts = ReadFolderFiles(Parts());
        std::erase_if(parts, [](const auto& file) { return !file.first.ends_with(".prt"); });
        const auto before = ReadFolderEntries(dir.Path());
        const RunResult run = RunProgram(
            MORLEX_EXE,
            {"-RoxLumenReverse=Yes", "-InFile=" + c.inFile, "-OutFormat=TSL", "-OutFile=" + c.outFile},
            dir.File(c.cwd), {{"ASAN_OPTIONS", "detect_leaks=0"}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string tsl = ReadWholeFile(dir.File(c.written));
        for (const char* node : {"A.prt", "B.prt", "C.prt"})
            EXPECT_THAT(tsl, HasSubstr("Relativepath=\"" + std::string(node) + "\"")) << node;
        EXPECT_THAT(tsl, Not(HasSubstr("Relativepath=\"/")));
        EXPECT_THAT(tsl, Not(HasSubstr("Relativepath=\"..")));
        EXPECT_THAT(ChangedFiles(parts, Parts()), IsEmpty());
        // Only the output and the run's log beside the input are new.
        for (const auto& [name, bytes] : ReadFolderEntries(dir.Path()))
        {
            if (name != c.written && !(name.starts_with("parts/") && name.ends_with(".log")))
            {
                EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << name;
            }
        }
    }
}
