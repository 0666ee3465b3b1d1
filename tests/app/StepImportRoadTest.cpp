// The STEP input road: the built program reads STEP files through the scan road into the internal structure
// file and forward into stand-in NX parts; the tree and placements are compared with Open CASCADE's reading.
#include "ElementText.h"
#include "RunProgram.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;

namespace
{
// One component: a child point p lies at M p + t in its parent.
struct Component
{
    // Both names are product names as text, not entity ids, so that trees from different readers
    // can be compared.
    std::string parent;
    std::string child;
    // Row-major: the entry in row r and column c is m[r * 3 + c]. Each reader below has to bring
    // its numbers into this order.
    std::array<double, 9> m{};
    std::array<double, 3> t{};
};

// The names must be equal, while the twelve numbers may each differ by up to 1e-6 absolute, which
// absorbs the rounding of numbers printed as text and read back.
bool SamePlacement(const Component& a, const Component& b)
{
    if (a.parent != b.parent || a.child != b.child)
        return false;
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-6)
            return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.t[i] - b.t[i]) > 1e-6)
            return false;
    return true;
}

// Every expected component is found once among the actual ones, and nothing more.
void ExpectSameComponents(std::vector<Component> actual, const std::vector<Component>& expected)
{
    // A surplus component is reported by this count alone, as the loop below looks just for
    // missing ones. It does not stop the function, so the missing ones are still named.
    EXPECT_EQ(actual.size(), expected.size());
    for (const Component& want : expected)
    {
        // Names alone do not identify a component: as1 holds l-bracket-assembly twice, and the two
        // differ in placement. That is why the search compares the placement as well.
        const auto found = std::find_if(actual.begin(), actual.end(),
                                        [&](const Component& have) { return SamePlacement(have, want); });
        if (found == actual.end())
        {
            ADD_FAILURE() << "no component " << want.parent << " -> " << want.child << " at " << want.t[0]
                          << " " << want.t[1] << " " << want.t[2];
            // Skips the erase below, because erasing the end iterator is undefined behaviour.
            continue;
        }
        // A matched component is used up, so two equal expected ones need two actual ones. This is
        // why the actual list is taken by value.
        actual.erase(found);
    }
}

// The links of an internal structure file, named by their nodes' product labels (product ids where a
// product has no name, as Open CASCADE names it).
std::vector<Component> ComponentsOfStructureFile(const std::string& text, size_t& nodes)
{
    // Maps a node's id to its name. The links refer to nodes by id, so this map has to be filled
    // before they are read.
    std::map<std::string, std::string> labels;
    for (const std::string& node : Elements(text, "Internal_entity_type_asmnode"))
    {
        const std::string label = Attribute(node, "Product_label");
        labels[Attribute(node, "Asm-node-id")] =
            label.empty() ? Attribute(node, "Product_identifier") : label;
    }
    // Counted before the links are read: operator[] in the loop below inserts an empty entry for
    // an unknown id, which would raise the number. Nodes that share an id count once.
    nodes = labels.size();
    std::vector<Component> components;
    for (const std::string& link : Elements(text, "Internal_entity_type_asmlink"))
    {
        Component component;
        // A link to an id that has no node gets an empty name here instead of an error, and then
        // fails the comparison by name.
        component.parent = labels[Attribute(link, "Asm-link-father-id")];
        component.child = labels[Attribute(link, "Asm-link-child-id")];
        // The link's rows are the child's axes in the parent: M is their transpose.
        for (int i = 0; i < 3; ++i)
        {
            // For example Matrix01 (i = 0, j = 1) goes to m[3], which is row 1, column 0. Without
            // the swap a rotation would be compared with its inverse, and just symmetric matrices
            // such as the identity would still match.
            for (int j = 0; j < 3; ++j)
                component.m[j * 3 + i] =
                    std::stod(Attribute(link, "Matrix" + std::to_string(i) + std::to_string(j)));
            component.t[i] = std::stod(Attribute(link, "Trans" + std::to_string(i)));
        }
        components.push_back(component);
    }
    return components;
}

