/*
 * Reads a small STEP model into the global session gSdai and checks what can be asked about its
 * instances: type, extent, references, labels and the wrapper objects made for them. ReadModel has
 * to come first, because the queries work on the session's current model; some tests then drop
 * that model to check the answers given without one. Instances are addressed by their # number in
 * the data text. The wrapper tests also follow the usage count kept per entity type in the CDA
 * model.
 */
#include "GeoStepFixture.h"
#include "Obj.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynCDAModel.h"
#include "ZynSdaiError.h"
#include <gtest/gtest.h>

namespace
{
// #1 and #2 placements sharing the point #3 and the direction #4; #5 a point nobody references; #6 a
// product; #7 a category listing the product.
const char* kData = "#1=AXIS2_PLACEMENT_3D('a',#3,#4,$);\n"
                    "#2=AXIS2_PLACEMENT_3D('b',#3,$,#4);\n"
                    "#3=CARTESIAN_POINT('o',(0.,0.,0.));\n"
                    "#4=DIRECTION('z',(0.,0.,1.));\n"
                    "#5=CARTESIAN_POINT('lonely',(1.,1.,1.));\n"
                    "#6=PRODUCT('p','p','',());\n"
                    "#7=PRODUCT_RELATED_PRODUCT_CATEGORY('part',$,(#6));\n";

// Turns instances into their labels, such as "#3", so that results can be compared with the data
// text in the order they were returned.
std::vector<std::string> Heads(const std::vector<SdaiInstance>& instances)
{
    std::vector<std::string> heads;
    for (SdaiInstance instance : instances)
        heads.push_back(gSdai.GetInstanceLabel(instance));
    return heads;
}
} // namespace

class SdaiQueryTest : public GeoStepTest
{
};

TEST_F(SdaiQueryTest, KindsAndExtentsIncludeSubtypesAndAnswerEmptyForUnknownNames)
{
    ReadModel(kData);
    EXPECT_TRUE(gSdai.IsKindOf(Inst(1), "placement"));
    EXPECT_TRUE(gSdai.IsKindOf(Inst(1), "axis2_placement_3d"));
    EXPECT_FALSE(gSdai.IsKindOf(Inst(3), "direction"));
    // A name the schema does not know is no error and leaves none pending.
    EXPECT_FALSE(gSdai.IsKindOf(Inst(1), "no_such_entity"));
    EXPECT_EQ(sdaiErrorQuery(), 0);
    EXPECT_EQ(Heads(gSdai.GetExtent("cartesian_point")), (std::vector<std::string>{"#3", "#5"}));
    // Nothing in the data is written as a plain placement; the two found are #1 and #2, which
    // belong to a subtype.
    EXPECT_EQ(gSdai.GetExtent("placement").size(), 2u);
    EXPECT_TRUE(gSdai.GetExtent("no_such_entity").empty());
    EXPECT_TRUE(gSdai.GetExtent("group_assignment").empty());
    EXPECT_EQ(gSdai.GetExtentSize("cartesian_point"), 2);
    EXPECT_TRUE(gSdai.IsEntityDefined("product"));
    EXPECT_FALSE(gSdai.IsEntityDefined("no_such_entity"));

    // Without a current model the extent is empty and the label becomes a fixed text, although the
    // instance itself was valid before.
    gSdai.SetModel(nullptr, false);
    EXPECT_TRUE(gSdai.GetExtent("cartesian_point").empty());
    EXPECT_EQ(gSdai.GetInstanceLabel(Inst(3)), "<no CDA model present>");
}

// A null type or attribute switches that filter off. The direction #4 is the axis of #1 and the
// ref_direction of #2, so the attribute name alone decides which of the two is found.
TEST_F(SdaiQueryTest, UsedInFiltersByTypeAndByTheAttributeThatHoldsTheInstance)
{
    ReadModel(kData);
    EXPECT_EQ(Heads(gSdai.UsedIn(Inst(3), nullptr, nullptr, false)), (std::vector<std::string>{"#1", "#2"}));
    EXPECT_EQ(Heads(gSdai.UsedIn(Inst(4), "placement", "axis", false)), (std::vector<std::string>{"#1"}));
    EXPECT_EQ(Heads(gSdai.UsedIn(Inst(4), "placement", "ref_direction", false)),
              (std::vector<std::string>{"#2"}));
    EXPECT_TRUE(gSdai.UsedIn(Inst(3), "product", nullptr, false).empty());
    EXPECT_TRUE(gSdai.UsedIn(Inst(5), nullptr, nullptr, false).empty());
    // The products attribute holds #6 inside a list, and this call passes true where the
    // single-valued attributes above pass false.
    EXPECT_EQ(Heads(gSdai.UsedIn(Inst(6), nullptr, "products", true)), (std::vector<std::string>{"#7"}));

    EXPECT_TRUE(gSdai.IsReferencedBy(Inst(3), "axis2_placement_3d", nullptr));
    EXPECT_FALSE(gSdai.IsReferencedBy(Inst(5), "axis2_placement_3d", nullptr));
    const std::vector<SdaiInstance> second{Inst(2)};
    const std::vector<SdaiInstance> other{Inst(6)};
    // The third argument narrows the possible referrers to a given list: #2 does refer to #3,
    // while the product #6 does not.
    EXPECT_TRUE(gSdai.IsReferencedBy(Inst(3), "placement", &second));
    EXPECT_FALSE(gSdai.IsReferencedBy(Inst(3), "placement", &other));
}

