/*
 * Checks how STEP presentation styles become P46Styitm objects and how style records are written
 * back as STEP instances. On reading, ReadModel prepares the style objects, and they are then
 * looked up by the styled geometry or by the styled item; faces without a style of their own share
 * the object of their shell. On writing, CreateStyledItem reuses styles already written for the
 * same colours until ResetStyleCaches is called. ClearStyleObjs ends the life of the objects made
 * for a model, so pointers from a lookup must not be used after it.
 */
#include "GeoStepFixture.h"
#include "P42Rprcnt.h"
#include "P46Styitm.h"
#include "SdaiC.h"

namespace
{
void ExpectColour(const COLOR& c, float r, float g, float b, float a)
{
    // The components are in the order red, green, blue, alpha, each from 0 to 1.
    EXPECT_FLOAT_EQ(c.components[0], r);
    EXPECT_FLOAT_EQ(c.components[1], g);
    EXPECT_FLOAT_EQ(c.components[2], b);
    EXPECT_FLOAT_EQ(c.components[3], a);
}

// A surface style usage #n with a fill area of the colour #c.
std::string SurfaceStyle(int n, int colour)
{
    // The chain takes the five numbers n to n + 4, so SurfaceStyle(40, 60) uses #40 to #44 and the
    // caller must keep them free. The colour instance itself is not part of the text and has to be
    // added by the caller.
    auto ref = [](int k) { return "#" + std::to_string(k); };
    return ref(n) + "=SURFACE_STYLE_USAGE(.BOTH.," + ref(n + 1) + ");\n" + ref(n + 1) +
           "=SURFACE_SIDE_STYLE('',(" + ref(n + 2) + "));\n" + ref(n + 2) + "=SURFACE_STYLE_FILL_AREA(" +
           ref(n + 3) + ");\n" + ref(n + 3) + "=FILL_AREA_STYLE('',(" + ref(n + 4) + "));\n" + ref(n + 4) +
           "=FILL_AREA_STYLE_COLOUR(''," + ref(colour) + ");\n";
}
} // namespace

class StyleTest : public GeoStepTest
{
protected:
    // The pointer is borrowed from the session and is null when the instance has no style object.
    const P46Styitm* StyleOf(int number) { return gSdai.FindStyleObj(Inst(number)); }
};

TEST_F(StyleTest, ColoursAreClampedOrLookedUp)
{
    const struct
    {
        // The five cases cover a colour outside the range, a valid one, a known name, an unknown
        // name and a type that carries no colour. Components out of range are clamped, 1.2 to 1
        // and -0.1 to 0; the last two cases fall back to white.
        const char* colour;
        float r, g, b;
        const char* problem; // "" for none
    } cases[] = {
        {"COLOUR_RGB('',1.2,-0.1,0.5)", 1, 0, 0.5f, "R,G,B values out of range"},
        {"COLOUR_RGB('',0.2,0.4,0.6)", 0.2f, 0.4f, 0.6f, ""},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('Yellow')", 1, 1, 0, ""},
        {"DRAUGHTING_PRE_DEFINED_COLOUR('orange')", 1, 1, 1, "unknown 'predefined' color name"},
        {"COLOUR_SPECIFICATION('plain')", 1, 1, 1, "unknown color type"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colour);
        ClearLog();
        ReadModel(std::string("#1=") + c.colour + ";\n");
        // The colour starts as all zeros, so the white expected for unknown colours must have been
        // written by ReadColour.
        COLOR colour{};
        P46Styitm::ReadColour(Inst(1), colour);
        ExpectColour(colour, c.r, c.g, c.b, 1);
        if (*c.problem)
            EXPECT_TRUE(Logged(std::string("Styling problem in #1: ") + c.problem)) << Log();
        else
            EXPECT_FALSE(Logged("Styling problem")) << Log();
    }
}

