// PLMXML files on the scan road, started from another folder with the shipped defaults: what the writer
// writes reads back, long values read, and a file that is no PLMXML is named as such.
#include "../plmxml/PlmxmlTestSupport.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

class PlmxmlFilesRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(folder.File("work"));
        fs::create_directories(folder.File("tmp"));
        fs::copy(std::string(MORLEX_FIXTURES_DIR) + "/app/plmxml", folder.File("in"));
    }
    RunResult Scan(const std::string& input, const std::string& format, const std::string& output,
                   const std::vector<std::string>& more = {})
    {
        std::vector<std::string> arguments = {
            "-RoxLumenScanDisallowed=Only", "-InFile=" + folder.File("in/" + input), "-OutFormat=" + format,
            "-OutFile=" + folder.File("in/" + output), "-RoxLumenGotoSleepMode=No"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(MORLEX_EXE, arguments, folder.File("work"),
                          {{"ASAN_OPTIONS", "detect_leaks=0"}, {"TMPDIR", folder.File("tmp")}});
    }
    std::map<std::string, std::string> PartFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.File("in")))
            if (entry.path().extension() == ".prt" || entry.path().extension() == ".tsl")
                files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
        return files;
    }

    TempFolder folder{"morlex_plmxml_files_"};
};
} // namespace

// A product without children and without a file of its own: the PLMXML file written from the TSL scan
// names no representation for it, and the program reads that file back.
TEST_F(PlmxmlFilesRoad, WhatTheWriterWritesForAChildlessProductReadsBack)
{
    const std::map<std::string, std::string> before = PartFiles();
    const RunResult write = Scan("spare.tsl", "PLMXML", "car.plmxml");
    ASSERT_EQ(write.exitCode, 0) << write.output;
    const std::string plmxml = ReadWholeFile(folder.File("in/car.plmxml"));
    EXPECT_THAT(plmxml, HasSubstr("name=\"SPARE\""));
    EXPECT_THAT(plmxml, Not(HasSubstr("/NULL.")));

    const RunResult read = Scan("car.plmxml", "TSL", "back.tsl");
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_THAT(ReadWholeFile(folder.File("in/back.tsl")), HasSubstr("Partnumber=\"SPARE\""));
    std::map<std::string, std::string> after = PartFiles();
    EXPECT_EQ(after.erase("back.tsl"), 1u);
    // The product file the TSL road makes for the childless product goes again at the end of the run.
    EXPECT_EQ(after.count("SPARE.prt"), 0u);
    EXPECT_EQ(after, before) << "the part files and the TSL input stay as they were";
    EXPECT_TRUE(fs::is_empty(folder.File("work")));
    EXPECT_TRUE(fs::is_empty(folder.File("tmp")));
}

// A Part name of several megabytes reads as any other.
TEST_F(PlmxmlFilesRoad, ALongPartNameReads)
{
    ASSERT_EQ(Scan("spare.tsl", "PLMXML", "car.plmxml").exitCode, 0);
    const std::string plmxml = ReadWholeFile(folder.File("in/car.plmxml"));
    folder.Write("in/long.plmxml", std::regex_replace(plmxml, std::regex("name=\"SPARE\""),
                                                      "name=\"" + std::string(3000000, 'S') + "\""));
    const RunResult read = Scan("long.plmxml", "TSL", "long.tsl");
    EXPECT_EQ(read.exitCode, 0) << read.output.substr(0, 4000);
    EXPECT_THAT(ReadWholeFile(folder.File("in/long.tsl")), HasSubstr("Partnumber=\"WHEEL\""));
}

// A .plmxml input that is not XML, or XML of another kind, is said to be no PLMXML file.
TEST_F(PlmxmlFilesRoad, AFileThatIsNoPlmxmlIsNamedAsSuch)
{
    folder.Write("in/text.plmxml", "not XML at all\n");
    folder.Write("in/other.plmxml", "<?xml version=\"1.0\"?>\n<Other/>\n");
    for (const char* name : {"text.plmxml", "other.plmxml"})
    {
        SCOPED_TRACE(name);
        const RunResult run = Scan(name, "TSL", "out.tsl");
        EXPECT_EQ(run.exitCode, 210);
        EXPECT_THAT(run.output, HasSubstr("The input file >" + folder.File(std::string("in/") + name) +
                                          "< is not a PLMXML file"));
        EXPECT_FALSE(fs::exists(folder.File("in/out.tsl")));
    }
}

