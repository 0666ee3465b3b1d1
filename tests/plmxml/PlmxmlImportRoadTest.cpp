// The PLMXML input road: the built program reads PLMXML files forward into stand-in NX parts and through the
// scan road into the internal structure file; broken inputs end with their texts and a failure code.
#include "ElementText.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
const std::string kFixtures = std::string(MORLEX_FIXTURES_DIR) + "/plmxml/import/";

// One component of an assembly: its part, instance name, rotation rows and translation in millimetres.
struct Component
{
    std::string file;
    std::string name;
    std::array<double, 9> rotation{};
    std::array<double, 3> translation{};
};

// Reads up to nine numbers. Text that is too short or not numeric leaves zeros in the remaining
// places, and anything after the ninth number is ignored.
std::array<double, 9> Numbers9(const std::string& text)
{
    std::array<double, 9> values{};
    std::istringstream in(text);
    for (double& value : values)
        in >> value;
    return values;
}

std::vector<Component> ComponentsOfPart(const std::string& text)
{
    std::vector<Component> components;
    // Expects name before file, the Placement as the first thing inside the Component, and
    // rotation before translation. A component written in another order is passed over silently,
    // which is why the tests also check the number found.
    const std::regex component("<Component [^>]*name=\"([^\"]*)\" file=\"([^\"]*)\"[^>]*>\\s*<Placement "
                               "rotation=\"([^\"]*)\" translation=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), component); it != std::sregex_iterator();
         ++it)
    {
        Component found;
        found.name = (*it)[1];
        found.file = (*it)[2];
        found.rotation = Numbers9((*it)[3]);
        std::istringstream translation((*it)[4].str());
        for (double& value : found.translation)
            translation >> value;
        components.push_back(found);
    }
    return components;
}

// "father -> child @ x y z" per link of the internal structure file, sorted.
std::vector<std::string> LinksOfStructureFile(const std::string& text,
                                              std::map<std::string, std::string>& files)
{
    // Fills the caller's map from node id to file name, for example "BT400-A" to "bolt.prt".
    // Entries already in the map stay, and a repeated id takes the later name.
    for (const std::string& node : Elements(text, "Internal_entity_type_asmnode"))
        files[Attribute(node, "Asm-node-id")] = Attribute(node, "External_name");
    std::vector<std::string> links;
    for (const std::string& link : Elements(text, "Internal_entity_type_asmlink"))
    {
        std::ostringstream line;
        line << Attribute(link, "Asm-link-father-id") << " -> " << Attribute(link, "Asm-link-child-id")
             << " @";
        // Converting to a number and printing it again removes differences in notation, so
        // "100.000" and "100" give the same line. An attribute that is not a number makes stod
        // throw.
        for (int i = 0; i < 3; ++i)
            line << " " << std::stod(Attribute(link, "Trans" + std::to_string(i)));
        links.push_back(line.str());
    }
    // Sorting makes the result independent of the order in the file. The order is that of text, so
    // "@ -40 0 0" comes before "@ 40 0 0".
    std::sort(links.begin(), links.end());
    return links;
}

class PlmxmlImportRoad : public ::testing::Test
{
protected:
    RunResult Run(const std::vector<std::string>& arguments)
    {
        // Leak detection is switched off for the program, since a leak report at its end would
        // change the exit code that the tests check.
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // Works on a copy in the temporary folder, because the program leaves files such as its result
    // log beside the input. The returned path is that of the copy.
    std::string Fixture(const std::string& name)
    {
        std::filesystem::copy_file(kFixtures + name, folder.File(name),
                                   std::filesystem::copy_options::overwrite_existing);
        return folder.File(name);
    }
    // Writes a part file with no content but its kind, enough for a run to find the file that a
    // document names. The kind is "part" by default, and the scan test uses "product" for the
    // assemblies.
    void GeometryPart(const std::string& name, const std::string& kind = "part")
    {
        folder.Write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" +
                               kind + "\">\n</ZynNXPart>\n");
    }

