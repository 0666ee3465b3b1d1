#include "TslImportTestSupport.h"
#include "ZynFileTools.h"
#include "ZynSystemTools.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <gmock/gmock.h>
#include <map>
#include <random>
#include <string_view>

namespace
{
// A TSL file text around the given entity lines.
std::string TslText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<iso_10303_28 representation_category=\"OSEB\" "
           "version=\"TS-1\">\n<iso_10303_28_header>\n</iso_10303_28_header>\n<express_data id=\"DS1\">\n"
           "<osb:uos\n  xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\"\n  c=\"\">\n" +
           body + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

// One part master with its version and the item revision between them; ids from first on.
std::string Part(int first, const std::string& partNumber, const std::string& versionAttributes = "")
{
    const std::string m = std::to_string(first), v = std::to_string(first + 1), r = std::to_string(first + 2);
    return "<J0prtmst x-id=\"ID" + m + "\" Class=\"j0PrtMst\" Partnumber=\"" + partNumber + "\"/>\n" +
           "<J0prtver x-id=\"ID" + v + "\" Class=\"j0PrtVer\" Partnumber=\"" + partNumber +
           "\" Nomenclature=\"N\" Revision=\"A\" Sequence=\"1\" " + versionAttributes + "/>\n" +
           "<Itemrev x-id=\"ID" + r + "\" Class=\"ItemRev\" Left-r=\"ID" + m + "\" Right-r=\"ID" + v +
           "\" Class1=\"j0PrtMst\" Class2=\"j0PrtVer\"/>\n";
}

std::string AssemblyRelation(int id, int fatherVersion, int childMaster)
{
    return "<J2pprdst x-id=\"ID" + std::to_string(id) + "\" Class=\"j2pPrdSt\" Left-r=\"ID" +
           std::to_string(fatherVersion) + "\" Right-r=\"ID" + std::to_string(childMaster) +
           "\" Class1=\"j0PrtVer\" Class2=\"j0PrtMst\"/>\n";
}
} // namespace

// Progress lines are forced: they stand on the console at the quietest verbosity too.
class ZynTSLImportProgressTest : public TslImportTest
{
protected:
    void SetUp() override
    {
        TslImportTest::SetUp();
        SetOption("RoxLumenVerbosity", "Error");
    }
};

TEST_F(ZynTSLImportProgressTest, EveryHundredNodesAndRelationsAtAnyVerbosity)
{
    std::string body;
    for (int part = 0; part < 250; ++part)
        body += Part(1 + part * 3, "P" + std::to_string(part));
    // The root's version is ID2; 249 relations to the other masters.
    for (int part = 1; part < 250; ++part)
        body += AssemblyRelation(10000 + part, 2, 1 + part * 3);
    const std::string path = folder.Write("many.tsl", TslText(body));
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(path); }), "");
    EXPECT_EQ(Main().GetNumNodes(), 250);
    const std::string shown = console.str();
    for (const char* line :
         {"Finished to set up the first  100 nodes", "Finished to set up the first  200 nodes",
          "Finished to set up the first  100 relations", "Finished to set up the first  200 relations",
          "Start    to set up the master structure", "Finished to set up the master structure"})
        EXPECT_NE(shown.find(line), std::string::npos) << line;
    for (const char* line : {"first  300 nodes", " 250 nodes", "first  300 relations"})
        EXPECT_EQ(shown.find(line), std::string::npos) << line;
}

class ZynTSLImportSetupTest : public TslImportTest
{
protected:
    // The structure set up from the entity lines, without the preparation that follows a read.
    std::string Read(const std::string& body) { return SetUpPath(folder.Write("in.tsl", TslText(body))); }
};

TEST_F(ZynTSLImportSetupTest, PlacementCellsAreReadWholeOrWarnedAbout)
{
    const std::string path = Copy("placement-cells.tsl");
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(path); }), "");
    AsmLink* link = Node("ID2")->GetChildLink(0);
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    link->GetTransformation(rotation, translation, scale);
    // Empty cells keep the identity; a cut or comma number is no number; blanks around one are.
    EXPECT_DOUBLE_EQ(rotation[0][0], 1);
    EXPECT_DOUBLE_EQ(rotation[0][1], 0);
    EXPECT_DOUBLE_EQ(translation[0], 0);
    EXPECT_DOUBLE_EQ(translation[1], 0);
    EXPECT_DOUBLE_EQ(translation[2], 7.25);
    EXPECT_DOUBLE_EQ(scale, 2);
    for (const char* cell : {"Tmatrix41", "Tmatrix42"})
        EXPECT_EQ(CountInFile(std::string("Placement cell >") + cell +
                              "< of relation entity >ID7< is not a number"),
                  1)
            << cell;
    EXPECT_EQ(CountInFile("Placement cell >Tmatrix43<"), 0);
    EXPECT_TRUE(Logged("Bad trafo scale >"));
}

