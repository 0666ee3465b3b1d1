#include "../tslexchange/TslImportTestSupport.h"
#include "AsmNodeKinds.h"
#include "ZynRoxLumenStats.h"
#include "ZynRoxLumenUtils.h"
#include <filesystem>

namespace
{
std::string TslText(const std::string& entities)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<iso_10303_28 representation_category=\"OSEB\" "
           "version=\"TS-1\">\n<express_data id=\"DS1\">\n<osb:uos\n  "
           "xmlns=\"urn:iso10303-28:oseb/Tessal_pdm_schema\"\n"
           "  xmlns:osb=\"urn:iso10303-28:oseb\"\n  schema_name=\"Tessal_pdm_schema\"\n"
           "  schema_identifier=\"tessal_pdm_schema\"\n  c=\"\">\n" +
           entities + "</osb:uos>\n</express_data>\n</iso_10303_28>\n";
}

std::string Version(int id, const std::string& partNumberAttribute)
{
    return "<J0prtver x-id=\"ID" + std::to_string(id) + "\" Class=\"j0PrtVer\" " + partNumberAttribute +
           " Revision=\"A\" Sequence=\"1\"/>\n";
}

std::string File(int id, const std::string& tslClass, const std::string& name,
                 const std::string& comment = "")
{
    return "<J0nxprt x-id=\"ID" + std::to_string(id) + "\" Class=\"" + tslClass + "\" Relativepath=\"" +
           name + "\" Workingrelativepath=\"" + name + "\"" +
           (comment.empty() ? "" : " J0largecomment=\"" + comment + "\"") + "/>\n";
}

std::string Relation(int id, int left, int right, const std::string& rightClass)
{
    return "<J2pbidti x-id=\"ID" + std::to_string(id) + "\" Class=\"j2PbiDti\" Left-r=\"ID" +
           std::to_string(left) + "\" Right-r=\"ID" + std::to_string(right) +
           "\" Class1=\"j0PrtVer\" Class2=\"" + rightClass + "\"/>\n";
}

const std::string kPlaceholder = "TO BE CREATED; INVALID DUMMY.";
} // namespace

class RoxLumenMissingProductsTest : public TslImportTest
{
protected:
    void SetUp() override
    {
        TslImportTest::SetUp();
        ZynRoxLumenStats::ResetForTests();
    }
    // Scans the TSL text and runs the entity pass; the abort text, "" when it returned.
    std::string Pass(const std::string& entities, std::map<std::string, std::string>& created)
    {
        const std::string path = folder.Write("in.tsl", TslText(entities));
        return AbortText(
            [&]
            {
                ZynTSLFile* file = ZynTSLFile::GetInstance();
                file->Init(path, "");
                file->ScanInFile();
                ZynTSLEntityGrid::GetInstance()->Complete();
                created = ZynRoxLumenUtils::CreateMissingProductFiles(file->GetEntities());
            });
    }
};

TEST_F(RoxLumenMissingProductsTest, PlaceholdersAndVersionsWithoutAssemblyFileAreListedOnce)
{
    // The child run creates nothing under this option: only the list is looked at.
    SetOption("RoxLumenActivateMetaDataOnly", "Yes");
    folder.Write("C.prt", "exists");
    const std::string entities = Version(1, "Partnumber=\"A\"") + File(2, "j0NXPrt", "a_geo.prt") +
                                 File(3, "j0NXAsm", "A.prt") + Relation(4, 1, 2, "j0NXPrt") +
                                 Relation(5, 1, 3, "j0NXAsm") + Version(6, "Partnumber=\"B\"") +
                                 File(7, "j0NXPrt", "W.prt", kPlaceholder) +
                                 File(8, "j0NXPrt", "W.prt", kPlaceholder) + Version(9, "Partnumber=\"C\"");
    std::map<std::string, std::string> created;
    ASSERT_EQ(Pass(entities, created), "");
    EXPECT_EQ(created, (std::map<std::string, std::string>{{"B.prt", ""}, {"W.prt", ""}}));
    EXPECT_EQ(ReadWholeFile(folder.File("RoxLumenCreateProducts.txt")), "B.prt\nW.prt\n");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenProductCreationFile"), folder.File("RoxLumenCreateProducts.txt"));
    EXPECT_TRUE(Logged("Trigger a subprocess for creation of >2< product files"));
    // A version whose file exists already gets a severe warning and no entry.
    EXPECT_TRUE(
        Logged("Version Entity >ID9< has no >j0NXAsm< child, but >" + folder.File("C.prt") + "< exists"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("B.prt")));
}

