/*
 * Checks which synch codes and attribute names ZynMDManager picks for a TSL mode and an entity
 * kind. The manager is called through static methods, so the mode is state shared by the whole
 * process; the tests that step through several modes reset it before they set the next one.
 * Further tests provoke the aborts of GetSynchEntity and show that ZynMDAccess works on the same
 * state as the manager.
 */
#include "AsmNode.h"
#include "MDTestFixture.h"
#include "ZynTSLEntity.h"

#include <memory>

namespace
{
class MDSynchCodeTest : public MDTest
{
};

TEST_F(MDSynchCodeTest, SynchCodesPerTslMode)
{
    struct Case
    {
        int mode;
        const char* type;
        const char* name;
        int value;
    };
    const Case cases[] = {
        {2, "j0NXAsm", "Partnumber", 7}, {1, "j0NXAsm", "Partnumber", 2},
        {4, "j0NXAsm", "Partnumber", 9}, {4, "j0NXAsm", "X0subassinstnames", 4},
        {5, "j0NXAsm", "Partnumber", 0}, {2, "ItemRev", "Revision", 7},
        {1, "j0NXPrt", "Sequence", 4},   {3, "j0CatPrt", "J0cpmodtyp", 4},
        {1, "j0NXDrw", "Partnumber", 0}, {1, "j0PrtVer", "Partnumber", 0},
    };
    for (const auto& c : cases)
    {
        ZynMDManager::ResetForTests();
        InitMode(c.mode);
        EXPECT_EQ(ZynMDManager::IsSynchAttr(c.type, c.name), c.value)
            << c.mode << " " << c.type << " " << c.name;
    }
    // The last row, j0PrtVer in mode 1, yields 0 just as j0NXDrw does, but it must also leave this
    // message.
    EXPECT_TRUE(Logged("Called ZynMDManager::IsSynchAttr for unhandled enttype = j0PrtVer"));
}

TEST_F(MDSynchCodeTest, EntitiesAnswerToTheirKind)
{
    struct Case
    {
        const char* type;
        int plain, overwriting;
    };
    // Overwriting turns 1, 2 and 4 into 6, 7 and 8, while 3 and 5 stay as they are; so the loop at
    // the end accepts just 6 to 8.
    const Case cases[] = {
        {"J0prtmst", 1, 6}, {"J0prtver", 2, 7}, {"J0prodoc", 3, 3}, {"J0nxprt", 4, 8}, {"Itemrev", 5, 5},
    };
    for (const auto& c : cases)
    {
        ZynTSLEntity entity(c.type, TSL_ENTITY_SOURCE_INTERNAL);
        EXPECT_EQ(ZynMDManager::GetSynchCode(&entity, 0), c.plain) << c.type;
        EXPECT_EQ(ZynMDManager::GetSynchCode(&entity, 1), c.overwriting) << c.type;
    }
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(ZynMDManager::IsOverwriteSynchCode(v), v >= 6 && v <= 8 ? 1 : 0) << v;
}

TEST_F(MDSynchCodeTest, SynchEntityRefusesCodesWithoutEntity)
{
    AsmNode node("P.prt", "");
    // A real node goes with code 9 and a null node with code 2, so each abort has one bad argument
    // to report.
    EXPECT_NE(AbortText([&] { ZynMDManager::GetSynchEntity(9, &node, nullptr); })
                  .find("Internal error in GetSynchEntity, synchCode = 9"),
              std::string::npos);
    EXPECT_NE(AbortText([] { ZynMDManager::GetSynchEntity(2, nullptr, nullptr); }).find("node == NULL"),
              std::string::npos);
}

TEST_F(MDSynchCodeTest, RevisionSequenceGoesToRevisionOnImport)
{
    ZynTSLEntity file("J0nxprt", TSL_ENTITY_SOURCE_INTERNAL);
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    for (int mode : {1, 2, 3, 4})
    {
        ZynMDManager::ResetForTests();
        ZynMDManager::SetTslMode(mode);
        EXPECT_EQ(ZynMDManager::GetMappedAttrName("J0revseq", &file, &version),
                  mode == 2 || mode == 3 ? "Revision" : "J0revseq")
            << mode;
    }
    file.SetAttrVal("Revision", "A");
    EXPECT_EQ(ZynMDManager::GetMappedAttrName("J0revseq", &file, &version), "J0revseq");
}
} // namespace

#include "ZynMDAccess.h"

namespace
{
TEST_F(MDSynchCodeTest, RegisteredAccessAnswersFromTheManager)
{
    ZynMDManager::RegisterAccess();
    ZynMDManager::SetTslMode(3);
    ZynMDAccess::Get().SetTslFolderWriteMode(2);
    // One value is set on the manager and read through the access, the other goes the opposite
    // way, so both have to share one state.
    EXPECT_EQ(ZynMDAccess::Get().GetTslMode(), 3);
    EXPECT_EQ(ZynMDManager::GetTslFolderWriteMode(), 2);
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(ZynMDAccess::Get().OmitSpecialAttr("J0strength", &version), 1);
    ZynMDAccess::ResetForTests();
}
} // namespace