// Plain decimals take a short way to their value: every cell must still be the double the full parse gives,
// to the last bit, the sign of a zero too.
TEST_F(ZynTSLImportSetupTest, PlacementCellsTakeTheValueOfTheFullParse)
{
    const char* const texts[13] = {"0.1000000000000000",
                                   "-0",
                                   "123456789012345",
                                   "1234567890123456",
                                   "0.000000000000001",
                                   "2.5e3",
                                   "1.0000000000000000",
                                   "007",
                                   "-750.2500000000000000",
                                   "9.999999999999999",
                                   "0.3",
                                   "-0.0000000000000000",
                                   "+2.675"};
    std::string cells;
    for (int i = 0; i < 13; ++i)
        cells += " Tmatrix" + (i < 12 ? std::to_string((i / 3 + 1) * 10 + i % 3 + 1) : "44") + "=\"" +
                 texts[i] + "\"";
    std::string relation = AssemblyRelation(20, 2, 4);
    relation.insert(relation.size() - 3, cells);
    ASSERT_EQ(Read(Part(1, "ROOT") + Part(4, "SUB") + relation), "");
    double rotation[3][3];
    double translation[3];
    double scale = 0;
    Node("ID2")->GetChildLink(0)->GetTransformation(rotation, translation, scale);
    const double read[13] = {rotation[0][0], rotation[0][1], rotation[0][2], rotation[1][0], rotation[1][1],
                             rotation[1][2], rotation[2][0], rotation[2][1], rotation[2][2], translation[0],
                             translation[1], translation[2], scale};
    for (int i = 0; i < 13; ++i)
    {
        const std::string_view text = texts[i][0] == '+' ? texts[i] + 1 : texts[i];
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        EXPECT_EQ(std::memcmp(&read[i], &expected, sizeof expected), 0) << texts[i] << " read as " << read[i];
    }
}