    TempFolder folder{"morlex_plmxml_road_"};
};

void ExpectComponent(const std::vector<Component>& components, const std::string& name,
                     const std::string& file, const std::array<double, 9>& rotation,
                     const std::array<double, 3>& translation)
{
    // Searches by instance name, so the order of the components in the written part does not
    // matter.
    const auto found = std::find_if(components.begin(), components.end(),
                                    [&](const Component& c) { return c.name == name; });
    // A fatal failure leaves this helper before the iterator is used, but the calling test carries
    // on with its next check.
    ASSERT_NE(found, components.end()) << "no component " << name;
    EXPECT_EQ(found->file, file);
    // The tolerance leaves room for rounding in the numbers as they are converted, written as text
    // and read back.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(found->rotation[i], rotation[i], 1e-9) << name << " rotation " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(found->translation[i], translation[i], 1e-9) << name << " translation " << i;
}

const std::array<double, 9> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
} // namespace

TEST_F(PlmxmlImportRoad, ATeamcenterGearboxBuildsItsNxAssemblyAndLeavesOutTheCatiaPart)
{
    const std::string input = Fixture("teamcenter_gearbox.plmxml");
    // The two parts without children have to be there before the run. The files gearbox.prt and
    // housing.prt are not prepared, so reading them afterwards proves that the run wrote them.
    GeometryPart("shaft.prt");
    GeometryPart("bolt.prt");
    const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A skipped part is reported, yet the exit code stays 0 and the rest of the assembly is built.
    EXPECT_THAT(run.output,
                HasSubstr("PLMXML error: Part [id19] has no NX file name >cover.CATPart<, skipped"));

    const std::string gearbox = ReadWholeFile(folder.File("gearbox.prt"));
    EXPECT_THAT(gearbox, HasSubstr("<Attribute name=\"PARTNUMBER\" type=\"string\">GB100-B</Attribute>"));
    EXPECT_THAT(gearbox, HasSubstr("<Attribute name=\"REVISION\" type=\"string\">B</Attribute>"));
    const std::vector<Component> top = ComponentsOfPart(gearbox);
    // The exact count shows that the skipped cover left no component behind in the gearbox.
    EXPECT_EQ(top.size(), 2u);
    ExpectComponent(top, "Shaft.1", "shaft.prt", kIdentity, {100, 200, 300});
    // Housing is turned by a quarter about z and moved by -50 mm along it, so a transposed
    // rotation or a translation left in metres would be noticed.
    ExpectComponent(top, "Housing.1", "housing.prt", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, -50});

    const std::vector<Component> housing = ComponentsOfPart(ReadWholeFile(folder.File("housing.prt")));
    // One part file placed twice gives two components that differ in name and position.
    EXPECT_EQ(housing.size(), 2u);
    ExpectComponent(housing, "Bolt.1", "bolt.prt", kIdentity, {40, 0, 0});
    ExpectComponent(housing, "Bolt.2", "bolt.prt", kIdentity, {-40, 0, 0});
    EXPECT_FALSE(std::filesystem::exists(folder.File("cover.prt")));
}

