/*
 * Tests DS/DZ data from end to end, in two ways. One test starts the program on a patch file in a
 * temporary folder and compares the DS/DZ entities before and after the run. The others stay in
 * this process and call the road, import and export services, which SetUp connects to the manager
 * and TearDown disconnects. Two helpers reduce a TSL text to its elements by id and a log to its
 * DS/DZ lines, so that layout and unrelated output do not count.
 */
#include "DsdzManagerFixture.h"
#include "RunProgram.h"
#include "ZynAppDsdzAccess.h"
#include "ZynAppTSLExportServices.h"
#include "ZynAppTSLImportServices.h"
#include "ZynMDDsdzAccess.h"
#include "ZynRoadServices.h"
#include "ZynTSLExportServices.h"
#include "ZynTSLImportServices.h"

#include <gmock/gmock.h>
#include <regex>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
using Element = std::vector<std::pair<std::string, std::string>>;

// The DS/DZ entities and notes of a TSL file by id: each its tag and its attributes in the order written; the
// writer may lay an element over several lines.
std::map<std::string, Element> DsdzElements(const std::string& text)
{
    std::map<std::string, Element> elements;
    // The x-id must directly follow the tag name, or the element is not found. The class [^>] also
    // matches line breaks, which lets an element span several lines, but a bare > inside a value
    // would prevent the match.
    const std::regex element("<(J0dsfetr|J0dzfetr|J2dsfprt|J2dzfprt|J0note) x-id=\"(ID[0-9]+)\"([^>]*)/>");
    const std::regex attribute("([A-Za-z0-9_:-]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator();
         ++it)
    {
        // If an id occurs twice, the second element is appended to the same entry, so a doubled
        // entity shows up as a difference.
        Element& attributes = elements[(*it)[2].str()];
        // Stored like an attribute so that a changed tag fails the comparison. The attribute
        // pattern allows no angle brackets in names, so this key cannot clash with a real one.
        attributes.emplace_back("<tag>", (*it)[1].str());
        const std::string body = (*it)[3].str();
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator();
             ++a)
            attributes.emplace_back((*a)[1].str(), (*a)[2].str());
    }
    return elements;
}

// The lines of a log that speak of DS/DZ data, but for the echo of the DS/DZ options and the master-data
// reader's own lines on reading the product's feature data.
std::vector<std::string> DsdzLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        const bool dsdz = line.find("DSDZ") != std::string::npos || line.find("DS/DZ") != std::string::npos ||
                          line.find("FeatureData") != std::string::npos;
        // An exclusion outweighs a hit: an echoed option such as RoxLumenDSDZMaster contains
        // "DSDZ" too and would otherwise be counted.
        const bool other = line.find("RoxLumenDSDZ") != std::string::npos ||
                           line.find("[ZynMDManager::GetMDProperty]") != std::string::npos ||
                           line.find("Start    reading DSDZ   data from") != std::string::npos;
        if (dsdz && !other)
            lines.push_back(line);
    }
    return lines;
}

// One NX product with a DS feature, a DZ feature, their assignments and the product's feature-data note.
std::string PatchInput()
{
    // ID3 links the master ID1 to the version ID2, and ID5 links that version to the assembly file
    // top.prt in ID4. ID30 and ID31 assign the features ID20 and ID21 to the same version. Five
    // elements match the DS/DZ pattern: ID20, ID21, ID30, ID31 and the note ID9.
    return DsdzManagerTest::TslText({
        "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"TOP\"/>",
        "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"TOP\" Nomenclature=\"Top\" Revision=\"A\"/>",
        "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\" Class1=\"j0PrtMst\" "
        "Class2=\"j0PrtVer\"/>",
        "<J0cdiass x-id=\"ID4\" Class=\"j0CdiAss\" J0masterfileclass=\"j0NXAsm\" "
        "J0originalfilename=\"top.prt\" "
        "Dataitemdesc=\"Assembly\"/>",
        "<J2pbidti x-id=\"ID5\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID4\" Class1=\"j0PrtVer\" "
        "Class2=\"j0CdiAss\"/>",
        DsdzManagerTest::DSFeature("ID20", "11"),
        DsdzManagerTest::DZFeature("ID21", "12"),
        "<J2dsfprt x-id=\"ID30\" Class=\"j2DSFPrt\" Left-r=\"ID20\" Right-r=\"ID2\" J0featurenumber=\"1\" "
        "Class1=\"j0DSFetr\" Class2=\"j0PrtVer\"/>",
        "<J2dzfprt x-id=\"ID31\" Class=\"j2DZFPrt\" Left-r=\"ID21\" Right-r=\"ID2\" J0featurenumber=\"2\" "
        "J0additionaldesc=\"A\" Class1=\"j0DZFetr\" Class2=\"j0PrtVer\"/>",
        // As this program writes a feature-data note: a line break after each tag.
        DsdzManagerTest::Note(
            "ID9", "FeatureData for [TOP]",
            "&lt;AssignedFeatures&gt;&#xA;&lt;Header&gt;&#xA;&lt;OwningPart id=&quot;1&quot;/&gt;&#xA;"
            "&lt;/Header&gt;&#xA;&lt;/AssignedFeatures&gt;&#xA;"),
    });
}

