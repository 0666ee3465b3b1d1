/*
 * Checks how relation entities are built between two TSL entities and what ends up in their
 * attributes. CreateDefaultRelEntity picks the relation class from the kinds of its left and right
 * ends, refers to them by prefixed id and, for some classes, adds a 4x4 placement matrix.
 * AttachDefaultRelEntity does this for an assembly link, taking the ends from the father and child
 * nodes and the matrix from the link.
 */
#include "AsmLink.h"
#include "AsmNode.h"
#include "MDTestFixture.h"
#include "ZynTSLEntity.h"

#include <memory>

namespace
{
class MDRelEntityTest : public MDTest
{
protected:
    static std::unique_ptr<ZynTSLEntity> Make(const char* type)
    {
        auto entity = std::make_unique<ZynTSLEntity>(type, TSL_ENTITY_SOURCE_INTERNAL);
        // Relations refer to their ends by prefixed id, so the ends need ids before a relation is
        // built.
        entity->SetArtificialIDs();
        return entity;
    }
};

const std::string kOne = "1.0000000000000000";
const std::string kZero = "0.0000000000000000";

TEST_F(MDRelEntityTest, ClassFollowsTheKindsOfTheEnds)
{
    auto version = Make("J0prtver");
    auto folder = Make("J0prodoc");
    auto file = Make("J0catprt");
    struct Case
    {
        ZynTSLEntity* left;
        ZynTSLEntity* right;
        const char* relClass;
        bool matrix;
    };
    const Case cases[] = {
        {version.get(), file.get(), "j2PbiDti", true},
        {version.get(), folder.get(), "j2PProDc", false},
        {folder.get(), file.get(), "j2Attach", true},
    };
    for (const auto& c : cases)
    {
        // The caller owns the returned entity, so the smart pointer frees it at the end of each
        // pass.
        std::unique_ptr<ZynTSLEntity> rel(ZynMDManager::CreateDefaultRelEntity(nullptr, c.left, c.right));
        ASSERT_TRUE(rel) << c.relClass;
        EXPECT_EQ(rel->GetAttrVal("Class"), c.relClass);
        EXPECT_EQ(rel->GetAttrVal("Left-r"), c.left->GetPrefixedId());
        EXPECT_EQ(rel->GetAttrVal("Right-r"), c.right->GetPrefixedId());
        EXPECT_EQ(rel->GetAttrVal("J0documenttype"), "j0BTBP");
        // The version-to-folder relation has no matrix; the two relations that lead to a file
        // start with the identity.
        EXPECT_EQ(rel->HasAttr("Tmatrix11") != 0, c.matrix) << c.relClass;
        if (!c.matrix)
            continue;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                EXPECT_EQ(rel->GetAttrVal("Tmatrix" + std::to_string(i) + std::to_string(j)),
                          i == j ? kOne : kZero)
                    << c.relClass << i << j;
    }
}

TEST_F(MDRelEntityTest, MissingEndGivesNothing)
{
    auto file = Make("J0catprt");
    EXPECT_EQ(ZynMDManager::CreateDefaultRelEntity(nullptr, nullptr, file.get()), nullptr);
    EXPECT_TRUE(Logged("no left folder entity present, cannot create j2attach."));
    EXPECT_TRUE(
        Logged("ZynMDManager::CreateDefaultRelEntity - no left entity present, cannot create tsl entity"));
    auto version = Make("J0prtver");
    EXPECT_EQ(ZynMDManager::CreateDefaultRelEntity(nullptr, version.get(), nullptr), nullptr);
    EXPECT_TRUE(Logged("no right entity present, cannot create tsl entity"));
}

TEST_F(MDRelEntityTest, LinkToProductCarriesItsPlacement)
{
    AsmNode father(std::string("/w/F.CATProduct"));
    AsmNode child(std::string("/w/C.CATProduct"));
    auto version = Make("J0prtver");
    auto master = Make("J0prtmst");
    father.SetTslVersionEntity(version.get(), 1);
    child.SetTslMasterEntity(master.get(), 1);
    // Entry [i][j] lands in row i+1, column j+1 of the matrix attributes, so the -1 at [2][1]
    // shows up in Tmatrix32. The -0.0 at [1][1] checks that the sign of a zero survives
    // formatting. The translation fills row four, not column four, so Tmatrix14 stays zero.
    const double rotation[3][3] = {{1, 0, 0}, {0, -0.0, 1}, {0, -1, 0}};
    const double translation[3] = {10, 20, 30};
    AsmLink link(&father, &child, rotation, translation, 1.0, 0);
    ZynMDManager::AttachDefaultRelEntity(&link);
    std::unique_ptr<ZynTSLEntity> rel(link.GetTslEntity());
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->GetAttrVal("Class"), "j2pPrdSt");
    EXPECT_EQ(rel->GetAttrVal("Left-r"), version->GetPrefixedId());
    EXPECT_EQ(rel->GetAttrVal("Right-r"), master->GetPrefixedId());
    EXPECT_EQ(rel->GetAttrVal("Tmatrix41"), "10.0000000000000000");
    EXPECT_EQ(rel->GetAttrVal("Tmatrix43"), "30.0000000000000000");
    EXPECT_EQ(rel->GetAttrVal("Tmatrix14"), kZero);
    EXPECT_EQ(rel->GetAttrVal("Tmatrix22"), "-" + kZero);
    EXPECT_EQ(rel->GetAttrVal("Tmatrix32"), "-" + kOne);
    EXPECT_EQ(rel->GetAttrVal("Tmatrix44"), kOne);
    // The smart pointers free their entities before the link and the nodes are destroyed, so these
    // must let go of them first.
    link.SetTslEntity(nullptr);
    father.SetTslVersionEntity(nullptr, 1);
    child.SetTslMasterEntity(nullptr, 1);
}
} // namespace