// Starts the program in a temporary folder of the test's own. Sample puts the input there, and the
// tests find the structure file, the parts and the written STEP file in the same place.
class StepImportRoad : public ::testing::Test
{
protected:
    // Returns the result without judging it, because some tests expect a failing exit code.
    RunResult Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(
            MORLEX_EXE, arguments, folder.Path(),
            {{"ASAN_OPTIONS", "detect_leaks=0"},
             {"ZYN_TOOLKIT_CONFIG", std::string(MORLEX_FIXTURES_DIR) + "/steptoolkit/toolkit.cfg"}});
    }
    // A copy of a sample in the test's folder: the run writes its logs beside its input.
    std::string Sample(const std::string& name)
    {
        const std::string source = std::string(MORLEX_STEP_SAMPLES) + "/" + name;
        // Gives a readable message before the copy. The check does not end the function, and
        // copy_file throws if the source is missing.
        EXPECT_TRUE(std::filesystem::exists(source)) << "the STEP samples are missing: " << source;
        const std::string copy = folder.File(name);
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // Scans to TSL with a test switch set, for tests that look at the internal structure file or
    // at the messages. The round trip test below calls Run itself, as it needs the TSL file's
    // contents.
    RunResult Scan(const std::string& input, const std::string& output)
    {
        return Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + input, "-OutFormat=TSL",
                    "-OutFile=" + output, "-RoxLumenGotoSleepMode=No",
                    "-RoxLumenGenericTestSwitch=WriteOnlyAsmFile", "-RoxLumenVerbosity=Info"});
    }

    TempFolder folder{"morlex_step_road_"};
};

#ifdef MORLEX_STEP_ORACLE
// Open CASCADE's component tree of a file.
std::vector<Component> OracleComponents(const std::string& path)
{
    // Reads the oracle's text output line by line. A component line holds the word "component",
    // the parent, the child and then twelve numbers. The names are read as single words, so this
    // works for names without blanks.
    const RunResult run = RunProgram(MORLEX_STEP_ORACLE, {"tree", path}, ".");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Component> components;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Passes over the lines of other kinds, and blank ones, for which key stays empty.
        if (key != "component")
            continue;
        Component component;
        words >> component.parent >> component.child;
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
                words >> component.m[row * 3 + column];
            // The numbers come as three rows of four: three matrix entries, then that row's
            // translation. The fourth number is therefore t[0], the eighth t[1] and the twelfth
            // t[2]. The matrix is row-major already and needs no transposing.
            words >> component.t[row];
        }
        components.push_back(component);
    }
    return components;
}
#endif
} // namespace