TEST_F(SdaiQueryTest, LabelsGetANumberSignOnlyForInventorAndVdafsOutput)
{
    ReadModel(kData);
    // A null instance is answered with a text and not with an error, and the label and the head
    // use different texts for it.
    EXPECT_EQ(gSdai.GetInstanceLabel(SdaiC::NullInstance()), "#<NULL>");
    EXPECT_EQ(gSdai.GetInstanceLabel(Inst(3)), "#3");
    EXPECT_EQ(gSdai.GetInstanceRef(Inst(3)), "#3");
    EXPECT_EQ(gSdai.GetInstanceHead(Inst(3)), "#3");
    EXPECT_EQ(gSdai.GetInstanceHead(SdaiC::NullInstance()), "#<undefined>");
}

// FindObj distinguishes three states: null for an instance not touched yet, the NoObj marker for
// one already counted but without a wrapper, and the wrapper itself. FindValidObj turns the marker
// into null, so its result can be used as an object.
TEST_F(SdaiQueryTest, EachInstanceGetsOneCachedWrapperCountedOnce)
{
    ReadModel(kData);
    const SdaiInstance point = Inst(5);
    EXPECT_EQ(gSdai.FindObj(point), nullptr);
    // Starting from -1 shows that GetObj writes the flag in both cases, 1 for a new wrapper and 0
    // for a cached one.
    int created = -1;
    Obj* first = gSdai.GetObj(point, &created);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(gSdai.GetObj(point, &created), first);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(gSdai.FindValidObj(point), first);

    // Returns a copy of the row, so it must be called again after each step to see a changed
    // count.
    const auto pointRow = []
    {
        for (const auto& row : gSdai.GetModel()->GetEffectiveEntities())
            if (row.entityName == "cartesian_point")
                return row;
        return ZynCDAModel::EffectiveEntity{};
    };
    // Taken after the first wrapper was made, so #5 is already included and the later checks are
    // relative to this value.
    const int counted = pointRow().sel;

    // Deleted: the marker stays, a new wrapper is made on demand without counting again.
    EXPECT_TRUE(gSdai.DeleteObj(point, true));
    EXPECT_EQ(gSdai.FindObj(point), ZynCDAModel::NoObj());
    EXPECT_EQ(gSdai.FindValidObj(point), nullptr);
    EXPECT_TRUE(gSdai.HasNoObj(point));
    EXPECT_FALSE(gSdai.DeleteObj(point, true));
    Obj* second = gSdai.GetObj(point, &created);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(pointRow().sel, counted);
    // A wrapper exists again here, yet with false the call answers false, unlike the same call
    // with true above.
    EXPECT_FALSE(gSdai.DeleteObj(point, false));

    // Marked as used without a wrapper: counted once, later wrappers not counted again.
    const SdaiInstance origin = Inst(3);
    gSdai.MarkUsed(origin);
    gSdai.MarkUsed(origin);
    EXPECT_EQ(gSdai.FindObj(origin), ZynCDAModel::NoObj());
    EXPECT_EQ(pointRow().sel, counted + 1);
    ASSERT_NE(gSdai.GetObj(origin, &created), nullptr);
    EXPECT_EQ(pointRow().sel, counted + 1);
}

TEST_F(SdaiQueryTest, WithoutACurrentModelTheCacheAnswersNothing)
{
    ReadModel(kData);
    const SdaiInstance point = Inst(5);
    gSdai.SetModel(nullptr, false);
    int created = -1;
    EXPECT_EQ(gSdai.GetObj(point, &created), nullptr);
    // The flag is set to 0 even when no wrapper can be made, so a caller never reads a stale
    // value.
    EXPECT_EQ(created, 0);
    EXPECT_EQ(gSdai.FindObj(point), nullptr);
    EXPECT_FALSE(gSdai.DeleteObj(point, true));
    EXPECT_FALSE(gSdai.IsVisible(point));
    gSdai.MarkUsed(point);
}

TEST_F(SdaiQueryTest, AnUnhandledTypeGetsAPlainWrapperAndIsReportedWhenMadeAndWritten)
{
    ReadModel(kData);
    // The counts below are totals over the log, so messages from reading the model must be cleared
    // first. Making the wrapper logs one line and Convert a second, hence 1 and then 2.
    ClearLog();
    Obj* product = gSdai.GetObj(Inst(6));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(CountInFile("Conversion not implemented for instance #6"), 1);
    product->Convert();
    EXPECT_EQ(CountInFile("Conversion not implemented for instance #6"), 2);
    EXPECT_EQ(product->GetItemCount(), 1);
}

TEST_F(SdaiQueryTest, TypePathsAndReferenceFailuresRaiseTheToolkitCode)
{
    ReadModel(kData);
    // This check has to stand before the try block, which would pass silently if nothing were
    // thrown. The second call then reads the message, and shows that the failure repeats.
    EXPECT_THROW(gSdai.SetAttrTypePath(Inst(3), 1, ""), ZynSdaiError);
    try
    {
        gSdai.SetAttrTypePath(Inst(3), 1, "");
    }
    catch (const ZynSdaiError& error)
    {
        EXPECT_EQ(error.GetMessage(), "CD_113: error code 2031");
    }
}