// An ISO 8859-1 TSL file with umlauts in labels, a description and a file name: the PLMXML file written from
// it in UTF-8 (the default) or ISO 8859-1 is well-formed, and the program reads the same texts back from it.
TEST_F(PlmxmlFilesRoad, UmlautsFromAnIso8859TslReadBackFromEitherEncoding)
{
    const std::string gehaeuse = "Geh\xE4use";
    const std::string laenge = "L\xE4nge";
    std::string tsl = ReadWholeFile(folder.File("in/spare.tsl"));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"encoding=\"utf-8\"", "encoding=\"ISO-8859-1\""},
             {"Nomenclature=\"Axle\"", "Nomenclature=\"" + laenge + "\""},
             {"Nomenclature=\"Wheel\"", "Nomenclature=\"" + gehaeuse + "\""},
             {"Relativepath=\"rim.prt\" Dataitemdesc=\"Rim geometry\"",
              "Relativepath=\"" + gehaeuse + ".prt\" Dataitemdesc=\"" + gehaeuse + " " + laenge + "\""}})
    {
        ASSERT_NE(tsl.find(from), std::string::npos) << from;
        tsl.replace(tsl.find(from), from.size(), to);
    }
    folder.Write("in/umlaut.tsl", tsl);
    fs::copy_file(folder.File("in/rim.prt"), folder.File("in/" + gehaeuse + ".prt"));
    const std::map<std::string, std::string> before = PartFiles();
    const std::string gehaeuseUTF8 = "Geh\xC3\xA4use";
    const std::string laengeUTF8 = "L\xC3\xA4nge";
    const struct
    {
        const char* enableUTF8;
        const char* declaration;
        std::string gehaeuse;
    } cases[] = {{"Yes", "encoding=\"UTF-8\"", gehaeuseUTF8}, {"No", "encoding=\"ISO-8859-1\"", gehaeuse}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enableUTF8);
        const std::string name = std::string("umlaut-") + c.enableUTF8;
        const RunResult write = Scan("umlaut.tsl", "PLMXML", name + ".plmxml",
                                     {std::string("-RoxLumenEnableUTF8=") + c.enableUTF8});
        ASSERT_EQ(write.exitCode, 0) << write.output;
        const std::string plmxml = ReadWholeFile(folder.File("in/" + name + ".plmxml"));
        EXPECT_THAT(plmxml, HasSubstr(c.declaration));
        EXPECT_EQ(plmxmltest::ParseError(plmxml), "");
        EXPECT_THAT(plmxml, HasSubstr("<Part id=\"id5\" name=\"" + c.gehaeuse + "\">"));

        const RunResult read = Scan(name + ".plmxml", "TSL", name + ".tsl");
        ASSERT_EQ(read.exitCode, 0) << read.output;
        const std::string back = ReadWholeFile(folder.File("in/" + name + ".tsl"));
        EXPECT_THAT(back, HasSubstr("encoding=\"utf-8\""));
        for (const std::string& text :
             {"Nomenclature=\"" + laengeUTF8 + "\"", "Nomenclature=\"" + gehaeuseUTF8 + "\"",
              "Dataitemdesc=\"" + gehaeuseUTF8 + " " + laengeUTF8 + "\"",
              "Relativepath=\"" + gehaeuseUTF8 + ".prt.jt\""})
            EXPECT_THAT(back, HasSubstr(text));
    }
    std::map<std::string, std::string> after = PartFiles();
    EXPECT_EQ(after.erase("umlaut-Yes.tsl") + after.erase("umlaut-No.tsl"), 2u);
    EXPECT_EQ(after, before) << "the part files and the TSL input stay as they were";
    EXPECT_TRUE(fs::is_empty(folder.File("work")));
    EXPECT_TRUE(fs::is_empty(folder.File("tmp")));
}