TEST_F(StyleTest, AssignmentReadsSurfaceCurveAndPointParts)
{
    // The side style holds a fill area and then a rendering, which replaces the colour.
    std::string data = "#1=PRESENTATION_STYLE_ASSIGNMENT((#2,#20,#30));\n" + SurfaceStyle(2, 9);
    // SurfaceStyle(2, 9) gives the side style #3 the single entry #4. This adds the rendering #7
    // behind it. The searched text is five characters long, the length passed to replace; if
    // SurfaceStyle changed its spelling, find would fail and replace would throw.
    data.replace(data.find("(#4))"), 5, "(#4,#7))");
    ReadModel(
        data +
        "#9=COLOUR_RGB('',0.,0.,1.);\n#7=SURFACE_STYLE_RENDERING_WITH_PROPERTIES(.COLOUR_SHADING.,#8,(#10));"
        "\n"
        "#8=COLOUR_RGB('',0.,1.,0.);\n#10=SURFACE_STYLE_TRANSPARENT(0.4);\n"
        "#20=CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.5),#21);\n#21=DRAUGHTING_PRE_DEFINED_COLOUR('red');\n"
        "#30=POINT_STYLE('',#31,POSITIVE_LENGTH_MEASURE(1.),#21);\n#31=PRE_DEFINED_MARKER('ring');\n");
    auto* style = dynamic_cast<P46Styitm*>(gSdai.GetObj(Inst(1)));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->HasSurfaceStyle());
    EXPECT_TRUE(style->HasCurveStyle());
    EXPECT_TRUE(style->HasPointStyle());
    COLOR colour{};
    style->GetSurfaceColour(colour);
    // Green comes from the rendering's colour #8 instead of the blue of the fill area, and the
    // transparency 0.4 arrives as the fourth component.
    ExpectColour(colour, 0, 1, 0, 0.4f);
    style->GetCurveColour(colour);
    ExpectColour(colour, 1, 0, 0, 1);
    // An unknown marker name gives marker 0, but the point style as such still counts as present.
    EXPECT_EQ(style->GetMarker(), 0);
    EXPECT_TRUE(Logged("unknown marker name")) << Log();
}

TEST_F(StyleTest, StyledItemsMergeAssignmentsAndHandTheirStyleDown)
{
    // The shell's styled item #7 has two assignments: #5 with a red surface and a curve, #6 with a
    // point and a blue surface. Merging therefore has to fill a missing part and to settle a
    // conflict.
    const std::string data =
        // a shell with two faces; the second face has a style of its own
        "#1=CLOSED_SHELL('',(#2,#3));\n#2=ADVANCED_FACE('f1',(),$,.T.);\n#3=ADVANCED_FACE('f2',(),$,.T.);\n"
        "#4=STYLED_ITEM('',(#8),#3);\n#8=PRESENTATION_STYLE_ASSIGNMENT((#20));\n"
        "#7=STYLED_ITEM('',(#5,#6),#1);\n"
        "#5=PRESENTATION_STYLE_ASSIGNMENT((#40,#20));\n"
        "#6=PRESENTATION_STYLE_ASSIGNMENT((#30,#50));\n"
        "#20=CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.5),#21);\n#21=COLOUR_RGB('',0.,0.,0.);\n"
        "#30=POINT_STYLE('',#31,POSITIVE_LENGTH_MEASURE(1.),#21);\n#31=PRE_DEFINED_MARKER('x');\n" +
        SurfaceStyle(40, 60) + "#60=COLOUR_RGB('',1.,0.,0.);\n" + SurfaceStyle(50, 61) +
        "#61=COLOUR_RGB('',0.,0.,1.);\n";
    ReadModel(data);
    // Preparing the model made the style objects.
    const P46Styitm* shell = StyleOf(1);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->HasSurfaceStyle() && shell->HasCurveStyle() && shell->HasPointStyle());
    COLOR colour{};
    shell->GetSurfaceColour(colour);
    ExpectColour(colour, 1, 0, 0, 1); // from the first assignment
    // The marker exists only in the second assignment and is taken over because the first has no
    // point style.
    EXPECT_EQ(shell->GetMarker(), 7);
    // The first face has no styled item, so it gets the very object of the shell and not a copy.
    // That is why the object reports itself as shared, and why it must not be deleted through one
    // of its holders alone.
    EXPECT_EQ(StyleOf(2), shell);
    EXPECT_TRUE(shell->IsShared());
    const P46Styitm* face = StyleOf(3);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face, shell);
    // A curve colour is enough for this answer; the second face has neither a surface nor a point
    // style.
    EXPECT_TRUE(P46Styitm::HasColourStyle(Inst(3), SdaiC::NullInstance()));
    // The shell's point style is not handed to a face that has its own style. The answer is 0 and
    // the colour is set to white, replacing the red left in the variable.
    EXPECT_EQ(P46Styitm::GetPointStyle(Inst(3), colour), 0);
    ExpectColour(colour, 1, 1, 1, 1);

    // At the end no entry points at a dropped style object.
    P46Styitm::ClearStyleObjs();
    // The list covers the shell, both faces and the two styled items, so every kind of entry is
    // looked up once more.
    for (int number : {1, 2, 3, 4, 7})
        EXPECT_EQ(StyleOf(number), nullptr) << number;
}