// A stand-in NX product that also carries a DS/DZ text in its feature data.
std::string ProductPart()
{
    // The feature data differ from the note in the patch input, so the comparison after the run
    // would reveal it if this text had replaced the note.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
           "<Attribute name=\"VOZ_MasterData\">Revision:A</Attribute>\n"
           "<Attribute name=\"VOZ_FeatureData\">&lt;AssignedFeatures/&gt;</Attribute>\n"
           "</ZynNXPart>\n";
}
} // namespace

TEST(DsdzRoad, PatchRunPassesTheFeatureAssignmentsThroughUnchanged)
{
    TempFolder folder("dsdzroad_");
    folder.Write("top.prt", ProductPart());
    const std::string input = folder.Write("patch.tsl", PatchInput());
    const auto before = DsdzElements(ReadWholeFile(input));
    // Guards the comparison at the end: if the pattern found nothing, two empty maps would be
    // equal and prove nothing.
    ASSERT_EQ(before.size(), 5u);

    // In a build with AddressSanitizer, detect_leaks=0 keeps leak reports from changing the exit
    // code and the output checked below.
    const RunResult run = RunProgram(MORLEX_EXE,
                                     {"-InFile=" + input, "-RoxLumenPatchTslFile=Yes", "-OutFormat=TSL",
                                      "-RoxLumenMDProcessing=All", "-RoxLumenVerbosity=Trace",
                                      "-LogFile=" + folder.File("run.log"), "-RoxLumenGotoSleepMode=No"},
                                     folder.Path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});

    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Shows that the part was really scanned; without it, a run that skipped the scan would also
    // have no DS/DZ lines.
    EXPECT_THAT(run.output, HasSubstr("Finished scanning all PRTs for master data"));
    EXPECT_EQ(DsdzLines(run.output), std::vector<std::string>{}) << run.output;
    EXPECT_EQ(DsdzLines(ReadWholeFile(folder.File("run.log"))), std::vector<std::string>{});
    // The same path as before the run is read again, so this compares the patched file with its
    // earlier content.
    EXPECT_EQ(DsdzElements(ReadWholeFile(input)), before) << ReadWholeFile(input);
}

// The manager behind the road, the TSL import and the TSL export, registered as the program does it.
class DsdzRoadServicesTest : public DsdzManagerTest
{
protected:
    // The base comes first here and last in TearDown, so the services are connected only while the
    // fixture's manager state is set up.
    void SetUp() override
    {
        DsdzManagerTest::SetUp();
        ZynAppDsdzAccess::RegisterAll();
        ZynAppTSLImportServices::Register();
        ZynAppTSLExportServices::Register();
    }
    // The registrations are global to the process. Left in place, they would still be there for
    // whichever test runs next.
    void TearDown() override
    {
        ZynRoadServices::RegisterDsdz(nullptr);
        ZynMDDsdzAccess::Register(nullptr);
        ZynTSLImportServices::ResetForTests();
        ZynTSLExportServices::ResetForTests();
        DsdzManagerTest::TearDown();
    }
    // Only loads the file and makes the node. Unlike in the patch tests, the manager has not read
    // anything yet, because that step belongs to the services under test.
    AsmNode* ReadInput()
    {
        Read({Version("ID2", "TOP"), DSFeature("ID20", "11"),
              Assignment("J2dsfprt", "ID30", "ID20", "ID2", "1"),
              Note("ID9", "FeatureData for [TOP]", "note text")});
        return Product("TOP", "ID2");
    }
};

