#include "GeoStepFixture.h"
#include "SdaiC.h"
#include "Structure.h"
#include "ZynAppStepAccess.h"
#include "ZynRoadServices.h"

namespace
{
// Two layers, a group and an invisibility over a few points, a styled item, a mapped representation and a
// styled item that styles itself.
const char* kAssignments = "#1=CARTESIAN_POINT('a',(0.,0.,0.));\n"
                           "#2=CARTESIAN_POINT('b',(1.,0.,0.));\n"
                           "#3=CARTESIAN_POINT('c',(2.,0.,0.));\n"
                           "#4=STYLED_ITEM('s',(),#3);\n"
                           "#5=PRESENTATION_LAYER_ASSIGNMENT('L0','',(#1,#4,#8));\n"
                           "#6=PRESENTATION_LAYER_ASSIGNMENT('L1','',(#1));\n"
                           "#7=APPLIED_GROUP_ASSIGNMENT(#9,(#2));\n"
                           "#8=STYLED_ITEM('loop',(),#8);\n"
                           "#9=GROUP('G1','');\n"
                           "#10=INVISIBILITY((#13));\n"
                           "#11=SHAPE_REPRESENTATION('shape',(#1),#15);\n"
                           "#12=REPRESENTATION_MAP(#13,#11);\n"
                           "#13=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                           "#14=MAPPED_ITEM('m',#12,#13);\n"
                           "#15=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('',''));\n";

class StructureAssignmentsTest : public GeoStepTest
{
protected:
    void TearDown() override
    {
        Structure::OutputAssignments();
        SetOption("InvisMap", "DontCare");
        GeoStepTest::TearDown();
    }
    std::vector<std::string> Members(int number)
    {
        auto* structure = dynamic_cast<Structure*>(gSdai.FindValidObj(Inst(number)));
        return structure && structure->GetMembers() ? *structure->GetMembers() : std::vector<std::string>{};
    }
};
} // namespace

TEST_F(StructureAssignmentsTest, WithoutANameOnlyDirectItemsCount)
{
    ReadModel(kAssignments);
    Structure::PrepareAssignments();
    EXPECT_TRUE(Structure::CollectMembership(Inst(1), nullptr));
    EXPECT_TRUE(Structure::CollectMembership(Inst(2), nullptr));
    EXPECT_TRUE(Structure::CollectMembership(Inst(3), nullptr));   // behind a styled item of a layer
    EXPECT_FALSE(Structure::CollectMembership(Inst(14), nullptr)); // only reached through its map
    EXPECT_FALSE(Structure::CollectMembership(Inst(13), nullptr));
}

TEST_F(StructureAssignmentsTest, NamesGoToEveryLayerAndGroupOfTheInstance)
{
    ReadModel(kAssignments);
    Structure::PrepareAssignments();
    EXPECT_TRUE(Structure::CollectMembership(Inst(1), "first"));
    EXPECT_TRUE(Structure::CollectMembership(Inst(1), "again"));
    EXPECT_TRUE(Structure::CollectMembership(Inst(2), "grouped"));
    EXPECT_TRUE(Structure::CollectMembership(Inst(3), "styled"));
    EXPECT_EQ(Members(5), (std::vector<std::string>{"first", "again", "styled"}));
    EXPECT_EQ(Members(6), (std::vector<std::string>{"first", "again"}));
    EXPECT_EQ(Members(7), (std::vector<std::string>{"grouped"}));
    auto* group = dynamic_cast<Structure*>(gSdai.FindValidObj(Inst(7)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "GROUP_G1");
    EXPECT_EQ(dynamic_cast<Structure*>(gSdai.FindValidObj(Inst(5)))->GetName(), "LAYER_L0");

    // A new preparation starts the member lists afresh.
    Structure::PrepareAssignments();
    EXPECT_TRUE(Members(5).empty());
}

TEST_F(StructureAssignmentsTest, AStyledItemThatStylesItselfEndsTheWalk)
{
    ReadModel(kAssignments);
    Structure::PrepareAssignments();
    EXPECT_TRUE(Structure::CollectMembership(Inst(8), "loop"));
    EXPECT_EQ(Members(5), (std::vector<std::string>{"loop"}));
}

TEST_F(StructureAssignmentsTest, InvisibilityCountsOnlyWhenMappedAndPresent)
{
    ReadModel(kAssignments);
    Structure::PrepareAssignments(); // InvisMap DontCare
    EXPECT_FALSE(Structure::CollectMembership(Inst(13), "placement"));
    SetOption("InvisMap", "Switch");
    Structure::PrepareAssignments();
    EXPECT_TRUE(Structure::CollectMembership(Inst(13), "placement"));
    EXPECT_FALSE(Structure::CollectMembership(Inst(13), nullptr)); // the item map knows only assignments

    // A model without invisibility turns the mapping off.
    ReadModel("#1=CARTESIAN_POINT('a',(0.,0.,0.));\n");
    Structure::PrepareAssignments();
    EXPECT_FALSE(Structure::CollectMembership(Inst(1), "plain"));
}

// The conversion reaches the assignments through the road services that the program registers at start-up.
TEST_F(StructureAssignmentsTest, TheConversionPreparesAndFinishesThemThroughTheRoadServices)
{
    ZynAppStepAccess::RegisterAll();
    ZynRoadServices& road = ZynRoadServices::Get();
    // Without a current model there is nothing to collect, and finishing changes nothing.
    gSdai.SetModel(nullptr, true);
    road.PrepareStepGroupAssignments();
    road.FinishStepGroupAssignments();
    ReadModel(kAssignments);
    road.PrepareStepGroupAssignments();
    EXPECT_TRUE(Structure::CollectMembership(Inst(1), "named"));
    EXPECT_EQ(Members(6), (std::vector<std::string>{"named"}));
    // Finishing writes and releases the layers and forgets the items.
    road.FinishStepGroupAssignments();
    EXPECT_EQ(gSdai.FindValidObj(Inst(6)), nullptr);
    EXPECT_FALSE(Structure::CollectMembership(Inst(1), nullptr));
    ZynRoadServices::RegisterStep(nullptr);
}