TEST_F(StyleTest, LaterStyledItemReplacesAndTakesWhatItLacks)
{
    // Two styled items style the same face: #2 brings only a curve, #4 only a surface.
    ReadModel("#1=ADVANCED_FACE('f',(),$,.T.);\n"
              "#2=STYLED_ITEM('',(#3),#1);\n#3=PRESENTATION_STYLE_ASSIGNMENT((#20));\n"
              "#4=STYLED_ITEM('',(#5),#1);\n#5=PRESENTATION_STYLE_ASSIGNMENT((#40));\n"
              "#20=CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.5),#21);\n#21=COLOUR_RGB('',0.,0.,0.);\n" +
              SurfaceStyle(40, 60) + "#60=COLOUR_RGB('',1.,0.,0.);\n");
    const P46Styitm* style = StyleOf(1);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->HasSurfaceStyle());
    // The curve comes from the replaced style object, since the later styled item has none.
    EXPECT_TRUE(style->HasCurveStyle());
    // The object is registered under its styled item as well as under the face, and both lookups
    // give the same pointer.
    EXPECT_EQ(gSdai.FindValidObj(Inst(4)), style);
    // The first object was not shared, so it is gone.
    EXPECT_EQ(gSdai.FindValidObj(Inst(2)), nullptr);
}

TEST_F(StyleTest, OnlyStyleAssignmentsAreMergedAndDropped)
{
    // The shell's styled item lists the face's styled item among its styles: that style object stays.
    ReadModel(
        "#1=CLOSED_SHELL('',(#2,#3));\n#2=ADVANCED_FACE('f1',(),$,.T.);\n#3=ADVANCED_FACE('f2',(),$,.T.);\n"
        "#4=STYLED_ITEM('',(#8),#3);\n#8=PRESENTATION_STYLE_ASSIGNMENT((#20));\n"
        "#7=STYLED_ITEM('',(#4,#5),#1);\n#5=PRESENTATION_STYLE_ASSIGNMENT((#20));\n"
        "#20=CURVE_STYLE('',$,POSITIVE_LENGTH_MEASURE(0.5),#21);\n#21=COLOUR_RGB('',0.,0.,0.);\n");
    const P46Styitm* face = StyleOf(3);
    ASSERT_NE(face, nullptr);
    // The object of #4 is still there after the shell's styled item #7, which lists #4 among its
    // styles, has been handled.
    EXPECT_EQ(gSdai.FindValidObj(Inst(4)), face);
    EXPECT_TRUE(face->HasCurveStyle());
    // The first face takes the shell's style, while the second keeps the one from #4.
    EXPECT_EQ(StyleOf(2), StyleOf(1));
    P46Styitm::ClearStyleObjs();
    EXPECT_EQ(StyleOf(3), nullptr);
}

TEST_F(StyleTest, ColourKeysPackFourBytes)
{
    const COLOR colour{{1.0f, 0.0f, 0.5f, 1.0f}};
    // One byte each for red, green, blue and alpha, with red in the highest. Values are cut, not
    // rounded: 0.5 * 255 = 127.5 gives 127, which is 7F.
    EXPECT_EQ(P46Styitm::PackColour(colour), 0xFF007FFFu);
    COLOR back{};
    P46Styitm::UnpackColour(0xFF007FFFu, back);
    // Packing loses precision, so 0.5 comes back as 127/255, about 0.498.
    ExpectColour(back, 1, 0, 127.0f / 255.0f, 1);
    StyleRecord record;
    EXPECT_EQ(P46Styitm::SetStyleColour(record, 255, 0, 0, 255, StyleRecord::kSurface), 1);
    // The answer collects the parts set so far: 1 with the surface alone, 3 once the curve has
    // joined it. Setting the curve leaves the surface part as it was.
    EXPECT_EQ(P46Styitm::SetStyleColour(record, 0, 0, 255, 255, StyleRecord::kCurve), 3);
    EXPECT_EQ(record.surfacePresent, 1);
    ExpectColour(record.curveColour, 0, 0, 1, 1);
}