// Cells in the exporter's form and near it (signs, one to seven whole digits, leading zeros, fractions of 14
// to 18 digits ending in zeros or not, nines, a byte that is no digit, blanks around) on random relations:
// every cell is the double the full parse gives, to the last bit, or the cell's default where that parse
// takes no number.
TEST_F(ZynTSLImportSetupTest, RandomCellsTakeTheValueOfTheFullParse)
{
    std::mt19937 random(3301);
    const auto pick = [&random](unsigned count) { return static_cast<unsigned>(random() % count); };
    const auto digits = [&](unsigned count, unsigned zerosFrom)
    {
        std::string text;
        for (unsigned i = 0; i < count; ++i)
            text += i >= zerosFrom || pick(3) == 0 ? '0'
                    : pick(5) == 0                 ? '9'
                                                   : static_cast<char>('0' + pick(10));
        return text;
    };
    // Edge cases first, then random cells.
    std::vector<std::string> edges = {
        "0.0000000000000005",      "-0.0000000000000000",     "0.0000000000000000",
        "999999.0000000000000000", "999999.9999999990000000", "1234567.0000000000000000",
        "0.9999999999999999",      "0.1234567890123456",      "9.0071992547409920",
        "000001.5000000000000000", "1.000000000000000x",      "1.00000000000000000",
        "1.000000000000000",       "-.0000000000000000",      ".0000000000000000",
        "-1.0000000000000000",     "12345.6789012345000000",  "0.0000000000000010",
        "5.0000000000000001",      "-0.5000000000000000",     "1.5e00000000000000",
        "1:0000000000000000",      "1.00000000/0000000",      "+1.0000000000000000",
        "1.0000000000000000 ",     " -2.2500000000000000"};
    const auto cell = [&]
    {
        if (!edges.empty())
        {
            std::string text = edges.back();
            edges.pop_back();
            return text;
        }
        const char* signs[] = {"", "", "", "-", "+"};
        const unsigned places = pick(2) ? 16 : 14 + pick(5);
        std::string text = signs[pick(5)] + digits(pick(8), pick(8)) + "." + digits(places, pick(18));
        if (pick(12) == 0)
            text[pick(static_cast<unsigned>(text.size()))] = ":/a,-."[pick(6)];
        if (pick(15) == 0)
            text = " " + text + (pick(2) ? " " : "");
        return text;
    };
    const auto fullParse = [](const std::string& text, double fallback)
    {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos)
            return fallback;
        const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
        const char* end = text.data() + text.find_last_not_of(' ') + 1;
        double value = 0;
        const auto result = std::from_chars(begin, end, value);
        return begin < end && result.ec == std::errc() && result.ptr == end && std::isfinite(value)
                   ? value
                   : fallback;
    };
    constexpr int kChildren = 80;
    std::string body = Part(1, "ROOT");
    std::map<std::string, std::vector<std::string>> cellsById;
    for (int child = 0; child < kChildren; ++child)
    {
        body += Part(10 + 3 * child, "C" + std::to_string(child));
        const std::string id = std::to_string(1000 + child);
        std::string relation = AssemblyRelation(1000 + child, 2, 10 + 3 * child);
        std::string cells;
        for (int i = 0; i < 13; ++i)
        {
            cellsById[id].push_back(cell());
            cells += " Tmatrix" + (i < 12 ? std::to_string((i / 3 + 1) * 10 + i % 3 + 1) : "44") + "=\"" +
                     cellsById[id].back() + "\"";
        }
        relation.insert(relation.size() - 3, cells);
        body += relation;
    }
    ASSERT_EQ(Read(body), "");
    AsmNode* root = Node("ID2");
    ASSERT_EQ(root->GetNumChildLinks(), kChildren);
    for (int n = 0; n < kChildren; ++n)
    {
        AsmLink* link = root->GetChildLink(n);
        const std::vector<std::string>& texts = cellsById.at(link->GetTslEntity()->GetId());
        double rotation[3][3];
        double translation[3];
        double scale = 0;
        link->GetTransformation(rotation, translation, scale);
        const double read[13] = {rotation[0][0], rotation[0][1], rotation[0][2], rotation[1][0],
                                 rotation[1][1], rotation[1][2], rotation[2][0], rotation[2][1],
                                 rotation[2][2], translation[0], translation[1], translation[2],
                                 scale};
        for (int i = 0; i < 13; ++i)
        {
            const double expected = fullParse(texts[i], i == 0 || i == 4 || i == 8 || i == 12 ? 1 : 0);
            EXPECT_EQ(std::memcmp(&read[i], &expected, sizeof expected), 0)
                << texts[i] << " read as " << read[i] << ", full parse " << expected;
        }
    }
}

TEST_F(ZynTSLImportSetupTest, ExportCollectionsSwitchTheProcess)
{
    const std::string path = Copy("export-collection.tsl");
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(path); }), "");
    EXPECT_TRUE(Logged("TSL file object ID90 indicates a catalog data export process"));
    EXPECT_EQ(ZynOptionList::Text("RoxLumenSubAssHandling"), "PerRoot");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenMDProcessing"), "None");
    // The second collection's description has a trailing blank: no single-file drop; its copy mode acts last.
    EXPECT_FALSE(Logged("indicates a non-assembly export process"));
    EXPECT_TRUE(Logged("TSL file object ID91 indicates a copy collection import repair process"));
    EXPECT_EQ(gRoxLumen.GetTslProcessKind(), 3);
}

TEST_F(ZynTSLImportSetupTest, DiaPositionNumberNamesListedTypesOnly)
{
    ASSERT_EQ(Read(Part(1, "4711", "J0diaposposvnumber=\"DIA-1\"")), "");
    EXPECT_EQ(Node("ID2")->GetProductIdentifier(), "4711");
    EXPECT_EQ(Node("ID2")->GetProductDefinition(), "DIA-1");

    // A type the registry does not know: the rule looks only at the type's name.
    ZynTSLTypeUtils::SetRegistrationChecks(0);
    ZynTSLEntity version("J0sdposv", TSL_ENTITY_SOURCE_INFILE);
    struct Case
    {
        const char* dia;
        const char* option;
        const char* result;
    };
    for (const Case& c :
         {Case{"D", "(J0sdposv)(J0sdpos)", "D"}, Case{"", "(J0sdposv)(J0sdpos)", "P"},
          Case{"P", "(J0sdposv)(J0sdpos)", "P"}, Case{"D", "(J0prtver)", "P"}, Case{"D", "J0sdposvX", "D"}})
    {
        SetOption("RoxLumenUseTslDia2PartNumFor", c.option);
        EXPECT_EQ(ZynTSLImport::GetDiaPartNumber("P", c.dia, &version), c.result) << c.dia << " " << c.option;
    }
}