// The node count is checked against a fixed number, so a product written twice under two ids or
// left out shows up even without the oracle.
TEST_F(StepImportRoad, EverySampleScansIntoOneNodePerProductAndOneLinkPerUsageAtTheOraclesPlacement)
{
    // Product definitions of each sample, counted in its text.
    const std::map<std::string, size_t> products = {
        {"as1-oc-214.stp", 9}, {"io1-cm-214.stp", 1}, {"dm1-id-214.stp", 4}};
    for (const auto& [name, count] : products)
    {
        SCOPED_TRACE(name);
        const std::string input = Sample(name);
        // Takes the text before the first hyphen, so "as1-oc-214.stp" gives "as1". The output is
        // named after it, and the structure file's name below carries the same stem.
        const std::string stem = name.substr(0, name.find('-'));
        const RunResult run = Scan(input, folder.File(stem + ".tsl"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("@@ INFO    : STEP Scanner/Parser starting"));
        EXPECT_THAT(run.output, HasSubstr("@@ INFO    : STEP Scanner/Parser finished after "));
        const std::string structure = ReadWholeFile(folder.File("roxlumen_internal_asm." + stem + ".tsl"));
        size_t nodes = 0;
        const std::vector<Component> links = ComponentsOfStructureFile(structure, nodes);
        EXPECT_EQ(nodes, count);
#ifdef MORLEX_STEP_ORACLE
        ExpectSameComponents(links, OracleComponents(input));
#else
        GTEST_SKIP() << "Open CASCADE is not installed: the placements are not compared";
#endif
    }
}

// Lays out all nine files of the sample beforehand, four of kind "product" for the assemblies and
// five of kind "part", then reads the components back from the assemblies' files.
TEST_F(StepImportRoad, TheForwardRunBuildsTheNxAssemblyWithTheSamplesTree)
{
    const std::string input = Sample("as1-oc-214.stp");
    // The percent sign marks the place of the kind and occurs once in this text, so the
    // replacement below touches nothing else.
    const std::string product =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"%\">\n</ZynNXPart>\n";
    for (const char* name : {"as1", "rod-assembly", "l-bracket-assembly", "nut-bolt-assembly"})
        folder.Write(std::string(name) + ".prt", std::regex_replace(product, std::regex("%"), "product"));
    for (const char* name : {"nut", "rod", "bolt", "l-bracket", "plate"})
        folder.Write(std::string(name) + ".prt", std::regex_replace(product, std::regex("%"), "part"));
    const RunResult run = Run({"-InFile=" + input, "-OutFormat=NX", "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<Component> components;
    // The parts have no components of their own, so the four assembly files hold the whole tree.
    for (const char* name : {"as1", "rod-assembly", "l-bracket-assembly", "nut-bolt-assembly"})
    {
        const std::string text = ReadWholeFile(folder.File(std::string(name) + ".prt"));
        // Captures the file name without ".prt", the rotation and the translation. A component
        // matches if its Placement follows directly, with nothing but white space between, so one
        // without a placement is left out and shows up as missing.
        const std::regex component(
            "<Component [^>]*file=\"([^\"]*)\\.prt\"[^>]*>\\s*<Placement rotation=\"([^\"]*)\" "
            "translation=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), component);
             it != std::sregex_iterator(); ++it)
        {
            Component found;
            found.parent = name;
            found.child = (*it)[1];
            std::istringstream rotation((*it)[2].str());
            std::istringstream translation((*it)[3].str());
            std::array<double, 9> rows{};
            for (double& value : rows)
                rotation >> value;
            // The same transposition as for the structure file: rows[1], the second number in the
            // text, goes to m[3].
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    found.m[j * 3 + i] = rows[i * 3 + j];
            for (double& value : found.t)
                translation >> value;
            components.push_back(found);
        }
    }
#ifdef MORLEX_STEP_ORACLE
    ExpectSameComponents(components, OracleComponents(input));
#else
    // Four components in as1, four in l-bracket-assembly, two in nut-bolt-assembly and three in
    // rod-assembly make 13. Without the oracle the count alone is checked.
    EXPECT_EQ(components.size(), 13u);
#endif
}

// Builds small STEP texts from pieces. A product takes the ids base + 1 to base + 7, a usage takes
// its number followed by a digit from 1 to 5, and the shared contexts take 90 to 94. New cases
// must keep these ranges apart.
TEST_F(StepImportRoad, BrokenFilesEndWithTheirTextAndAFailureExitCode)
{
    const std::string header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                               "FILE_NAME('x','2020-01-01T00:00:00',(''),(''),'','','');\n"
                               "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n";
    // Two products, each the other's component: no root, and a cycle once a root is given above them.
    const std::string product = "#%1 = PRODUCT('P%1','P%1','',(#90));\n"
                                "#%2 = PRODUCT_DEFINITION_FORMATION('','',#%1);\n"
                                "#%3 = PRODUCT_DEFINITION('design','',#%2,#91);\n"
                                "#%4 = PRODUCT_DEFINITION_SHAPE('','',#%3);\n"
                                "#%5 = SHAPE_REPRESENTATION('',(#%6),#92);\n"
                                "#%6 = AXIS2_PLACEMENT_3D('',#93,$,$);\n"
                                "#%7 = SHAPE_DEFINITION_REPRESENTATION(#%4,#%5);\n";
    // Fills in the ids from a base that is a multiple of ten: makeProduct(10) gives PRODUCT #11,
    // its definition #13, its representation #15 and its placement #16. The usages rely on these
    // last digits.
    auto makeProduct = [&](int base)
    {
        std::string text = product;
        for (int i = 1; i <= 7; ++i)
            text = std::regex_replace(text, std::regex("%" + std::to_string(i)), std::to_string(base + i));
        return text;
    };
    // Names the products by their base divided by ten. usage(30, 1, 2) makes #301 to #305, puts
    // definition #23 under definition #13, and maps placement #26 onto #16.
    auto usage = [](int number, int father, int child)
    {
        const std::string n = std::to_string(number);
        const std::string f = std::to_string(father);
        const std::string c = std::to_string(child);
        return "#" + n + "1 = NEXT_ASSEMBLY_USAGE_OCCURRENCE('u" + n + "','','',#" + f + "3,#" + c +
               "3,$);\n" + "#" + n + "2 = ITEM_DEFINED_TRANSFORMATION('','',#" + c + "6,#" + f + "6);\n" +
               "#" + n + "3 = (REPRESENTATION_RELATIONSHIP('','',#" + c + "5,#" + f +
               "5) REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#" + n +
               "2) SHAPE_REPRESENTATION_RELATIONSHIP());\n" + "#" + n +
               "4 = PRODUCT_DEFINITION_SHAPE('','',#" + n + "1);\n" + "#" + n +
               "5 = CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#" + n + "3,#" + n + "4);\n";
    };
    const std::string common =
        "#90 = PRODUCT_CONTEXT('',#94,'mechanical');\n"
        "#91 = PRODUCT_DEFINITION_CONTEXT('part definition',#94,'design');\n"
        "#92 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) REPRESENTATION_CONTEXT('','3D') );\n"
        "#93 = CARTESIAN_POINT('',(0.,0.,0.));\n"
        "#94 = APPLICATION_CONTEXT('');\n";
    const std::string end = "ENDSEC;\nEND-ISO-10303-21;\n";
    struct Case
    {
        std::string name, text, message;
    };
    // The first text leaves a PRODUCT's argument list unclosed. In "noroot" products 1 and 2
    // contain each other, so neither is free of a parent. In "cyclic" product 5 is placed above
    // that pair, which gives a root from which the loop can be reached. The last has the roots 5
    // and 8, with the loop under 8, so a search that ended after the first root would miss it.
    const std::vector<Case> cases = {
        {"syntax.stp", header + "#1 = PRODUCT('a','a',''\n" + end, "syntax error"},
        {"noroot.stp",
         header + common + makeProduct(10) + makeProduct(20) + usage(30, 1, 2) + usage(40, 2, 1) + end,
         "No root product node found."},
        {"cyclic.stp",
         header + common + makeProduct(10) + makeProduct(20) + makeProduct(50) + usage(60, 5, 1) +
             usage(30, 1, 2) + usage(40, 2, 1) + end,
         "Cyclic assembly structure found."},
        // The first root's tree has no cycle; the second root's has one below it.
        {"cyclic-below-second-root.stp",
         header + common + makeProduct(10) + makeProduct(20) + makeProduct(50) + makeProduct(70) +
             makeProduct(80) + usage(100, 5, 7) + usage(110, 8, 1) + usage(30, 1, 2) + usage(40, 2, 1) + end,
         "Cyclic assembly structure found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = folder.Write(c.name, c.text);
        const RunResult run = Scan(input, folder.File("out.tsl"));
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
        // Shows that the program got as far as starting the scan, so the failure is not one of the
        // arguments or of a missing input.
        EXPECT_THAT(run.output, HasSubstr("@@ INFO    : STEP Scanner/Parser starting"));
    }
}

// Scans the sample to TSL, writes that TSL back to STEP and compares the trees at both ends. The
// counts in between tell which of the two runs lost a usage.
TEST_F(StepImportRoad, AStepAssemblyGoesThroughTslBackToStepWithItsTree)
{
    const std::string input = Sample("as1-oc-214.stp");
    const std::string tsl = folder.File("as1.tsl");
    const RunResult scan = Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + input, "-OutFormat=TSL",
                                "-OutFile=" + tsl, "-RoxLumenGotoSleepMode=No"});
    ASSERT_EQ(scan.exitCode, 0) << scan.output;
    // Every usage is in the TSL file: the assemblies' uses of assemblies as part structure relations, their
    // uses of parts as relations to the parts' files (besides each product's relation to its own file).
    const std::string text = ReadWholeFile(tsl);
    // Of the sample's 13 usages, six are of assemblies: as1 uses l-bracket-assembly twice and
    // rod-assembly once, and l-bracket-assembly uses nut-bolt-assembly three times.
    EXPECT_EQ(Elements(text, "J2pprdst").size(), 6u);
    // Seven usages of parts: plate in as1, l-bracket in its assembly, bolt and nut in
    // nut-bolt-assembly, and a rod and two nuts in rod-assembly. The other four are the
    // assemblies' own files.
    EXPECT_EQ(Elements(text, "J2pbidti").size(), 7u + 4u);

    // The products' files named in the TSL file are made from the product template on the way back.
    const std::string back = folder.File("back.stp");
    const RunResult write = Run({"-RoxLumenScanDisallowed=Only", "-InFile=" + tsl, "-OutFormat=STEP-AP214",
                                 "-OutFile=" + back, "-RoxLumenGotoSleepMode=No", "-RoxLumenVerbosity=Info"});
    ASSERT_EQ(write.exitCode, 0) << write.output;
    EXPECT_THAT(write.output, HasSubstr("Closed output file " + back));
#ifdef MORLEX_STEP_ORACLE
    // The same reader is used on both files, so a difference comes from the two runs and not from
    // the way names or matrices are read.
    ExpectSameComponents(OracleComponents(back), OracleComponents(input));
    const RunResult read = RunProgram(MORLEX_STEP_ORACLE, {"read", back}, folder.Path());
    // The line end belongs to the search text: without it, 10 or 12 free shapes would match too.
    EXPECT_THAT(read.output, HasSubstr("free_shapes 1\n")) << "one assembly, no product beside it";
#else
    GTEST_SKIP() << "Open CASCADE is not installed: the written tree is not compared";
#endif
}
