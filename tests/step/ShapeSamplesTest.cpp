/*
 * Reads real STEP files and checks the units, the uncertainty and the placements that come out of
 * them. For each sample the test loads the file, wraps the geometric contexts and compares their
 * factors with the table, then wraps the shape representations and measures the axes of the
 * placements among their members. The counters make sure that the loops really had something to
 * check.
 */
#include "GeoStepFixture.h"
#include "P42Plcmnt.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "P46Styitm.h"
#include "SdaiC.h"
#include <cmath>
#include <filesystem>

namespace
{
std::string Sample(const std::string& name)
{
    return std::string(MORLEX_STEP_SAMPLES) + "/" + name;
}

double Length(const GeoVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

class ShapeSamplesTest : public GeoStepTest
{
};

// The real files of other systems: their contexts give the units they declare, and every shape
// representation wraps its items in its own context with orthonormal placements.
TEST_F(ShapeSamplesTest, ContextsAndShapeRepresentationsOfTheSamples)
{
    const struct
    {
        const char* file;
        // Factor from the file's length unit to millimetres: 1.0 for a file in millimetres, 25.4
        // for one in inches.
        double lengthFactor;
        // Factor from the file's angle unit to radians. The value 0.0174532925 is a rounded
        // pi/180; the two differ by about 2e-11, which the tolerance of 1e-12 below would notice.
        double angleFactor;
        double maxUncertainty; // the files' contexts differ in their uncertainty
        int styledItems;
    } cases[] = {
        {"as1-oc-214.stp", 1.0, 1.0, 1e-5, 5},
        {"io1-cm-214.stp", 1.0, 1.0, 1e-6, 12},
        {"dm1-id-214.stp", 25.4, 0.0174532925, 0.01, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        if (!std::filesystem::exists(Sample(c.file)))
        {
            ADD_FAILURE() << "sample missing: " << Sample(c.file);
            // A missing sample fails the test but does not keep the other samples from being
            // checked. The ASSERT macros further down, in contrast, end the whole test.
            continue;
        }
        // The check for SDAI errors at the end of the loop must see only the messages of this
        // sample.
        ClearLog();
        ReadFile(Sample(c.file));
        const auto contexts = gSdai.GetExtent("geometric_representation_context");
        ASSERT_FALSE(contexts.empty());
        int threeDimensional = 0;
        for (const SdaiInstance& instance : contexts)
        {
            const auto* context = dynamic_cast<const P42Rprcnt*>(gSdai.GetObj(instance));
            ASSERT_NE(context, nullptr);
            // Contexts of another dimension or without units of their own have no factors to
            // compare with the table.
            if (context->GetOwnDimension() != 3 || !gSdai.IsKindOf(instance, "global_unit_assigned_context"))
                continue;
            ++threeDimensional;
            EXPECT_NEAR(context->GetOwnLengthFactor(), c.lengthFactor, 1e-9);
            EXPECT_NEAR(context->GetOwnAngleFactor(), c.angleFactor, 1e-12);
            EXPECT_TRUE(context->HasUncertainty());
            EXPECT_GT(context->GetOwnUncertainty(), 0.0);
            // The relative margin keeps rounding from failing a file whose uncertainty is exactly
            // the limit.
            EXPECT_LE(context->GetOwnUncertainty(), c.maxUncertainty * (1 + 1e-9));
        }
        EXPECT_GT(threeDimensional, 0);

        int placements = 0;
        for (const SdaiInstance& instance : gSdai.GetExtent("shape_representation"))
        {
            const auto* representation = dynamic_cast<const P42Shprpr*>(gSdai.GetObj(instance));
            ASSERT_NE(representation, nullptr);
            EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
            ASSERT_NE(representation->GetMembers(), nullptr);
            for (const Obj* member : *representation->GetMembers())
            {
                const auto* placement = dynamic_cast<const P42Plcmnt*>(member);
                // A representation may hold other items too, and the entity is checked because
                // only an axis2_placement_3d is sure to have three axes in space.
                if (!placement || !gSdai.IsKindOf(member->GetInstance(), "axis2_placement_3d"))
                    continue;
                ++placements;
                EXPECT_NEAR(Length(placement->GetXAxis()), 1.0, 1e-9);
                EXPECT_NEAR(Length(placement->GetZAxis()), 1.0, 1e-9);
                // Unit length and a zero dot product together make the X and Z axes orthonormal;
                // the Y axis is then checked for unit length.
                EXPECT_NEAR(placement->GetXAxis().Dot(placement->GetZAxis()), 0.0, 1e-9);
                EXPECT_NEAR(Length(placement->GetYAxis()), 1.0, 1e-9);
            }
        }
        EXPECT_GT(placements, 0);
        EXPECT_EQ(static_cast<int>(gSdai.GetExtent("styled_item").size()), c.styledItems);
        EXPECT_FALSE(Logged("SDAI error")) << Log();
    }
}
