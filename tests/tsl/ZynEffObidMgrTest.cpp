/*
 * Checks how ZynEffObidMgr handles the attribute Effectiveobid: which codes it accepts, how it
 * lowers them, and what Finalize does with an entity's file and code. The fixture registers its
 * own master-data access for the length of a test, so the manager runs in the mode that object
 * reports. Results are read from the entity, from the delete candidates of gRoxLumen and from the
 * log.
 */
#include "TslTestSupport.h"
#include "ZynMDAccess.h"
#include <filesystem>

namespace
{
// Export repair mode, as the master-data manager reports it.
class RepairMode : public ZynMDAccess
{
public:
    int GetTslMode() override { return 1; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    // The setters ignore their argument, so the modes stay at 1 whatever the code under test sets.
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 1; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 1; }
};
} // namespace

class ZynEffObidMgrTest : public TslTest
{
protected:
    void SetUp() override
    {
        TslTest::SetUp();
        ZynMDAccess::Register(&mode);
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture and must be withdrawn before
        // the fixture is destroyed.
        ZynMDAccess::Register(nullptr);
        TslTest::TearDown();
    }
    RepairMode mode;
};

TEST_F(ZynEffObidMgrTest, FinalizeMarksFilesForDeletion)
{
    // The only file that exists; the cases tell an existing file from a missing one by it.
    folder.Write("there.CATPart", "x");
    const struct
    {
        std::string code;
        std::string file;
        int source;
        bool deleted;
        // Code the entity carries after Finalize. Codes read from a file stay unchanged, while an
        // internal entity without a code gets "a" if its file exists and "e" if not.
        std::string written;
    } cases[] = {{"d", "there.CATPart", TSL_ENTITY_SOURCE_INFILE, true, "d"},
                 {"e", "there.CATPart", TSL_ENTITY_SOURCE_INFILE, true, "e"},
                 {"d", "missing.CATPart", TSL_ENTITY_SOURCE_INFILE, false, "d"},
                 {"A", "there.CATPart", TSL_ENTITY_SOURCE_INFILE, false, "A"},
                 {"d", "../there.CATPart", TSL_ENTITY_SOURCE_INFILE, false, "d"},
                 {"", "there.CATPart", TSL_ENTITY_SOURCE_INTERNAL, false, "a"},
                 {"", "missing.CATPart", TSL_ENTITY_SOURCE_INTERNAL, false, "e"}};
    for (const auto& c : cases)
    {
        // Empties the delete candidates, so that the count below belongs to this case alone; the
        // working directory is set again after it.
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
        ZynTSLEntity entity("J0catprt", static_cast<tsl_entity_source>(c.source));
        entity.SetAttrVal("Relativepath", c.file);
        entity.SetAttrVal("Effectiveobid", c.code);
        ZynEffObidMgr::GetInstance()->Finalize(&entity);
        EXPECT_EQ(gRoxLumen.GetDeleteCandidates().size(), c.deleted ? 1u : 0u) << c.code << " " << c.file;
        EXPECT_EQ(entity.GetAttrVal("Effectiveobid"), c.written) << c.code << " " << c.file;
    }
    EXPECT_TRUE(Logged("Relativepath >../there.CATPart< leaves the working directory"));
}

TEST_F(ZynEffObidMgrTest, CodesAreCheckedAndMinorized)
{
    ZynTSLEntity entity("J0catprt", TSL_ENTITY_SOURCE_INFILE);
    ZynEffObidMgr* manager = ZynEffObidMgr::GetInstance();
    // With 0 as the last argument the code is checked and "X" leaves the attribute unset; with 1
    // the same code is written unchecked.
    manager->SetEffObid(&entity, "X", 0);
    EXPECT_EQ(entity.HasAttr("Effectiveobid"), 0);
    EXPECT_TRUE(Logged("Disallowed value >X<"));
    manager->SetEffObid(&entity, "X", 1);
    EXPECT_EQ(entity.GetAttrVal("Effectiveobid"), "X");
    // Only A, D and E have a lower-case form here; F, 0 and an already lower "a" come back
    // unchanged.
    const struct
    {
        std::string code;
        std::string minor;
    } cases[] = {{"A", "a"}, {"D", "d"}, {"E", "e"}, {"F", "F"}, {"0", "0"}, {"a", "a"}};
    for (const auto& c : cases)
    {
        manager->SetEffObid(&entity, c.code, 0);
        manager->MinorizeEffObid(&entity);
        EXPECT_EQ(entity.GetAttrVal("Effectiveobid"), c.minor) << c.code;
    }
}

TEST_F(ZynEffObidMgrTest, SuppressedAssemblyWithMissingFile)
{
    ZynTSLEntity entity("J0cdiass", TSL_ENTITY_SOURCE_INFILE);
    entity.SetAttrVal("Relativepath", "file_does_not_exist");
    entity.SetAttrVal("Dataitemdesc", "P-1");
    entity.SetAttrVal("Effectiveobid", "A");
    // The file is missing in both checks, so the code alone makes the difference: "A" gives 0 and
    // "D" gives 1.
    EXPECT_EQ(ZynEffObidMgr::GetInstance()->IsSuppressedCdiAss(&entity), 0);
    entity.SetAttrVal("Effectiveobid", "D");
    EXPECT_EQ(ZynEffObidMgr::GetInstance()->IsSuppressedCdiAss(&entity), 1);
    // An artificial entity for the same part number takes over the suppressed one.
    ZynTSLEntity artificial("J0cdiass", TSL_ENTITY_SOURCE_INTERNAL);
    // The part number in the brackets, P-1, equals the Dataitemdesc of the suppressed entity, and
    // this links the two.
    artificial.SetAttrVal("Dataitemdesc", "Artificial Assembly File for [P-1]");
    artificial.SetAttrVal("Relativepath", "new.prt");
    artificial.SetAttrVal("Effectiveobid", "d");
    // Set after the check that found the entity suppressed, yet expected on the artificial one:
    // the attributes are taken over when Finalize runs, so the suppressed entity must still be
    // alive then.
    entity.SetAttrVal("Extra", "kept");
    ZynEffObidMgr::GetInstance()->Finalize(&artificial);
    EXPECT_EQ(artificial.GetAttrVal("Extra"), "kept");
    EXPECT_EQ(artificial.GetSource(), TSL_ENTITY_SOURCE_INFILE);
}
