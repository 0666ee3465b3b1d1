/*
 * Checks a 4x4 placement matrix through its element access, the arrays it hands out, its text
 * form, and the algebra of composing and subtracting placements. Sample supplies a rotated,
 * shifted and scaled placement, and ExpectNear compares two placements element by element. The
 * layout test fixes which index is row and which is column, and the expected numbers of the later
 * tests rest on that convention.
 */
#include "ZYNNXTransform.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
// A placement with every element different, so that a transposed layout shows.
ZYNNXTransform Sample()
{
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double rotation[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double translation[3] = {10.5, -20.25, 3};
    ZYNNXTransform t;
    t.SetScale(2.0);
    t.SetTransform(translation);
    t.SetRotation(rotation);
    return t;
}

// The tolerance absorbs the rounding left by matrix products and inverses; a failure prints the
// row and column that differ.
void ExpectNear(const ZYNNXTransform& a, const ZYNNXTransform& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), 1e-9) << r << "," << c;
}
} // namespace

TEST(ZYNNXTransformTest, DefaultIsTheIdentity)
{
    ZYNNXTransform t;
    EXPECT_NE(t.IsIdentity(), 0);
    EXPECT_EQ(t.IsMirror(), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Get(r, c), r == c ? 1.0 : 0.0);
}

TEST(ZYNNXTransformTest, ElementLayoutMatchesTheLinkAttributes)
{
    // Get(r, c) = rotation[c][r]; Get(r, 3) = translation[r]; Get(3, c < 3) = 0; Get(3, 3) = scale.
    const ZYNNXTransform t = Sample();
    double rotation[3][3], translation[3], scale = 0;
    t.GetRotation(rotation);
    t.GetTransform(translation);
    t.GetScale(scale);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.Get(r, c), rotation[c][r]);
        EXPECT_EQ(t.Get(r, 3), translation[r]);
        EXPECT_EQ(t.Get(3, r), 0.0);
    }
    EXPECT_EQ(t.Get(3, 3), 2.0);
    EXPECT_EQ(scale, 2.0);
    // Ties the result to the array given to SetRotation, which the loop cannot do, as it only
    // compares two getters. rotation[0][1] is -sin(0.3), about -0.2955, so that value sits at
    // Get(1, 0).
    EXPECT_EQ(rotation[0][1], -std::sin(0.3));

    // Set is the inverse of Get.
    ZYNNXTransform copy;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            copy.Set(r, c, t.Get(r, c));
    ExpectNear(copy, t);
    // Tolerance 0.0 demands exact equality, which holds because Set stored the very values that
    // Get returned.
    EXPECT_TRUE(copy.Equals(t, 0.0));
}

TEST(ZYNNXTransformTest, SmallDeviationsStillCountAsIdentity)
{
    ZYNNXTransform t;
    // Brackets the tolerance of IsIdentity: an offset of 5e-8 is still accepted, 1e-6 no longer
    // is.
    t.Set(0, 3, 5e-8);
    EXPECT_NE(t.IsIdentity(), 0);
    t.Set(0, 3, 1e-6);
    EXPECT_EQ(t.IsIdentity(), 0);
}

TEST(ZYNNXTransformTest, MirrorIsANegativeDeterminant)
{
    ZYNNXTransform xy;
    xy.Set(2, 2, -1.0);
    EXPECT_NE(xy.IsMirror(), 0);
    ZYNNXTransform turned = Sample(); // a rotation is no mirror
    EXPECT_EQ(turned.IsMirror(), 0);
    // Negating one whole row of the 3x3 part flips the sign of its determinant, here from 1 to -1.
    turned.Set(1, 0, -turned.Get(1, 0));
    turned.Set(1, 1, -turned.Get(1, 1));
    turned.Set(1, 2, -turned.Get(1, 2));
    EXPECT_NE(turned.IsMirror(), 0);
}

TEST(ZYNNXTransformTest, SubtractTakesOutWhatComposeAdded)
{
    ZYNNXTransform mirror;
    mirror.Set(2, 2, -1.0);
    mirror.Set(0, 3, 7.0);
    const ZYNNXTransform placement = Sample();

    ZYNNXTransform combined = placement.Compose(mirror);
    EXPECT_NE(combined.IsMirror(), 0);
    // Subtract changes its receiver and returns 0 on success. Taking the mirror off the child side
    // leaves the parent placement, including its scale of 2.
    ASSERT_EQ(combined.Subtract(mirror), 0);
    ExpectNear(combined, placement);

    ZYNNXTransform self = placement;
    ASSERT_EQ(self.Subtract(placement), 0);
    EXPECT_NE(self.IsIdentity(), 0);
}

TEST(ZYNNXTransformTest, SubtractRefusesASingularPlacementAndKeepsTheReceiver)
{
    ZYNNXTransform singular;
    // A zero on the diagonal makes the determinant 0, so there is no inverse to subtract with.
    singular.Set(1, 1, 0.0);
    ZYNNXTransform t = Sample();
    EXPECT_NE(t.Subtract(singular), 0);
    ExpectNear(t, Sample());
}

TEST(ZYNNXTransformTest, ComposePlacesTheChildInTheParent)
{
    ZYNNXTransform parent;
    parent.Set(0, 3, 100.0);
    parent.Set(0, 0, 0.0);
    parent.Set(0, 1, -1.0);
    parent.Set(1, 0, 1.0);
    parent.Set(1, 1, 0.0); // 90 degrees about z
    ZYNNXTransform child;
    // Composing in the wrong order would put the origin at (110, 0, 0) instead of (100, 10, 0).
    child.Set(0, 3, 10.0);
    ZYNNXTransform placed = parent.Compose(child);
    // The child's origin (10, 0, 0) turned to (0, 10, 0), then moved by (100, 0, 0).
    EXPECT_NEAR(placed.Get(0, 3), 100.0, 1e-12);
    EXPECT_NEAR(placed.Get(1, 3), 10.0, 1e-12);
    EXPECT_NEAR(placed.Get(1, 0), 1.0, 1e-12);
}

TEST(ZYNNXTransformTest, CatiaTrafoIsRotationRowsThenTranslation)
{
    const ZYNNXTransform t = Sample();
    double v[12];
    t.GetCatiaTrafo(v);
    double rotation[3][3], translation[3];
    t.GetRotation(rotation);
    t.GetTransform(translation);
    // Index 5, for example, is rotation[1][2]; the translation follows in v[9] to v[11].
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(v[i], rotation[i / 3][i % 3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v[9 + i], translation[i]);
}

TEST(ZYNNXTransformTest, TextFormOfTheMirror)
{
    ZYNNXTransform xy;
    xy.Set(2, 2, -1.0);
    char buf[512] = "";
    EXPECT_EQ(xy.GetAsStringC(buf), 1);
    // One decimal per number and two blanks between rows. The first three diagonal elements get an
    // extra blank when positive, which the minus sign of -1.0 uses up.
    EXPECT_STREQ(buf, " 1.0 0.0 0.0 0.0  0.0  1.0 0.0 0.0  0.0 0.0 -1.0 0.0  0.0 0.0 0.0 1.0");

    ZYNNXTransform moved;
    moved.Set(0, 3, -12.345);
    moved.GetAsStringC(buf);
    EXPECT_STREQ(buf, " 1.0 0.0 0.0 -12.3  0.0  1.0 0.0 0.0  0.0 0.0  1.0 0.0  0.0 0.0 0.0 1.0");
}