TEST_F(ZynTSLImportSetupTest, FileNamesFromWindowsSplitOnBothDelimiters)
{
    ASSERT_EQ(Read(Part(1, "R") +
                   "<J0nxasm x-id=\"ID8\" Class=\"j0NXAsm\" Relativepath=\"a\\b/c.prt\" "
                   "Dataitemdesc=\"D\" Sequence=\"4\"/>\n"
                   "<J2pbidti x-id=\"ID9\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID8\"/>\n"
                   "<J0jtasm x-id=\"ID10\" Class=\"j0JTAsm\" Relativepath=\"v.jt\" Dataitemdesc=\"V\"/>\n"
                   "<J2pbidti x-id=\"ID11\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID10\"/>\n"
                   "<J0catprt x-id=\"ID12\" Class=\"j0CatPrt\" Relativepath=\"w.CATPart\" "
                   "Dataitemdesc=\"W\" J0largecomment=\"PARKED INCOMING FILE.\" "
                   "ZYN_NXPART_TURNS_TRANSIENT=\"1\"/>\n"
                   "<J2pbidti x-id=\"ID13\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID12\"/>\n"),
              "");
    const std::string dir = folder.Path() + "/";
    EXPECT_EQ(Node("ID8")->GetClassId(), AsmNode::ASMNODE_NXPROD);
    EXPECT_EQ(Node("ID8")->GetFilename(), dir + "a/b/c.prt");
    EXPECT_EQ(Node("ID8")->GetProductIdentifier(), "a/b/c");
    EXPECT_EQ(Node("ID10")->GetClassId(), AsmNode::ASMNODE_LEAF_NX_JT);
    EXPECT_EQ(Node("ID10")->GetFilename(), dir + "v.jt");
    AsmNode* catia = Node("ID12");
    EXPECT_EQ(catia->GetClassId(), 1000);
    EXPECT_EQ(catia->GetFilename(), dir + "w");
    EXPECT_EQ(catia->GetExternalName(), "w.CATPart");
    EXPECT_TRUE(catia->HasMarker("ASM-NODE-IS-PARKED-PRODUCT"));
    EXPECT_TRUE(catia->HasMarker("ZYN_NXPART_TURNS_TRANSIENT"));
}

TEST_F(ZynTSLImportSetupTest, MissingObidWarnsOnlyWhenATslFileIsWrittenBack)
{
    const std::string body =
        Part(1, "R") + "<J0nxprt x-id=\"ID8\" Class=\"j0NXPrt\" Relativepath=\"p.prt\" Dataitemdesc=\"D\"/>\n"
                       "<J2pbidti x-id=\"ID9\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID8\"/>\n";
    ASSERT_EQ(Read(body), "");
    EXPECT_FALSE(Logged("Attribute >Obid< from tsl entity ID8"));
    ResetModel();
    SetOption("RoxLumenWriteTslFile", folder.Path() + "/out.tsl");
    ASSERT_EQ(Read(body), "");
    EXPECT_TRUE(Logged("Attribute >Obid< from tsl entity ID8 (p.prt) is not set"));
}

TEST_F(ZynTSLImportSetupTest, FilledStructureIsLeftAsItIs)
{
    AsmNode* existing = new AsmNode("keep.prt", "");
    Main().AddNode(existing);
    const std::string path = folder.Write("in.tsl", TslText(Part(1, "R")));
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(path); }), "");
    EXPECT_EQ(Main().GetNumNodes(), 1);
    EXPECT_FALSE(Logged("Start    scanning  the master structure"));
    EXPECT_THAT(AbortText([] { ZynTSLImport::CreateAsmStruct("x.tsl", {}); }),
                ::testing::EndsWith("ZynTSLImport::CreateAsm: Asm is not empty"));
}

