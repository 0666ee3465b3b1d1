/*
 * Checks the repairs the TSL import makes to file names while it reads: target names taken from
 * other attributes, a missing suffix added on disk, and the option for an extended output file.
 * Each test writes a small TSL file with one file entity, ID8, below the root version and varies
 * only that entity's attributes. The mode comes from a ModeAccess registered with ZynMDAccess
 * before the read. Results are then looked up in the node ID8, the log, the disk and gRoxLumen.
 */
#include "TslImportTestSupport.h"
#include <filesystem>
#include <gmock/gmock.h>

namespace fs = std::filesystem;

namespace
{
// The master-data manager's TSL mode as a run of that mode sets it.
class ModeAccess : public ZynMDAccess
{
public:
    // The mode is fixed for the object's life. The folder mode setters do nothing and their
    // getters return 1, so a read cannot change what a later read sees.
    explicit ModeAccess(int mode) : mMode(mode) {}
    int GetTslMode() override { return mMode; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 1; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 1; }

private:
    int mMode;
};

// Under the first mode archives are named by their root part number, under the second the original
// file name becomes the target name.
constexpr int kExportRepair = 1;
constexpr int kImportRepair = 4;

std::string Root()
{
    // ID3 joins master ID1 to version ID2 through Left-r and Right-r. Both parts carry the number
    // R, and WithFile hangs its file entity on ID2, so these ids must stay in step.
    return "<J0prtmst x-id=\"ID1\" Class=\"j0PrtMst\" Partnumber=\"R\"/>\n"
           "<J0prtver x-id=\"ID2\" Class=\"j0PrtVer\" Partnumber=\"R\" Nomenclature=\"N\" Revision=\"A\" "
           "Sequence=\"1\"/>\n"
           "<Itemrev x-id=\"ID3\" Class=\"ItemRev\" Left-r=\"ID1\" Right-r=\"ID2\"/>\n";
}

// One file entity below the root's version.
std::string WithFile(const std::string& attributes)
{
    // The attributes go into the element unescaped, so callers pass finished XML with its own
    // Class. The tag stays J0catprd even when Class names another kind, and ID9 ties the file to
    // version ID2.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<iso_10303_28>\n<express_data id=\"DS1\">\n<osb:uos\n"
           "  c=\"\">\n" +
           Root() + "<J0catprd x-id=\"ID8\" " + attributes + " Dataitemdesc=\"D\"/>\n" +
           "<J2pbidti x-id=\"ID9\" Class=\"j2PbiDti\" Left-r=\"ID2\" Right-r=\"ID8\"/>\n"
           "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}
} // namespace

class ZynTSLImportRepairTest : public TslImportTest
{
protected:
    void TearDown() override
    {
        // The registered ModeAccess was a local of the test body and no longer exists, so the
        // pointer is cleared before the base class tidies up.
        ZynMDAccess::Register(nullptr);
        TslImportTest::TearDown();
    }
    std::string Read(const std::string& attributes)
    {
        // Every call overwrites the same in.tsl, so a test can read several variants one after
        // another.
        return SetUpPath(folder.Write("in.tsl", WithFile(attributes)));
    }
};

TEST_F(ZynTSLImportRepairTest, ImportRepairTakesTheOriginalNameAsTarget)
{
    ModeAccess mode(kImportRepair);
    ZynMDAccess::Register(&mode);
    ASSERT_EQ(Read("Class=\"j0CatPrd\" Relativepath=\"a.CATProduct\" J0originalfilename=\"b.CATProduct\""),
              "");
    EXPECT_EQ(Node("ID8")->GetExternalName(), "a.CATProduct");
    EXPECT_EQ(Node("ID8")->GetExternalNameNew(), "b.CATProduct");

    ResetModel();
    ZynMDAccess::Register(&mode);
    // The suffixes .CATProduct and .CATPart disagree. That costs only the node: the run goes on,
    // returns no abort text and leaves a warning.
    ASSERT_EQ(Read("Class=\"j0CatPrd\" Relativepath=\"a.CATProduct\" J0originalfilename=\"b.CATPart\""), "");
    EXPECT_EQ(Node("ID8"), nullptr);
    EXPECT_TRUE(Logged("TSL entity >ID8< shows incompatible file names >a.CATProduct< and >b.CATPart<,"));

    // The target name is a path as well: it may not leave the folder.
    ResetModel();
    // Registered again after the reset, so this read has the import repair mode whatever the reset
    // leaves behind.
    ZynMDAccess::Register(&mode);
    EXPECT_THAT(
        Read("Class=\"j0CatPrd\" Relativepath=\"a.CATProduct\" J0originalfilename=\"../b.CATProduct\""),
        ::testing::EndsWith("TSL entity >ID8< names the file >../b.CATProduct< outside the folder of the "
                            "TSL file"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
}

TEST_F(ZynTSLImportRepairTest, ExportRepairNamesArchivesByTheirRootPartNumber)
{
    ModeAccess mode(kExportRepair);
    ZynMDAccess::Register(&mode);
    ASSERT_EQ(Read("Class=\"j0CatArc\" Relativepath=\"x.VXRArchive\" X0archiverootpartnumber=\"4711\""), "");
    // The stem comes from X0archiverootpartnumber and the suffix .VXRArchive gives way to .zip.
    // Without that attribute there is no name to build, and the second read ends the run.
    EXPECT_EQ(Node("ID8")->GetExternalNameNew(), "4711.zip");

    ResetModel();
    ZynMDAccess::Register(&mode);
    EXPECT_THAT(
        Read("Class=\"j0CatArc\" Relativepath=\"x.VXRArchive\""),
        ::testing::EndsWith("TSL entity >ID8< has a missing or empty attribute >X0archiverootpartnumber<"));
}

TEST_F(ZynTSLImportRepairTest, DrawingInformationFileWithoutSuffixIsRepaired)
{
    const std::string work = folder.Path() + "/work";
    fs::create_directories(work);
    // The file lies in work while in.tsl lies one level above, so the repair has to look in the
    // working folder, not beside the TSL file.
    gRoxLumen.SetWorkingDir(work);
    folder.Write("work/tbsv1", "<xml/>");
    ASSERT_EQ(Read("Class=\"j0TBPar\" Relativepath=\"tbsv1\""), "");
    AsmNode* node = Node("ID8");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(fs::exists(work + "/tbsv1.xml"));
    EXPECT_FALSE(fs::exists(work + "/tbsv1"));
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(work + "/tbsv1.xml"), 1u);
    EXPECT_EQ(node->GetExternalName(), "tbsv1.xml");
    EXPECT_TRUE(node->HasMarker("ASM-NODE-IS-INVALID-DUMMY-TBSV"));
    ZynTSLEntity* entity = node->GetTslFileEntity();
    // Both name attributes of the entity follow the rename, so entity, node and disk agree on
    // tbsv1.xml.
    EXPECT_EQ(entity->GetAttrVal("Relativepath"), "tbsv1.xml");
    EXPECT_EQ(entity->GetAttrVal("J0originalfilename"), "tbsv1.xml");
}

TEST_F(ZynTSLImportRepairTest, UnsafeDrawingInformationNameMovesNothing)
{
    // Joined onto the working folder the name would reach a file beside it.
    const std::string work = folder.Path() + "/work";
    fs::create_directories(work);
    gRoxLumen.SetWorkingDir(work);
    const std::string outside = folder.Write("outside", "keep");
    // From work the name goes into sub, back to work and up to the test folder, where the file
    // "outside" lies. A suffix repair would have turned it into outside.xml, hence the check for
    // that name.
    EXPECT_THAT(Read("Class=\"j0TBPar\" Relativepath=\"sub\\..\\..\\outside\""),
                ::testing::EndsWith("< outside the folder of the TSL file"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 299);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(outside + ".xml"));
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
}

TEST_F(ZynTSLImportRepairTest, ExtendedFileOnlyInExportRepairOfTheMainProcess)
{
    ModeAccess mode(kExportRepair);
    ZynMDAccess::Register(&mode);
    SetOption("RoxLumenWriteTslFileExtended", "Yes");
    const std::string input = folder.Write("x.tsl", WithFile("Class=\"j0NXPrt\" Relativepath=\"p.prt\""));
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(input); }), "");
    // The output name is the input path with _ext put before the suffix, so x.tsl gives x_ext.tsl.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenWriteTslFile"), folder.Path() + "/x_ext.tsl");
    EXPECT_TRUE(Logged("An extended tsl file reflecting the struct after "));

    ResetModel();
    // The first read left its output name in this option and its message in the log. Both are
    // cleared, or the checks below would see the old run.
    ResetOption("RoxLumenWriteTslFile");
    ClearLog();
    ZynMDAccess::Register(nullptr);
    ASSERT_EQ(AbortText([&] { ZynTSLImport().ReadFile(input); }), "");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenWriteTslFile"), "");
    EXPECT_FALSE(Logged("An extended tsl file reflecting the struct after "));
}