TEST_F(DsdzRoadServicesTest, SwitchedOffTheRoadFindsNoDataAndKeepsReadingFromCad)
{
    AsmNode* top = ReadInput();
    // Switched off after the input is loaded, so the empty results come from the switch and not
    // from a file without features.
    Hook::SetActive(false);
    ZynRoadServices& road = ZynRoadServices::Get();
    road.ReadDSDZFromTSLFile();
    EXPECT_FALSE(road.HasDSDZData());
    ZynTSLImportServices::Get().ProcessDSDZTslExport(ZynTSLFile::GetInstance());
    std::ostringstream out;
    ZynTSLExportServices::Get().WriteNodeDSDZ(top, out);
    road.ClearDSDZData();

    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Attr(top), "");
    EXPECT_EQ(ZynDSDZManager::GetInstance().GetPropagationMode(), ZYN_DSDZ_PROPAGATION_FROM_CAD);
    EXPECT_FALSE(Logged("not available in this build"));
}

TEST_F(DsdzRoadServicesTest, SwitchedOnTheRoadReadsEntitiesAndNotesAndTheExportWritesThem)
{
    AsmNode* top = ReadInput();
    ZynRoadServices& road = ZynRoadServices::Get();
    // One call reads the entities and then the notes: the item makes HasDSDZData true, and the
    // note gives the node its text.
    road.ReadDSDZFromTSLFile();
    ASSERT_TRUE(road.HasDSDZData());
    EXPECT_EQ(Attr(top), "note text");
    road.SetDSDZPropagationMode(1);
    EXPECT_EQ(ZynDSDZManager::GetInstance().GetPropagationMode(), ZYN_DSDZ_PROPAGATION_NOT_FROM_CAD);

    // The export ties the item to the node's version and writes the node's note after it.
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_PATCH);
    std::ostringstream out;
    ZynTSLExportServices::Get().WriteNodeDSDZ(top, out);
    const std::string written = out.str();
    EXPECT_THAT(written, HasSubstr("J0featureid=\"11\""));
    EXPECT_THAT(written, HasSubstr("Right-r=\"ID2\""));
    EXPECT_THAT(written, HasSubstr("Notetitle=\"FeatureData for [TOP]\""));
    // find returns the largest possible value when nothing is found, so a missing note would pass
    // this comparison; the HasSubstr checks above cover that.
    EXPECT_LT(written.find("J0featureid"), written.find("Notetitle"));

    road.ClearDSDZData();
    EXPECT_EQ(ZynDSDZManager::GetInstance().HasDSDZData(), 0);
    // Clearing must also detach the items from the nodes, not just empty the manager's own store.
    EXPECT_TRUE(Attached(top).empty());
}

TEST_F(DsdzRoadServicesTest, TslImportGivesNodesWithoutNoteTheTextOfTheirItems)
{
    // The feature is assigned to ID3, the version of SUB, while the note names TOP. So TOP has a
    // note without an item and SUB an item without a note, and only SUB needs a text generated
    // from its item.
    Read({Version("ID2", "TOP"), Version("ID3", "SUB"), DSFeature("ID20", "11"),
          Assignment("J2dsfprt", "ID30", "ID20", "ID3", "1"),
          Note("ID9", "FeatureData for [TOP]", "note text")});
    AsmNode* top = Product("TOP", "ID2");
    AsmNode* sub = Product("SUB", "ID3");
    ZynTSLImportServices::Get().ProcessDSDZTslExport(ZynTSLFile::GetInstance());
    EXPECT_EQ(Attr(top), "note text");
    EXPECT_THAT(Attr(sub), HasSubstr("<DSAssignments><DS j0FeatureNumber=\"1\""));
}

TEST_F(DsdzRoadServicesTest, ExportWritesNoItemOfANodeWithoutVersion)
{
    Read({DSFeature("ID20", "11")});
    AsmNode* loose = Product("LOOSE");
    // The input has no assignment, so the item is put together by hand from the read feature and a
    // new relation. It is made known to the manager first and then attached to the node.
    auto* data = new ZynDSDZData(EntityById("ID20"), OwnEntity("j2DSFPrt", {{"J0featurenumber", "1"}}));
    Hook::AddData(data);
    Hook::AddAttachedData(loose, data);
    // Patch mode is the one in which the export test above gets output, so nothing written here is
    // due to the missing version.
    ZynMDManager::SetTslMode(ZynMDManager::IMPORT_PATCH);

    std::ostringstream out;
    ZynTSLExportServices::Get().WriteNodeDSDZ(loose, out);

    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(Logged("AsmNode >LOOSE< has no version entity attached"));
}