TEST_F(StyleTest, WrittenStylesShareColoursAndReadBack)
{
    NewModel();
    // CreateStyledItem takes no context argument, so the model is given its geometric context
    // beforehand.
    P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001);
    const SdaiInstance itemA = gSdai.CreateInstance("closed_shell");
    const SdaiInstance itemB = gSdai.CreateInstance("closed_shell");
    const SdaiInstance itemC = gSdai.CreateInstance("closed_shell");
    StyleRecord red;
    P46Styitm::SetStyleColour(red, 255, 0, 0, 255, StyleRecord::kSurface);
    P46Styitm::SetStyleColour(red, 0, 0, 255, 255, StyleRecord::kCurve);
    red.curveWidth = 0.35f;
    StyleRecord redWide = red;
    // This record differs from the first only in the curve width, to show what decides about
    // sharing.
    redWide.curveWidth = 0.7f;
    StyleRecord seeThrough;
    P46Styitm::SetStyleColour(seeThrough, 0, 0, 255, 127, StyleRecord::kSurface);
    P46Styitm::SetStyleColour(seeThrough, 0, 255, 0, 255, StyleRecord::kPoint);

    const SdaiInstance a = P46Styitm::CreateStyledItem("a", itemA, red, 0);
    const SdaiInstance b = P46Styitm::CreateStyledItem("b", itemB, redWide, 0);
    const SdaiInstance c = P46Styitm::CreateStyledItem("c", itemC, seeThrough, 1);
    EXPECT_FALSE(SdaiC::IsSameInstance(a, b));
    EXPECT_EQ(Count("styled_item"), 3);
    // The styled items have an assignment each, while the styles below them are shared.
    EXPECT_EQ(Count("presentation_style_assignment"), 3);
    EXPECT_EQ(Count("presentation_style_by_context"), 1);
    // The two red records share one surface style usage; the blue, partly transparent one needs
    // the second.
    EXPECT_EQ(Count("surface_style_usage"), 2);
    EXPECT_EQ(Count("curve_style"), 1);
    EXPECT_EQ(Count("point_style"), 1);
    // Only the record with alpha 127 leads to a transparency; the surfaces with alpha 255 are
    // written without one.
    EXPECT_EQ(Count("surface_style_transparent"), 1);
    // The three styled items share one presentation representation.
    EXPECT_EQ(Count("mechanical_design_geometric_presentation_representation"), 1);
    const auto curve = gSdai.GetExtent("curve_style");
    // Curve styles are shared by colour and the width takes no part in the comparison. The second
    // item therefore uses the curve style written for the first, with the width 0.35.
    EXPECT_FLOAT_EQ(static_cast<float>(gSdai.GetRealAttr(curve[0], "curve_width")), 0.35f);

    // Read back, the colours are those written.
    std::unique_ptr<P46Styitm> readA(P46Styitm::CreateFromStyledItem(a));
    COLOR colour{};
    readA->GetSurfaceColour(colour);
    ExpectColour(colour, 1, 0, 0, 1);
    readA->GetCurveColour(colour);
    ExpectColour(colour, 0, 0, 1, 1);
    // CreateFromStyledItem hands over a new object that the caller has to delete, unlike the
    // borrowed pointers from FindStyleObj.
    std::unique_ptr<P46Styitm> readC(P46Styitm::CreateFromStyledItem(c));
    readC->GetSurfaceColour(colour);
    ExpectColour(colour, 0, 0, 1, 127.0f / 255.0f);
    // The test sets no marker in the record, so 3 is the marker that a point style gets by
    // default.
    EXPECT_EQ(readC->GetMarker(), 3);
    EXPECT_TRUE(readC->HasPointStyle());

    // After a reset the next styled item starts a new presentation representation and new styles.
    P46Styitm::ResetStyleCaches();
    // The item and the record are the same as for the first styled item, so the second curve style
    // can only come from the emptied caches. The instances written before the reset stay in the
    // model, which is why the counts go up to 2.
    P46Styitm::CreateStyledItem("d", itemA, red, 0);
    EXPECT_EQ(Count("mechanical_design_geometric_presentation_representation"), 2);
    EXPECT_EQ(Count("curve_style"), 2);
}
