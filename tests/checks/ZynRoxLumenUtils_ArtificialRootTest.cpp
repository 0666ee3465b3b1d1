/*
 * Exercises three parts of ZynRoxLumenUtils: the attributes given to artificial and JT entities,
 * the decision whether an artificial root file is needed, and the child run that repairs UUIDs.
 * The code under test reads global state, namely the mode, the options, the main structure, the
 * working directory and the registered child run access. The fixture therefore resets much of that
 * state around each test. Results are read back from entity attributes, the log, the temporary
 * folder and a fake that records child runs.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynChildRunAccess.h"
#include "ZynMDModes.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <filesystem>
#include <memory>

class ArtificialRootTest : public LogCaptureTest
{
protected:
    // The base class is set up first and torn down last, so the log capture encloses the fixture's
    // own work.
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynMDModes::ResetForTests();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // The main structure is one object for the whole process. Nodes left from another test
        // would be counted with the new ones and could add further roots.
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
    void TearDown() override
    {
        // The fake lives on the stack of a test body, so its registered pointer must not remain
        // for a later test to call through.
        ZynChildRunAccess::Register(nullptr);
        ZynMDModes::ResetForTests();
        LogCaptureTest::TearDown();
    }
    // Builds an entity with both path attributes preset to mirrored names, whatever its class. A
    // test can then tell an untouched Relativepath from a rewritten one.
    static std::unique_ptr<ZynTSLEntity> Entity(const std::string& tslClass)
    {
        auto entity = std::make_unique<ZynTSLEntity>(tslClass, TSL_ENTITY_SOURCE_INTERNAL);
        entity->SetAttrVal("Class", tslClass);
        entity->SetAttrVal("Relativepath", "sub/w_VEK_MIRRORED.jt");
        entity->SetAttrVal("Workingrelativepath", "w/w_VEK_MIRRORED.jt");
        return entity;
    }
    // The attribute's value, "" when the entity has none.
    static std::string Attr(const std::unique_ptr<ZynTSLEntity>& entity, const std::string& name)
    {
        return entity->HasAttr(name) ? entity->GetAttrVal(name) : "";
    }
    TempFolder folder{"morlex_arr_"};
};

TEST_F(ArtificialRootTest, AttributesOfArtificialAndJtEntitiesInImportRepair)
{
    ZynMDModes::SetTslMode(ZynMDModes::IMPORT_REPAIR);
    SetOption("RoxLumenTslExport", "No");
    // One combination of class, file name and option value, with the attributes expected
    // afterwards.
    struct Case
    {
        const char* tslClass;
        const char* fileName;
        const char* instantiation;
        const char* description; // "" for no attribute
        const char* relativePath;
    };
    // The description drops the mirror suffix: "w_VEK_MIRRORED.jt" is reported as "[w.jt]". Only
    // the mirrored JT with a wrapper gets a new path, where ".jt" becomes "_jt.prt". The upper
    // case ".JT" row shows that the extension is matched by case.
    const Case cases[] = {
        {"j0NXAsm", "a.jt", "JtAsWrapper", "Artificial Assembly File for [P1]", "sub/w_VEK_MIRRORED.jt"},
        {"j0JT", "w_VEK_MIRRORED.jt", "JtAsWrapper", "Wrapper PRT for Mirrored JT from [w.jt]",
         "sub/w_VEK_MIRRORED_jt.prt"},
        {"j0JT", "w_VEK_MIRRORED.jt", "JtAsJt", "Mirrored JT from [w.jt]", "sub/w_VEK_MIRRORED.jt"},
        {"j0JT", "w.jt", "JtAsWrapper", "Wrapper PRT for JT from [w.jt]", "sub/w_VEK_MIRRORED.jt"},
        {"j0JT", "w.jt", "JtAsJt", "", "sub/w_VEK_MIRRORED.jt"},
        {"j0JT", "w_VEK_MIRRORED.JT", "JtAsWrapper", "", "sub/w_VEK_MIRRORED.jt"},
        {"j0PRT", "a.prt", "JtAsWrapper", "", "sub/w_VEK_MIRRORED.jt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tslClass) + " " + c.fileName + " " + c.instantiation);
        SetOption("RoxLumenJTInstantiation", c.instantiation);
        // A new entity for each row keeps attributes set by an earlier row from passing as this
        // row's result.
        auto entity = Entity(c.tslClass);
        ZynRoxLumenUtils::SetArtificialAttributes(entity.get(), "P1", c.fileName);
        EXPECT_EQ(Attr(entity, "Dataitemdesc"), c.description);
        // The creator is expected exactly when a description is, so the two attributes are set
        // together or not at all.
        EXPECT_EQ(Attr(entity, "J0creator"), *c.description ? "Created during Tessal import processing" : "");
        EXPECT_EQ(Attr(entity, "Relativepath"), c.relativePath);
    }
}

TEST_F(ArtificialRootTest, ExportRepairNamesTheExportAndOtherModesChangeNothing)
{
    auto entity = Entity("j0NXAsm");
    // No repair mode is set at this point, so the call must leave the entity without a
    // description. The same entity is then reused for the export case.
    ZynRoxLumenUtils::SetArtificialAttributes(entity.get(), "P", "a.prt");
    EXPECT_EQ(Attr(entity, "Dataitemdesc"), "");

    ZynMDModes::SetTslMode(ZynMDModes::EXPORT_REPAIR);
    SetOption("RoxLumenTslExport", "Yes");
    ZynRoxLumenUtils::SetArtificialAttributes(entity.get(), "P", "a.prt");
    EXPECT_EQ(Attr(entity, "Dataitemdesc"), "Artificial Assembly File for [P]");
    EXPECT_EQ(Attr(entity, "J0creator"), "Created during Tessal export processing");
}

TEST_F(ArtificialRootTest, OneRootNeedsNoArtificialRootFile)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    auto* root = new AsmNodeNXProd(folder.File("r.prt"));
    main.AddNode(root);
    auto* child = new AsmLeafNXPart(folder.File("c.prt"));
    main.AddNode(child);
    // The link puts c.prt below r.prt. Without it the structure would hold two unconnected nodes
    // instead of one root.
    new AsmLink(root, child, 1);
    ZynRoxLumenUtils::CreateArtificialRootFile();
    EXPECT_FALSE(std::filesystem::exists(folder.File("ARR00000000.prt")));
    EXPECT_FALSE(Logged("ARR00000000"));
}

namespace
{
// Stands in for real child processes: it notes each requested mode and returns whatever the test
// has put into result, 0 for success.
class FakeChildRuns : public ZynChildRunAccess
{
public:
    int SubAssHandlingIsNeeded() override { return 0; }
    int ProcessSubAssemblies() override { return 1; }
    int RunExternalSubAss(int subAssMode) override
    {
        modes.push_back(subAssMode);
        return result;
    }
    std::vector<int> modes;
    int result = 0;
};
} // namespace

// The steps build on each other: option off, option on without files, one file, then two files
// with a failing child.
TEST_F(ArtificialRootTest, UUIDRepairStartsItsChildRunOnlyWithWork)
{
    EXPECT_EQ(ZynRoxLumenUtils::RepairUUIDsInSubProc(), 0);
    EXPECT_TRUE(Logged("Exiting in classic mode"));

    SetOption("RoxLumenAllInOneHandling", "Yes");
    FakeChildRuns children;
    ZynChildRunAccess::Register(&children);
    EXPECT_EQ(ZynRoxLumenUtils::RepairUUIDsInSubProc(), 0);
    EXPECT_TRUE(Logged("Nothing to do, exiting"));
    EXPECT_TRUE(children.modes.empty());

    // The file name alone makes work for the repair, as the file is empty.
    folder.Write("GOOD_UUID_a.prt", "");
    EXPECT_EQ(ZynRoxLumenUtils::RepairUUIDsInSubProc(), 0);
    EXPECT_TRUE(Logged("Trigger a subprocess for UUID repair of >1< file\n"));
    // Comparing the whole list proves that there was exactly one run, with mode 11, and that the
    // earlier calls started none.
    EXPECT_EQ(children.modes, std::vector<int>{11});

    // The first file is still in the folder, so the next call counts two and logs "files" instead
    // of "file".
    folder.Write("GOOD_UUID_b.prt", "");
    children.result = 1;
    EXPECT_NE(
        AbortText([] { ZynRoxLumenUtils::RepairUUIDsInSubProc(); }).find("Subprocess for UUID repair failed"),
        std::string::npos);
    EXPECT_TRUE(Logged("Trigger a subprocess for UUID repair of >2< files"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 212);
}

TEST_F(ArtificialRootTest, UUIDRepairWithoutChildRunsIsNotAvailable)
{
    SetOption("RoxLumenAllInOneHandling", "Yes");
    // Gives the repair something to do, so the call cannot end early with "Nothing to do" before
    // it needs the child run access that nobody registered.
    folder.Write("GOOD_UUID_a.prt", "");
    EXPECT_NE(
        AbortText([] { ZynRoxLumenUtils::RepairUUIDsInSubProc(); }).find("is not available in this build"),
        std::string::npos);
}
