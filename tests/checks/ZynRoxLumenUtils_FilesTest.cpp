#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"

class RoxLumenFilesTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    TempFolder folder{"morlex_files_"};
};

TEST_F(RoxLumenFilesTest, LowerCasingCheckPerOption)
{
    folder.Write("Child.prt", "x");
    const std::string asReferenced = folder.File("child.prt");
    // default "Strict": the run ends with code 251
    const std::string text =
        AbortText([&] { ZynRoxLumenUtils::VerifyLowerCasing(asReferenced, "/w/top.prt"); });
    EXPECT_NE(text.find(">top.prt< references child file >child.prt< , which exists on the file system,"),
              std::string::npos)
        << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 251);

    SetOption("RoxLumenVerifyLowerCasing", "Informational");
    gRoxLumen.ResetForTests();
    EXPECT_EQ(AbortText([&] { ZynRoxLumenUtils::VerifyLowerCasing(asReferenced, ""); }), "");
    EXPECT_TRUE(Logged(">child.prt< exists on the file system,\n             but with different upper/lower "
                       "casing: >" +
                       folder.File("Child.prt") + "<."));

    SetOption("RoxLumenVerifyLowerCasing", "Strict");
    for (const std::string& path : {folder.File("Child.prt"), folder.File("missing.prt")})
        EXPECT_EQ(AbortText([&] { ZynRoxLumenUtils::VerifyLowerCasing(path, ""); }), "") << path;
}

TEST_F(RoxLumenFilesTest, SaveMessagesShowSizesGroupedAndAligned)
{
    struct Case
    {
        size_t size;
        const char* log;
        const char* console;
    };
    const Case cases[] = {
        {0, " [NEW DOC]", " [NEW DOC]"},
        {1234567, " [formerly  1.234.567 bytes]", ""},
        {5000000, " [formerly  5.000.000 bytes]", ""},
        {5000001, " [formerly  5.000.001 bytes]", " [approx.          5 Mbytes]"},
    };
    for (const Case& c : cases)
    {
        ClearLog();
        std::string path = folder.File("doc.CATPart");
        if (c.size > 0)
            folder.Write("doc.CATPart", std::string(c.size, 'x'));
        ZynRoxLumenUtils::SaveDocument(path, nullptr);
        const std::string start = "Start    saving the document    : doc.CATPart                   ";
        EXPECT_EQ(file.str().find(start + c.log + "\n") != std::string::npos, true) << c.size << "\n"
                                                                                    << file.str();
        EXPECT_NE(console.str().find(start + c.console + "\n"), std::string::npos) << c.size << console.str();
        if (c.size == 0)
        {
            EXPECT_TRUE(Logged("Finished saving the document    : doc.CATPart                    \n"));
            EXPECT_TRUE(Logged("File does not exist after save : " + path));
        }
    }
}

TEST_F(RoxLumenFilesTest, NoSaveWhenDataProcessingIsNone)
{
    SetOption("RoxLumenDataProcessing", "None");
    std::string path = folder.File("doc.CATPart");
    ZynRoxLumenUtils::SaveDocument(path, nullptr);
    EXPECT_FALSE(Logged("saving the document"));
    EXPECT_FALSE(Logged("File does not need to be saved"));
}

// A document without a path has nothing to be saved under: it is said so, and no save is tried or missed.
TEST_F(RoxLumenFilesTest, DocumentWithoutAPathNeedsNoSave)
{
    EXPECT_TRUE(gRoxLumen.NeedsSave(folder.File("doc.CATPart")));
    EXPECT_FALSE(gRoxLumen.NeedsSave(""));
    std::string path;
    ZynRoxLumenUtils::SaveDocument(path, nullptr);
    EXPECT_TRUE(Logged("@@ INFO    : File does not need to be saved  : \n"));
    EXPECT_FALSE(Logged("saving the document"));
    EXPECT_FALSE(Logged("File does not exist after save"));
    EXPECT_EQ(path, "");
}

TEST_F(RoxLumenFilesTest, TempInstanceNamesStripBackWithTheirObject)
{
    const int object = 0;
    const std::string marked = ZynRoxLumenUtils::GetTempInstName("inst", &object);
    EXPECT_EQ(marked.rfind("inst___TEMP_INSTNAME_", 0), 0U) << marked;
    EXPECT_EQ(ZynRoxLumenUtils::StripTempInstName(marked, &object), "inst");
    EXPECT_EQ(ZynRoxLumenUtils::StripTempInstName("plain", &object), "plain");
    EXPECT_EQ(ZynRoxLumenUtils::StripTempInstName(ZynRoxLumenUtils::GetTempInstName("n", nullptr), nullptr),
              "n");
}

TEST_F(RoxLumenFilesTest, UUIDRepairExpectsBothFiles)
{
    AsmNode* node = new AsmLeafNXPart(folder.File("old.prt"));
    node->SetExternalNameNew("new.prt", 0);
    AsmStruct::GetMainStruct()->AddNode(node);
    EXPECT_EQ(AbortText(
                  [&] {
                      ZynRoxLumenUtils::CheckUUIDRepairFiles(node);
                  }).find("UUID repair: expect presence of ('oldnamed' + bad-UUID) file >old.prt<") !=
                  std::string::npos,
              true);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 233);
    folder.Write("old.prt", "");
    gRoxLumen.ResetForTests();
    gRoxLumen.SetWorkingDir(folder.Path());
    EXPECT_NE(AbortText([&] { ZynRoxLumenUtils::CheckUUIDRepairFiles(node); })
                  .find("('newnamed' + prefixed + good-UUID) file >GOOD_UUID_new.prt<"),
              std::string::npos);
    folder.Write("GOOD_UUID_new.prt", "");
    gRoxLumen.ResetForTests();
    gRoxLumen.SetWorkingDir(folder.Path());
    EXPECT_EQ(AbortText([&] { ZynRoxLumenUtils::CheckUUIDRepairFiles(node); }), "");
    SetOption("RoxLumenSubProcLevel", "1");
    EXPECT_EQ(AbortText([&] { ZynRoxLumenUtils::CheckUUIDRepairFiles(new AsmLeafNXPart("/x/y.prt")); }), "");
}

TEST_F(RoxLumenFilesTest, FileEntityLookUpNeedsAScannedFile)
{
    EXPECT_EQ(ZynRoxLumenUtils::GetFileEntity("a.prt", 1), nullptr);
    EXPECT_TRUE(Logged("Internal error in ZynRoxLumenUtils::GetFileEntity, tsl file has not been read"));
}

TEST_F(RoxLumenFilesTest, LoadWarningAsksOnlyOnce)
{
    AsmNode* node = new AsmLeafNXPart(folder.File("big.prt"));
    AsmStruct::GetMainStruct()->AddNode(node);
    EXPECT_EQ(ZynRoxLumenUtils::GetLoadWarning(folder.File("big.prt")), "");
    EXPECT_EQ(ZynRoxLumenUtils::GetLoadWarning(folder.File("big.prt")), "");
    EXPECT_EQ(ZynRoxLumenUtils::GetDocumentFileName(nullptr), "");
    EXPECT_EQ(ZynRoxLumenUtils::HasS2Children(static_cast<ZynCATDocument*>(nullptr)), 0);
    EXPECT_TRUE(ZynRoxLumenUtils::GetChildNames(nullptr, 0, 0).empty());
}