TEST_F(RoxLumenMissingProductsTest, NothingToDoWritesNoListFile)
{
    std::map<std::string, std::string> created;
    ASSERT_EQ(
        Pass(Version(1, "Partnumber=\"A\"") + File(2, "j0NXAsm", "A.prt") + Relation(3, 1, 2, "j0NXAsm"),
             created),
        "");
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(Logged("Nothing to do, exiting"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("RoxLumenCreateProducts.txt")));
}

TEST_F(RoxLumenMissingProductsTest, UnusablePartNumbersEndTheRun)
{
    struct Case
    {
        const char* attribute;
        const char* text;
    };
    const Case cases[] = {
        {"Partnumber=\"\"", "Cannot determine 'partnumber' from entity >ID1<"},
        // A version without the attribute is treated like an empty one.
        {"Nomenclature=\"x\"", "Cannot determine 'partnumber' from entity >ID1<"},
        // A part number may not lead out of the working directory.
        {"Partnumber=\"../../evil\"", "does not name a file of the working directory"},
    };
    for (const Case& c : cases)
    {
        ResetModel();
        std::map<std::string, std::string> created;
        EXPECT_NE(Pass(Version(1, c.attribute), created).find(c.text), std::string::npos) << c.attribute;
    }
}

TEST_F(RoxLumenMissingProductsTest, ChildRunsAndTheListFileCall)
{
    // In a child run other than "work locally" the entity pass does nothing.
    SetOption("RoxLumenSubProcLevel", "1");
    std::map<std::string, std::string> created;
    ASSERT_EQ(Pass(Version(1, "Partnumber=\"B\""), created), "");
    EXPECT_TRUE(created.empty());
    // The list-file call belongs to the child run; a missing list file is an error of the run.
    const std::string missing = folder.File("nolist.txt");
    EXPECT_NE(AbortText([&] { ZynRoxLumenUtils::CreateMissingProductFiles(missing); })
                  .find(">" + missing + "< does not exist"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
    SetOption("RoxLumenSubProcLevel", "0");
    EXPECT_NE(AbortText([&] { ZynRoxLumenUtils::CreateMissingProductFiles(missing); })
                  .find("Internal error in ZynRoxLumenUtils::CreateMissingProductFiles"),
              std::string::npos);
}

// A version the input gave no file stands in the structure as "/NULL": no product file is made for it.
TEST_F(RoxLumenMissingProductsTest, StructurePassMakesNoFileForAVersionWithoutFile)
{
    const std::string productTemplate = folder.Write("empty.prt", "product template");
    ZynOptionList::Find("RoxLumenCPTemplate")->SetValue(productTemplate);
    ZynOptionList::Find("RoxLumenTslExport")->SetValue("Yes");
    AsmStruct& structure = *AsmStruct::GetMainStruct();
    structure.AddNode(new AsmNodeNXProd(folder.Path() + "/CAR.prt"));
    auto* withoutFile = new AsmNodeNXProd(folder.Path() + "/AXLE.prt");
    withoutFile->SetExternalName("/NULL", 0);
    structure.AddNode(withoutFile);

    EXPECT_EQ(AbortText([&] { ZynRoxLumenUtils::CreateMissingProductFiles(&structure); }), "");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/CAR.prt"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/NULL"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "//NULL"));
    ResetOption("RoxLumenCPTemplate");
    ResetOption("RoxLumenTslExport");
}
