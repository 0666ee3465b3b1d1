/*
 * Checks that the manager can be reached through the interfaces it registers with. The modes live
 * in one store, so a value set through ZynMDModes, ZynMDAccess or ZynMDManager can be read through
 * another of them. The second test registers the road services first, since initialising,
 * synchronising and detaching then run through ZynRoadServices.
 */
#include "AsmStructPrepAccess.h"
#include "MDStructureFixture.h"
#include "ZynMDAccess.h"
#include "ZynMDModes.h"
#include "ZynRoadServices.h"

#include <gmock/gmock.h>

namespace
{
class MDRoadTest : public MDStructureTest
{
protected:
    void TearDown() override
    {
        // Registrations are global and would reach into the next test, so they are withdrawn
        // before the base fixture tears down.
        ZynRoadServices::RegisterMasterData(nullptr);
        AsmStructDefaultEntityAccess::Register(nullptr);
        ZynMDAccess::ResetForTests();
        MDStructureTest::TearDown();
    }
};

// The run's pre-processing and the manager see the same modes, whichever side sets them.
TEST_F(MDRoadTest, OneStoreOfModes)
{
    ZynMDManager::RegisterAccess();
    ZynMDModes::SetTslMode(ZynMDModes::IMPORT_PATCH);
    ZynMDManager::SetTslFolderReadMode(2);
    ZynMDAccess::Get().SetTslFolderWriteMode(2);
    EXPECT_EQ(ZynMDManager::GetTslMode(), ZynMDManager::IMPORT_PATCH);
    EXPECT_EQ(ZynMDAccess::Get().GetTslMode(), ZynMDManager::IMPORT_PATCH);
    EXPECT_EQ(ZynMDModes::GetTslFolderReadMode(), 2);
    EXPECT_EQ(ZynMDModes::GetTslFolderWriteMode(), 2);
    // The mode was set through ZynMDModes, yet the manager's own setter must refuse to change it.
    EXPECT_NE(AbortText([] { ZynMDManager::SetTslMode(ZynMDManager::IMPORT_CREATE); })
                  .find("mode gets overwritten"),
              std::string::npos);
}

// Once registered, the road initialises master data and the passes give nodes their entities.
TEST_F(MDRoadTest, RoadAndPassesReachTheManager)
{
    ZynMDManager::RegisterRoadServices();
    ZynMDModes::SetTslMode(ZynMDModes::IMPORT_CREATE);
    ZynRoadServices::Get().InitializeMasterData();
    EXPECT_FALSE(ZynMDManager::GetProductSynchCodeMap().empty());

    AsmNode* product = Product("TOP");
    AsmStructPrep::CreateAllDefaultEntities();
    EXPECT_NE(product->GetTslFileEntity(), nullptr);
    ZynRoadServices::Get().SynchAsm();
    EXPECT_TRUE(Logged("Finished synch'ing master data"));
    ZynRoadServices::Get().DetachFromAsm();
    EXPECT_EQ(product->GetTslFileEntity(), nullptr);
}
} // namespace
