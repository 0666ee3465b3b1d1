// The XPDM input road: the built program reads XPDM files forward into stand-in NX parts and through the
// scan road into a TSL file, and ends broken input with the reader's text and a failure exit code.
#include "RunProgram.h"
#include "TempFolder.h"
#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
std::string XpdmFixture(const std::string& name)
{
    return ReadWholeFile(std::string(MORLEX_FIXTURES_DIR) + "/plmxml/xpdm/" + name);
}

// The components of a stand-in part file: child file, rotation and translation texts.
std::vector<std::string> Components(const std::string& part)
{
    std::vector<std::string> found;
    const std::regex component("<Component [^>]*file=\"([^\"]*)\"[^>]*>\\s*<Placement rotation=\"([^\"]*)\" "
                               "translation=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), component); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str() + " | " + (*it)[2].str() + " | " + (*it)[3].str());
    return found;
}

// The attributes of the elements of one kind in a written structure file.
std::vector<std::map<std::string, std::string>> StructureElements(const std::string& text,
                                                                  const std::string& kind)
{
    std::vector<std::map<std::string, std::string>> elements;
    const std::regex attribute("([A-Za-z0-9_-]+)=\"([^\"]*)\"");
    for (size_t at = text.find("<" + kind + " "); at != std::string::npos;
         at = text.find("<" + kind + " ", at + 1))
    {
        const std::string element = text.substr(at, text.find("/>", at) - at);
        std::map<std::string, std::string> values;
        for (auto it = std::sregex_iterator(element.begin(), element.end(), attribute);
             it != std::sregex_iterator(); ++it)
            values[(*it)[1]] = (*it)[2];
        elements.push_back(values);
    }
    return elements;
}

std::string Number(const std::string& text)
{
    std::ostringstream out;
    out << std::stod(text) + 0.0;
    return out.str();
}

// Per node its id, file and part number; per link its ends, instance name, rotation row by row and
// translation.
std::vector<std::string> StructureFileSignature(const std::string& text)
{
    std::vector<std::string> lines;
    for (auto& node : StructureElements(text, "Internal_entity_type_asmnode"))
        lines.push_back(node["Asm-node-id"] + " " + node["External_name"] + " " + node["Product_identifier"]);
    for (auto& link : StructureElements(text, "Internal_entity_type_asmlink"))
    {
        std::string line = link["Asm-link-father-id"] + " -> " + link["Asm-link-child-id"] + " >" +
                           link["Instancename"] + "< |";
        for (const char* cell : {"00", "01", "02", "10", "11", "12", "20", "21", "22"})
            line += " " + Number(link[std::string("Matrix") + cell]);
        line += " |";
        for (const char* cell : {"0", "1", "2"})
            line += " " + Number(link[std::string("Trans") + cell]);
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class XpdmRoad : public ::testing::Test
{
protected:
    std::string Place(const std::string& fixture, const std::string& as)
    {
        return folder.Write(as, XpdmFixture(fixture));
    }
    // Products without a file get a copy of the shipped product template.
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.push_back("-RoxLumenGotoSleepMode=No");
        return RunProgram(MORLEX_EXE, arguments, folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    RunResult Scan(const std::string& input, std::vector<std::string> more = {})
    {
        // The XPDM nodes carry no TSL entities: the structure goes out as the internal structure file.
        std::vector<std::string> arguments = {"-InFile=" + input,
                                              "-RoxLumenScanDisallowed=Only",
                                              "-OutFormat=TSL",
                                              "-OutFile=" + folder.File("out.tsl"),
                                              "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile",
                                              "-RoxLumenVerbosity=Info"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    }

    TempFolder folder{"morlex_xpdm_road_"};
};
} // namespace

TEST_F(XpdmRoad, ForwardRunBuildsTheNxAssemblyOfTheProductInstances)
{
    const std::string input = Place("road_car.xpdm", "car.xpdm");
    folder.Write("car.prt", XpdmFixture("road_product.prt"));
    folder.Write("axle.prt", XpdmFixture("road_product.prt"));
    folder.Write("wheel.prt", XpdmFixture("road_part.prt"));
    const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("XPDM-processing <Product> >P1<       >CAR-100<"));
    EXPECT_EQ(Components(ReadWholeFile(folder.File("car.prt"))),
              (std::vector<std::string>{"axle.prt | 0 -1 0 1 0 0 0 0 1 | 1200 -750.25 0"}));
    EXPECT_EQ(Components(ReadWholeFile(folder.File("axle.prt"))),
              (std::vector<std::string>{"wheel.prt | 1 0 0 0 1 0 0 0 1 | 0 800 0",
                                        "wheel.prt | -1 0 0 0 -1 0 0 0 1 | 0 -800 0.125"}));
    EXPECT_TRUE(Components(ReadWholeFile(folder.File("wheel.prt"))).empty());
}

// A product without a file becomes a CATProduct made from the template, a standard product's CATPart
// representation a geometry node below it, a 3DPart's representation instance the product's own node.
TEST_F(XpdmRoad, ScanRoadWritesTheProductsInstancesAndNewFiles)
{
    const std::string input = Place("road_bike.xpdm", "bike.xpdm");
    const std::string newFiles = folder.File("new-files.txt");
    const RunResult run = Scan(input, {"-RoxLumenNewFiles=" + newFiles});
    // The processed-files report asks every existing file for its NX part type; the CATIA product files made
    // from the template have none, a kind this system does not process: told as information, not as a severe
    // warning of the run.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("severe WARNING")));
    EXPECT_THAT(run.output, Not(HasSubstr("pretends to be a new file")));
    EXPECT_EQ(ReadWholeFile(newFiles), "P1|BIKE-100.CATProduct\nP2|FRAME-200.CATProduct\n");
    for (const char* made : {"BIKE-100.CATProduct", "FRAME-200.CATProduct"})
        EXPECT_TRUE(std::filesystem::exists(folder.File(made))) << made;
    EXPECT_THAT(run.output, HasSubstr("Creating a 'direct' Rep3DAggr link between >FRAME-200.CATProduct<"));

    EXPECT_EQ(StructureFileSignature(ReadWholeFile(folder.File("roxlumen_internal_asm.out.tsl"))),
              (std::vector<std::string>{
                  "P1 -> P2 >frame.1< | 1 0 0 0 1 0 0 0 1 | 0 0 500",
                  "P1 -> P3 >wheel.front< | 1 0 0 0 0 -1 0 1 0 | 600 0 300",
                  "P1 -> P3 >wheel.rear< | 1 0 0 0 0 -1 0 1 0 | -400 0 300",
                  "P1 BIKE-100.CATProduct BIKE-100",
                  // The direct link from the frame's product node to its geometry node.
                  "P2 -> P2___frame.CATPart >< | 1 0 0 0 1 0 0 0 1 | 0 0 0",
                  "P2 FRAME-200.CATProduct FRAME-200",
                  "P2___frame.CATPart frame.CATPart FRAME-200-GEO",
                  "P3 wheel.CATPart WHEEL-300",
              }));
}

TEST_F(XpdmRoad, BrokenInputEndsWithItsTextAndAFailureExitCode)
{
    const std::string product = "<Product id=\"P1\"><ID>CAR</ID><FileRef>F1</FileRef></Product>"
                                "<Product id=\"P2\"><ID>AXLE</ID><FileRef>F2</FileRef></Product>";
    const std::string files =
        "<File id=\"F1\"><Name>car.prt</Name></File><File id=\"F2\"><Name>axle.prt</Name></File>";
    auto document =
        [](const std::string& fileElements, const std::string& structure, const std::string& roots = "P1")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XPDMXML>" + fileElements +
               "<ProductStructure rootRefs=\"" + roots + "\">" + structure +
               "</ProductStructure></XPDMXML>\n";
    };
    const std::string instance =
        "<ProductInst id=\"I1\"><Owned>P1</Owned><Instancing>P2</Instancing><ID>a</ID>"
        "<RelativeTransformation3D><Rotation3D>1 0 0 0 1 0 0 0</Rotation3D>"
        "<Translation3D>0 0 0</Translation3D></RelativeTransformation3D></ProductInst>";
    const struct
    {
        const char* name;
        std::string text; // empty: the input is missing
        std::string expected;
    } cases[] = {
        {"missing input", "", "does not exist"},
        {"malformed XML", "<?xml version=\"1.0\"?>\n<XPDMXML><ProductStructure rootRefs=\"P1\">",
         "Failed to process XML document"},
        {"no XML at all", "this is no XPDM file\n", "< is not an XPDM file"},
        {"no product structure", "<?xml version=\"1.0\"?>\n<XPDMXML><File id=\"F1\"/></XPDMXML>\n",
         "No root product"},
        {"dangling root", document(files, product, "P9"), "Did not find <Product> entity with ID >P9<"},
        {"dangling file", document("", product), "Did not find <File> entity with ID >F1<"},
        {"short rotation", document(files, product + instance),
         "<ProductInst.RelativeTransformation3D.Rotation3D> : not of expected size 9"},
        {"file outside the folder",
         document("<File id=\"F1\"><Name>../escaped.prt</Name></File>",
                  "<Product id=\"P1\"><ID>X</ID><FileRef>F1</FileRef></Product>"),
         "escaped.prt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = folder.File("broken.xpdm");
        std::filesystem::remove(input);
        if (!c.text.empty())
            folder.Write("broken.xpdm", c.text);
        const RunResult run = Scan(input);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.expected)) << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder.File("roxlumen_internal_asm.out.tsl")));
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()).parent_path() / "escaped.prt"));
}