namespace
{
struct OwnFileCase
{
    const char* name;
    std::string body;
    int nodes;
    bool versionTakesFile;
};

class ZynTSLImportOwnFileTest : public ZynTSLImportSetupTest,
                                public ::testing::WithParamInterface<OwnFileCase>
{
};

const std::string kOwnFolder =
    "<J0prodoc x-id=\"ID20\" Class=\"j0ProDoc\"/>\n"
    "<J2pprodc x-id=\"ID21\" Class=\"j2PProDc\" Left-r=\"ID2\" Right-r=\"ID20\" Class1=\"j0PrtVer\" "
    "Class2=\"j0ProDoc\"/>\n";
} // namespace

// A version's NX assembly file named after its part number is the version node's own file, wherever it stands
// in the file and whether it hangs at the version or at its folder; any other file keeps a node of its own.
TEST_P(ZynTSLImportOwnFileTest, VersionNodeTakesItsOwnAssemblyFile)
{
    const OwnFileCase& c = GetParam();
    std::string body = c.body;
    const std::string part = Part(1, "ROOT");
    const size_t at = body.find("@PART@");
    body.replace(at, 6, part);
    ASSERT_EQ(Read(body), "");
    EXPECT_EQ(Main().GetNumNodes(), c.nodes);
    AsmNode* version = Node("ID2");
    ASSERT_NE(version, nullptr);
    ZynTSLEntity* file = version->GetTslFileEntity();
    if (c.versionTakesFile)
    {
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetPrefixedId(), "ID10");
        EXPECT_EQ(Node("ID10"), nullptr);
    }
    else
    {
        EXPECT_EQ(file, nullptr);
        EXPECT_NE(Node("ID10"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ZynTSLImportOwnFileTest,
    ::testing::Values(
        OwnFileCase{
            "AtTheVersion",
            "@PART@<J0nxasm x-id=\"ID10\" Class=\"j0NXAsm\" Relativepath=\"ROOT.prt\"/>\n"
            "<J2pbidti x-id=\"ID11\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID10\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXAsm\"/>\n",
            1, true},
        OwnFileCase{
            "AtTheFolderBeforeTheVersion",
            "<J0nxasm x-id=\"ID10\" Class=\"j0NXAsm\" Relativepath=\"ROOT.prt\"/>\n"
            "<J2attach x-id=\"ID11\" Class=\"j2Attach\" Left-r=\"ID20\" Right-r=\"ID10\" Class1=\"j0ProDoc\" "
            "Class2=\"j0NXAsm\"/>\n@PART@" +
                kOwnFolder,
            1, true},
        OwnFileCase{
            "AnotherName",
            "@PART@<J0nxasm x-id=\"ID10\" Class=\"j0NXAsm\" Relativepath=\"OTHER.prt\" Dataitemdesc=\"D\"/>\n"
            "<J2pbidti x-id=\"ID11\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID10\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXAsm\"/>\n",
            2, false},
        OwnFileCase{
            "APartFileOfTheSameName",
            "@PART@<J0nxprt x-id=\"ID10\" Class=\"j0NXPrt\" Relativepath=\"ROOT.prt\" Dataitemdesc=\"D\"/>\n"
            "<J2pbidti x-id=\"ID11\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID10\" Class1=\"j0PrtVer\" "
            "Class2=\"j0NXPrt\"/>\n",
            2, false}),
    [](const ::testing::TestParamInfo<OwnFileCase>& info) { return std::string(info.param.name); });

// A file node's path is the normal form of its folder and name joined; a plain name takes the kept normal
// form of its folder. Both give the normal form of the whole path for every folder, under either setting of
// the switch that hands paths back as given, asked in turn and again after another folder.
TEST_F(ZynTSLImportSetupTest, PathsInAFolderAreTheNormalFormOfTheWholePath)
{
    const std::vector<std::string> folders = {
        "",     ".",     "./",     "./a/../b/",        "a/../",  "/",   "/a/b/", "/a/./b/.",
        "/../", "../..", "a/b/..", "\\\\srv\\share\\", "a\\b\\", "dir", "a//b//"};
    const std::vector<std::string> names = {"p1", ".hidden", "a..b", "x", "..", ".", "a/b", "a\\b", "", ".."};
    for (const char* switches : {"", "OmitGetUniquePath"})
    {
        SetTestSwitches(switches);
        for (int round = 0; round < 2; ++round)
            for (const std::string& folder : folders)
                for (const std::string& name : names)
                    EXPECT_EQ(ZynTSLImport::UniquePathIn(folder, name),
                              ZynSystemTools::GetUniquePath(folder + name, 0))
                        << "folder >" << folder << "< name >" << name << "< switches >" << switches << "<";
    }
    // The same folder asked again after the switch changed.
    SetTestSwitches("");
    EXPECT_EQ(ZynTSLImport::UniquePathIn("a/./b/", "p"), "a/b/p");
    SetTestSwitches("OmitGetUniquePath");
    EXPECT_EQ(ZynTSLImport::UniquePathIn("a/./b/", "p"), "a/./b/p");
    SetTestSwitches("");
    EXPECT_EQ(ZynTSLImport::UniquePathIn("a/./b/", "p"), "a/b/p");
}

// A file name's suffix and the name without it, read in place, are what the file tools give: no suffix,
// several dots, a leading dot, a dot before a delimiter of either kind, suffixes in other letter case, empty,
// escaped and non-ASCII names.
TEST_F(ZynTSLImportSetupTest, SuffixesReadInPlaceAreThoseOfTheFileTools)
{
    const std::vector<std::string> names = {"",
                                            "p1.prt",
                                            "p1.PRT",
                                            "p1.Prt",
                                            "a.b.c.jt",
                                            "noSuffix",
                                            ".",
                                            "..",
                                            ".prt",
                                            "..prt",
                                            "x.",
                                            "a.b/c",
                                            "a.b\\c",
                                            "a/b.zip",
                                            "a\\b.ZIP",
                                            "dir.d/",
                                            "x.VXRArchive",
                                            "a&amp;b.prt",
                                            "Gr\xc3\xbc\xc3\x9f"
                                            "e.prt",
                                            "\xe9t\xe9.pr\xe9"};
    for (const std::string& name : names)
    {
        std::string base = name;
        ZynFileTools::RemoveSuffix(base);
        EXPECT_EQ(ZynTSLImport::SuffixOf(name), ZynFileTools::GetSuffix(name)) << "name >" << name << "<";
        EXPECT_EQ(ZynTSLImport::WithoutSuffix(name), base) << "name >" << name << "<";
    }
}

// Whether a file name stays inside the TSL file's folder is what the safe join answers for it, for plain
// names and for names with delimiters of both kinds, climbs, drive letters, NULs, escapes and non-ASCII
// bytes.
TEST_F(ZynTSLImportSetupTest, FileNamesStayInTheFolderAsTheSafeJoinTells)
{
    const std::vector<std::string> names = {"",
                                            "p1.prt",
                                            ".",
                                            "..",
                                            "...",
                                            ".hidden",
                                            "a..b.prt",
                                            "a/b.prt",
                                            "a\\b.prt",
                                            "/abs.prt",
                                            "\\abs.prt",
                                            "a/../b.prt",
                                            "a\\..\\..\\b.prt",
                                            "../b.prt",
                                            "..\\b.prt",
                                            "C:x.prt",
                                            "C:\\x.prt",
                                            "x:",
                                            "1:x.prt",
                                            "a:b.prt",
                                            std::string("a\0b.prt", 7),
                                            std::string("\0", 1),
                                            "a&amp;b.prt",
                                            "&lt;x&gt;.prt",
                                            "Gr\xc3\xbc\xc3\x9f"
                                            "e.prt",
                                            "\xe9t\xe9.prt",
                                            "a//b.prt",
                                            "a/./b.prt",
                                            "x/"};
    for (const std::string& name : names)
    {
        std::string joined;
        EXPECT_EQ(ZynTSLImport::NameStaysInFolder(name), ZynFileTools::SafeJoin("", name, joined))
            << "name >" << name << "<";
    }
}

namespace
{
// A random file of parts, their folders and files, with the relations between them: ends that lead nowhere,
// ids given twice, files without a father and ids that are no number among them.
std::string RandomStructure(std::mt19937& random)
{
    const auto pick = [&random](int count)
    { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const auto id = [](int number) { return "ID" + std::to_string(number); };
    const int parts = 2 + pick(5);
    std::string body;
    for (int part = 0; part < parts; ++part)
        body += Part(100 * part + 1, "P" + std::to_string(part)) + "<J0prodoc x-id=\"ID" +
                std::to_string(100 * part + 4) + "\" Class=\"j0ProDoc\"/>\n" + "<J2pprodc x-id=\"ID" +
                std::to_string(100 * part + 5) + "\" Class=\"j2PProDc\" Left-r=\"ID" +
                std::to_string(100 * part + 2) + "\" Right-r=\"ID" + std::to_string(100 * part + 4) +
                "\" Class1=\"j0PrtVer\" Class2=\"j0ProDoc\"/>\n";
    // Files: mostly new numbers, now and then one given twice or one that is no number.
    std::vector<std::string> files;
    for (int file = 0; file < 4 + pick(8); ++file)
    {
        std::string fileId = id(5000 + file);
        if (pick(6) == 0 && !files.empty())
            fileId = files[pick(static_cast<int>(files.size()))];
        else if (pick(8) == 0)
            fileId = "IDX" + std::to_string(file);
        files.push_back(fileId);
        body += "<J0nxprt x-id=\"" + fileId + "\" Class=\"j0NXPrt\" Relativepath=\"F" + std::to_string(file) +
                ".prt\" Dataitemdesc=\"D\"/>\n";
    }
    int relation = 9000;
    for (int link = 0; link < 6 + pick(10); ++link)
    {
        const int part = pick(parts);
        // Now and then a file that is not in the file.
        const std::string file = pick(7) == 0 ? id(7000 + link) : files[pick(static_cast<int>(files.size()))];
        switch (pick(3))
        {
        case 0:
            body += "<J2pbidti x-id=\"" + id(relation++) + "\" Class=\"j2PbiDti\" Left-r=\"" +
                    (pick(8) == 0 ? id(8000 + link) : id(100 * part + 2)) + "\" Right-r=\"" + file +
                    "\" Class1=\"j0PrtVer\" Class2=\"j0NXPrt\"/>\n";
            break;
        case 1:
            body += "<J2attach x-id=\"" + id(relation++) + "\" Class=\"j2Attach\" Left-r=\"" +
                    id(100 * part + 4) + "\" Right-r=\"" + file +
                    "\" Class1=\"j0ProDoc\" Class2=\"j0NXPrt\" Tmatrix41=\"" + std::to_string(link) +
                    "\"/>\n";
            break;
        default:
            // Another part: a part is never its own child.
            body += AssemblyRelation(relation++, 100 * part + 2,
                                     100 * ((part + 1 + pick(parts - 1)) % parts) + 1);
        }
    }
    return body;
}
} // namespace

namespace
{
// Each relation links the nodes the structure's own look-up by id gives for its ends, or nothing when an end
// has no node; in every father the links keep the order of their relations in the file.
void ExpectLinksAsTheStructureFindsTheirEnds()
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    const std::vector<ZynTSLEntity*>& entities = ZynTSLFile::GetInstance()->GetEntities();
    std::map<ZynTSLEntity*, std::pair<AsmNode*, AsmNode*>> linked;
    std::map<AsmNode*, std::vector<ZynTSLEntity*>> childOrder;
    for (AsmNode* node : main.GetNodes())
        for (AsmLink* link : node->ChildLinks())
        {
            EXPECT_TRUE(
                linked.emplace(link->GetTslEntity(), std::pair(link->GetFather(), link->GetChild())).second);
            childOrder[node].push_back(link->GetTslEntity());
        }
    std::map<AsmNode*, std::vector<ZynTSLEntity*>> expectedOrder;
    for (ZynTSLEntity* entity : entities)
    {
        if (!entity->IsRelEntity() || !(entity->IsVersionToFileRelEntity() ||
                                        entity->IsFolderToFileRelEntity() || entity->IsAssyRelEntity()))
            continue;
        AsmNode* father = nullptr;
        AsmNode* child = nullptr;
        ZynTSLImport::GetRelationNodes(entity, entities, father, child);
        const auto found = linked.find(entity);
        if (!father || !child)
        {
            EXPECT_EQ(found, linked.end()) << entity->GetPrefixedId();
            continue;
        }
        ASSERT_NE(found, linked.end()) << entity->GetPrefixedId();
        EXPECT_EQ(found->second.first, father) << entity->GetPrefixedId();
        EXPECT_EQ(found->second.second, child) << entity->GetPrefixedId();
        expectedOrder[father].push_back(entity);
    }
    EXPECT_EQ(childOrder, expectedOrder);
}
} // namespace

// The links find their ends among the nodes the read made: each relation links the nodes the structure's own
// look-up by id gives for its ends, or nothing when an end has no node; in every father the links keep the
// order of their relations in the file.
TEST_F(ZynTSLImportSetupTest, LinksJoinTheNodesTheStructureFindsByTheEndsIds)
{
    std::mt19937 random(1633);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        ResetModel();
        const std::string body = RandomStructure(random);
        ASSERT_EQ(Read(body), "") << body;
        ExpectLinksAsTheStructureFindsTheirEnds();
    }
}

// Relations of one folder follow each other, of another folder in between, of a folder without a version
// (each says so), and with the folder's id written otherwise: each links the version of its own folder.
TEST_F(ZynTSLImportSetupTest, FolderRelationsLinkTheVersionOfTheirOwnFolder)
{
    const auto folder = [](int id, int version)
    {
        return "<J0prodoc x-id=\"ID" + std::to_string(id) + "\" Class=\"j0ProDoc\"/>\n" +
               (version
                    ? "<J2pprodc x-id=\"ID" + std::to_string(id + 1) + "\" Class=\"j2PProDc\" Left-r=\"ID" +
                          std::to_string(version) + "\" Right-r=\"ID" + std::to_string(id) +
                          "\" Class1=\"j0PrtVer\" Class2=\"j0ProDoc\"/>\n"
                    : std::string());
    };
    const auto file = [](int id, const char* type, const char* className)
    {
        return "<" + std::string(type) + " x-id=\"ID" + std::to_string(id) + "\" Class=\"" + className +
               "\" Relativepath=\"F" + std::to_string(id) + ".prt\" Dataitemdesc=\"D\"/>\n";
    };
    const auto attach = [](int id, const std::string& folderId, int fileId, const char* className)
    {
        return "<J2attach x-id=\"ID" + std::to_string(id) + "\" Class=\"j2Attach\" Left-r=\"" + folderId +
               "\" Right-r=\"ID" + std::to_string(fileId) + "\" Class1=\"j0ProDoc\" Class2=\"" + className +
               "\"/>\n";
    };
    std::string body = Part(1, "A") + Part(11, "B") + folder(20, 2) + folder(30, 12) + folder(40, 0);
    for (int f = 0; f < 6; ++f)
        body += file(100 + f, "J0nxprt", "j0NXPrt");
    body += file(110, "J0note", "j0Note") + file(111, "J0note", "j0Note");
    body += attach(200, "ID20", 100, "j0NXPrt") + attach(201, "ID20", 101, "j0NXPrt") +
            attach(202, "ID30", 102, "j0NXPrt") + attach(203, "ID20", 103, "j0NXPrt") +
            attach(204, "ID40", 110, "j0Note") + attach(205, "ID40", 111, "j0Note") +
            attach(206, "id20", 104, "j0NXPrt") + attach(207, "ID30", 105, "j0NXPrt");
    ASSERT_EQ(Read(body), "");
    // Each relation of the folder without a version says so, in its turn.
    const std::string said = "no (unique) father version entity for folder(?) entity ID40, relation = >ID";
    const std::string log = Log();
    EXPECT_NE(log.find(said + "204<"), std::string::npos);
    EXPECT_LT(log.find(said + "204<"), log.find(said + "205<"));
    ExpectLinksAsTheStructureFindsTheirEnds();
    const std::vector<std::pair<const char*, const char*>> linked = {{"ID100", "ID2"},  {"ID101", "ID2"},
                                                                     {"ID102", "ID12"}, {"ID103", "ID2"},
                                                                     {"ID104", "ID2"},  {"ID105", "ID12"}};
    for (const auto& [child, father] : linked)
    {
        AsmNode* node = Node(child);
        ASSERT_NE(node, nullptr) << child;
        ASSERT_EQ(node->GetNumFatherLinks(), 1) << child;
        EXPECT_EQ((*node->FatherLinks().begin())->GetFather(), Node(father)) << child;
    }
}