TEST_F(PlmxmlImportRoad, TheScanRoadWritesTheGearboxStructure)
{
    const std::string input = Fixture("teamcenter_gearbox.plmxml");
    for (const char* name : {"shaft.prt", "bolt.prt"})
        GeometryPart(name);
    // Unlike in the test before, the two assemblies exist as files from the start, here with the
    // kind "product".
    for (const char* name : {"gearbox.prt", "housing.prt"})
        GeometryPart(name, "product");
    const RunResult run = Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + input, "-OutFormat=TSL",
                               "-OutFile=" + folder.File("gear.tsl"), "-RoxLumenGotoSleepMode=No",
                               "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, std::string> files;
    // The structure file takes its name from the output file: "gear.tsl" gives
    // "roxlumen_internal_asm.gear.tsl".
    const std::vector<std::string> links =
        LinksOfStructureFile(ReadWholeFile(folder.File("roxlumen_internal_asm.gear.tsl")), files);
    // The ids join part number and revision, as in "GB100-B". Comparing the whole map also shows
    // that the skipped cover has no entry.
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"BT400-A", "bolt.prt"},
                                                         {"GB100-B", "gearbox.prt"},
                                                         {"HS300-C", "housing.prt"},
                                                         {"SH200-A", "shaft.prt"}}));
    // The bolt is a single node with two links from the housing, told apart by their translations
    // of -40 and 40.
    EXPECT_EQ(links,
              (std::vector<std::string>{"GB100-B -> HS300-C @ 0 0 -50", "GB100-B -> SH200-A @ 100 200 300",
                                        "HS300-C -> BT400-A @ -40 0 0", "HS300-C -> BT400-A @ 40 0 0"}));
}

TEST_F(PlmxmlImportRoad, ADocumentOfThisProgramBuildsItsAssemblyWithNamesAndMetaData)
{
    const std::string input = Fixture("own_bracket.plmxml");
    GeometryPart("plate.prt");
    const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string bracket = ReadWholeFile(folder.File("bracket.prt"));
    EXPECT_THAT(bracket, HasSubstr("<Attribute name=\"PARTNUMBER\" type=\"string\">BR-100</Attribute>"));
    const std::vector<Component> components = ComponentsOfPart(bracket);
    // Fatal on purpose, because the lines below index into the list and rely on exactly two
    // components in file order.
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].file, "plate.prt");
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(components[0].translation[i], (std::array<double, 3>{100, 0, -50})[i], 1e-9);
    // A quarter turn about y. The values 0, 1 and -1 are read from text without rounding, so an
    // exact comparison works here.
    EXPECT_EQ(components[1].rotation, (std::array<double, 9>{0, 0, 1, 0, 1, 0, -1, 0, 0}));
    EXPECT_NEAR(components[1].translation[1], 25, 1e-9);
}

TEST_F(PlmxmlImportRoad, BrokenInputsEndWithTheirTextsAndAFailureCode)
{
    const struct
    {
        std::string file;
        std::vector<std::string> texts;
    } cases[] = {
        {"malformed.plmxml",
         {"PLMXML error: Failed to process XML document. Error Message from XML parser is:",
          "PLMXML import failed!"}},
        {"no_root.plmxml", {"No root instance found in document!", "PLMXML import failed!"}},
        {"dangling_ref.plmxml", {"PLMXML error: Part with id [id77] not found!"}},
        {"", {"Cannot read or failed to process ["}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The empty name in the last case stands for an input that does not exist, so nothing is
        // copied and the program gets a path to a missing file.
        const std::string input = c.file.empty() ? folder.File("missing.plmxml") : Fixture(c.file);
        const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
        EXPECT_NE(run.exitCode, 0) << run.output;
        for (const std::string& text : c.texts)
            EXPECT_THAT(run.output, HasSubstr(text));
    }
}

TEST_F(PlmxmlImportRoad, TheInputIsCopiedIntoTheLogBeforeItIsParsed)
{
    const std::string input = Fixture("malformed.plmxml");
    const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
    // The log lies beside the input copy and is named after it, with ".result.log" added to the
    // full file name.
    const std::string log = ReadWholeFile(folder.File("malformed.plmxml.result.log"));
    const size_t copied = log.find("[PLMXML INPUT FILE] <InstanceGraph id=\"ig1\" rootInstanceRef=\"id9\">");
    ASSERT_NE(copied, std::string::npos) << log;
    // Comparing the two positions proves the order: the input line is already in the log when the
    // parser reports its failure, so a broken document can be read there.
    EXPECT_LT(copied, log.find("Failed to process XML document"));
    // Parsing failed, so there is no assembly and its listing must be absent from the log.
    EXPECT_THAT(log, Not(HasSubstr("Asm after PLMXML scan:")));
}
