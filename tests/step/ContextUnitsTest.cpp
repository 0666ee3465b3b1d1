/*
 * Checks how a representation context turns its units into factors to millimetre and radian, and
 * how it takes its dimension and uncertainty from the data. Contexts are read from generated data
 * lines or created by P42Rprcnt, and their wrappers are then asked for their own values. The
 * static getters answer for the context on top of a stack instead, with defaults while none is
 * there, so a context that was only read has no effect on them until it is pushed. Faulty units
 * and dimensions are expected to leave a message and a usable context, not to end the read.
 */
#include "GeoStepFixture.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "ZynError.h"

namespace
{
// A geometric context #1 over the units #2.. and the uncertainty lines given.
struct ContextCase
{
    const char* what;
    // Holds just the unit lines that differ from millimetre and radian; the loop supplies #2 or #3
    // when the row does not define it.
    const char* data;
    // Millimetres per length unit, so a metre gives 1000; the angle factor is radians per angle
    // unit.
    double lengthFactor;
    double angleFactor;
    int dimension;
    bool hasUncertainty;
    // Already converted to millimetres: the 0.01 in the data is 10 for a metre and 0.01 * 25.4 for
    // an inch.
    double uncertainty;
    const char* message; // "" for none
};

const char* kMm = "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";
const char* kRadian = "#3=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n";

// Builds #1 as one complex instance from raw text. The units are comma-separated references whose
// order is kept, the dimension may be an illegal number, and an empty uncertainty text gives an
// empty set.
std::string Context(const std::string& dimension, const std::string& units, const std::string& uncertainty)
{
    return "#1=(GEOMETRIC_REPRESENTATION_CONTEXT(" + dimension + ")GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
           uncertainty + "))GLOBAL_UNIT_ASSIGNED_CONTEXT((" + units + "))REPRESENTATION_CONTEXT('',''));\n";
}
} // namespace

class ContextUnitsTest : public GeoStepTest
{
protected:
    // Gives null when the instance has no wrapper of this class, which is why the tests assert the
    // result before using it.
    P42Rprcnt* Read(SdaiInstance instance) { return dynamic_cast<P42Rprcnt*>(gSdai.GetObj(instance)); }
};

TEST_F(ContextUnitsTest, UnitsDimensionAndUncertaintyOfReadContexts)
{
    const std::string mmContext = Context("3", "#2,#3", "#4");
    // The atto row shows the arithmetic for SI prefixes: 1e-18 m is 1e-15 mm, and the uncertainty
    // of 0.01 of that unit is 1e-17 mm. In the last row a metre stands where a radian belongs,
    // which is reported while the angle factor stays 1.
    const ContextCase cases[] = {
        {"millimetre and radian", "", 1.0, 1.0, 3, true, 0.01, ""},
        {"metre", "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n", 1000.0, 1.0, 3, true, 10.0, ""},
        {"inch as 25.4 mm",
         "#2=(CONVERSION_BASED_UNIT('INCH',#5)LENGTH_UNIT()NAMED_UNIT(#6));\n"
         "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#7);\n"
         "#6=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
         "#7=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n",
         25.4, 1.0, 3, true, 0.01 * 25.4, ""},
        {"degree",
         "#3=(CONVERSION_BASED_UNIT('DEGREE',#5)NAMED_UNIT(#6)PLANE_ANGLE_UNIT());\n"
         "#5=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#7);\n"
         "#6=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
         "#7=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n",
         1.0, 0.0174532925, 3, true, 0.01, ""},
        {"kilometre", "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.KILO.,.METRE.));\n", 1e6, 1.0, 3, true, 1e4,
         ""},
        {"atto: any prefix not in the list", "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.ATTO.,.METRE.));\n",
         1e-15, 1.0, 3, true, 1e-17, ""},
        {"metre in the angle position", "#3=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.METRE.));\n", 1.0, 1.0,
         3, true, 0.01, "Expected 'radian' in si_unit.name for"},
    };
    for (const ContextCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearLog();
        std::string data = c.data;
        // The search includes the equals sign, so a mere reference to #2 would not pass for its
        // definition.
        if (data.find("#2=") == std::string::npos)
            data += kMm;
        if (data.find("#3=") == std::string::npos)
            data += kRadian;
        // The uncertainty is measured in #2, the length unit under test, so its expected value
        // scales with the length factor.
        data += "#4=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#2,'distance_accuracy_value','');\n";
        ReadModel(mmContext + data);
        const P42Rprcnt* context = Read(Inst(1));
        ASSERT_NE(context, nullptr);
        // The tolerance is relative because the factors run from 1e-15 to 1e6; a fixed one fit for
        // the large factors would accept any value for the atto row.
        EXPECT_NEAR(context->GetOwnLengthFactor(), c.lengthFactor, c.lengthFactor * 1e-12);
        EXPECT_NEAR(context->GetOwnAngleFactor(), c.angleFactor, 1e-15);
        EXPECT_EQ(context->GetOwnDimension(), c.dimension);
        EXPECT_EQ(context->HasUncertainty(), c.hasUncertainty);
        EXPECT_NEAR(context->GetOwnUncertainty(), c.uncertainty, c.uncertainty * 1e-12);
        if (*c.message)
        {
            EXPECT_TRUE(Logged(c.message)) << Log();
        }
        else
        {
            EXPECT_FALSE(Logged("si_unit")) << Log();
        }
    }
}

TEST_F(ContextUnitsTest, IllegalDimensionAndMultipleUnitsAreReportedAndRead)
{
    // An illegal dimension 4 falls back to 3. Of several length units the last in the set counts:
    // metre (#4) comes before millimetre (#2), so the factor is 1 and not 1000. The uncertainty
    // set is empty in all rows, hence no uncertainty below.
    const struct
    {
        const char* what;
        std::string data;
        double lengthFactor;
        int dimension;
        const char* message;
    } cases[] = {
        {"dimension 2", Context("2", "#2,#3", "") + kMm + kRadian, 1.0, 2, ""},
        {"dimension 4", Context("4", "#2,#3", "") + kMm + kRadian, 1.0, 3,
         "has illegal dimension 4, ignored"},
        {"metre then millimetre: the second alone counts",
         Context("3", "#4,#2,#3", "") + kMm + kRadian +
             "#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n",
         1.0, 3, "has multiple length units"},
        {"two angle units",
         Context("3", "#2,#3,#4", "") + kMm + kRadian +
             "#4=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n",
         1.0, 3, "has multiple angular units"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearLog();
        ReadModel(c.data);
        const P42Rprcnt* context = Read(Inst(1));
        ASSERT_NE(context, nullptr);
        EXPECT_DOUBLE_EQ(context->GetOwnLengthFactor(), c.lengthFactor);
        EXPECT_EQ(context->GetOwnDimension(), c.dimension);
        EXPECT_FALSE(context->HasUncertainty());
        if (*c.message)
        {
            EXPECT_TRUE(Logged(c.message)) << Log();
        }
    }
}

TEST_F(ContextUnitsTest, UncertaintyNamesMatchAsKeywords)
{
    // Case does not matter, as "closure" and "TOL_CRV" show, but the name must match as a whole:
    // "distance accuracy" is just the beginning of the "distance_accuracy_value" used elsewhere. A
    // measure with an unmatched name is left out, and the context then has no uncertainty.
    const struct
    {
        const char* name;
        bool matches;
    } cases[] = {
        {"Model Accuracy", true}, {"closure", true}, {"TOL_CRV", true}, {"distance accuracy", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReadModel(Context("3", "#2,#3", "#4") + kMm + kRadian +
                  "#4=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.5),#2,'" + c.name + "','');\n");
        const P42Rprcnt* context = Read(Inst(1));
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->HasUncertainty(), c.matches);
        if (c.matches)
        {
            EXPECT_DOUBLE_EQ(context->GetOwnUncertainty(), 0.5);
        }
    }
}

TEST_F(ContextUnitsTest, PlainContextIsMillimetreAndThreeDimensional)
{
    ReadModel("#1=REPRESENTATION_CONTEXT('','document parameters');\n");
    const P42Rprcnt* context = Read(Inst(1));
    ASSERT_NE(context, nullptr);
    // Without any units or dimension in the data, the wrapper keeps its defaults.
    EXPECT_EQ(context->GetOwnLengthFactor(), 1.0);
    EXPECT_EQ(context->GetOwnDimension(), 3);
}

TEST_F(ContextUnitsTest, BrokenUnitIsReportedAndTheContextKeptAsRead)
{
    // The conversion factor is missing: the read stops there with the SDAI error, the wrapper stays.
    ReadModel(
        "#1=(GEOMETRIC_REPRESENTATION_CONTEXT(2)GLOBAL_UNIT_ASSIGNED_CONTEXT((#2))"
        "REPRESENTATION_CONTEXT('',''));\n#2=(CONVERSION_BASED_UNIT('X',$)LENGTH_UNIT()NAMED_UNIT(*));\n");
    const P42Rprcnt* context = Read(Inst(1));
    ASSERT_NE(context, nullptr);
    // The 2 from the data shows that the dimension survives the failed unit, while the length
    // factor remains at its default of 1.
    EXPECT_EQ(context->GetOwnDimension(), 2);
    EXPECT_EQ(context->GetOwnLengthFactor(), 1.0);
    EXPECT_TRUE(Logged("SDAI error: referencing attribute 'conversion_factor' not present for instance"))
        << Log();
}

TEST_F(ContextUnitsTest, StackGivesTheCurrentFactorsAndRefusesAnEmptyPop)
{
    ReadModel(Context("2", "#4,#3", "") + kRadian + "#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n");
    auto* metre = Read(Inst(1));
    ASSERT_NE(metre, nullptr);
    // Reading the metre context has not made it current: with an empty stack the static getters
    // give factor 1 and dimension 3.
    EXPECT_EQ(P42Rprcnt::GetLengthFactor(), 1.0);
    EXPECT_EQ(P42Rprcnt::GetDimension(), 3);
    P42Rprcnt::PushContext(metre);
    EXPECT_EQ(P42Rprcnt::GetLengthFactor(), 1000.0);
    EXPECT_EQ(P42Rprcnt::GetDimension(), 2);
    // Null is a legal entry. It brings the defaults back while it is on top and needs its own pop,
    // after which the metre context is current again.
    P42Rprcnt::PushContext(nullptr);
    EXPECT_EQ(P42Rprcnt::GetLengthFactor(), 1.0);
    P42Rprcnt::PopContext();
    EXPECT_EQ(P42Rprcnt::GetLengthFactor(), 1000.0);
    P42Rprcnt::PopContext();
    EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
    try
    {
        P42Rprcnt::PopContext();
        // Reached only if the pop did not throw. FAIL returns from the test without throwing, so
        // the handler below does not see it.
        FAIL() << "an empty pop must raise";
    }
    catch (const ZynError& error)
    {
        EXPECT_EQ(error.GetMessage(), "Internal error: PopContext");
    }
    // The refused pop leaves the stack empty and usable.
    EXPECT_EQ(P42Rprcnt::GetCurrentContext(), nullptr);
}

TEST_F(ContextUnitsTest, CreatedContextsReadBackWithTheirUnits)
{
    // Without a unit name the factor is ignored: the last row passes 25.4 and still gets
    // millimetre. A radians value of 0 asks for degrees, whose factor is pi / 180.
    const struct
    {
        const char* unitName;
        double factor;
        int radians;
        double lengthFactor;
        double angleFactor;
    } cases[] = {{nullptr, 0.0, 1, 1.0, 1.0},
                 {"INCH", 25.4, 1, 25.4, 1.0},
                 {"MM", 1.0, 0, 1.0, 0.017453292519943295},
                 {nullptr, 25.4, 1, 1.0, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unitName ? c.unitName : "no name");
        // Each row needs a model of its own, because the count of conversion units below covers
        // the whole model.
        NewModel();
        const SdaiInstance created =
            P42Rprcnt::CreateGeometricContext(c.unitName, c.factor, c.radians, 0.001);
        const P42Rprcnt* context = Read(created);
        ASSERT_NE(context, nullptr);
        EXPECT_DOUBLE_EQ(context->GetOwnLengthFactor(), c.lengthFactor);
        EXPECT_DOUBLE_EQ(context->GetOwnAngleFactor(), c.angleFactor);
        EXPECT_EQ(context->GetOwnDimension(), 3);
        EXPECT_TRUE(context->HasUncertainty());
        // The 0.001 passed in is in the context's own unit, so for INCH it reads back as 0.0254
        // mm.
        EXPECT_DOUBLE_EQ(context->GetOwnUncertainty(), 0.001 * c.lengthFactor);
        // A conversion unit is expected for a named length unit whose factor is not 1, and one for
        // degrees. INCH with radians gives 1, MM with degrees also 1, and the unnamed rows 0.
        EXPECT_EQ(Count("conversion_based_unit"),
                  (c.unitName && c.factor != 1.0 ? 1 : 0) + (c.radians ? 0 : 1));
    }
}

TEST_F(ContextUnitsTest, SharedContextsAreMadeOncePerModel)
{
    NewModel();
    const SdaiInstance document = P42Rprcnt::GetDocumentParametersContext();
    EXPECT_TRUE(SdaiC::IsSameInstance(document, P42Rprcnt::GetDocumentParametersContext()));
    EXPECT_EQ(gSdai.GetStringAttr(document, "context_type"), "document parameters");
    const SdaiInstance external = P42Rprcnt::GetExternalContext();
    EXPECT_EQ(gSdai.GetStringAttr(external, "context_type"), "external");
    EXPECT_EQ(gSdai.GetIntAttr(external, "coordinate_space_dimension"), 3);
    const SdaiInstance parametric = P42Rprcnt::GetParametricContext();
    EXPECT_TRUE(gSdai.IsKindOf(parametric, "parametric_representation_context"));
    EXPECT_EQ(gSdai.GetIntAttr(parametric, "coordinate_space_dimension"), 2);
    // The count includes subtypes, so the external and the parametric context are in it. The
    // document context was asked for twice but counts once.
    EXPECT_EQ(Count("representation_context"), 3);

    // A new model forgets them.
    NewModel();
    const SdaiInstance again = P42Rprcnt::GetDocumentParametersContext();
    // Just the context asked for is made again; the other two do not appear until they are
    // requested.
    EXPECT_EQ(Count("representation_context"), 1);
    EXPECT_TRUE(SdaiC::IsValidInstance(again));
}

TEST_F(ContextUnitsTest, UncertaintyFallsBackToTheOptionWithoutContext)
{
    ReadModel(Context("3", "#2,#3", "#4") + kMm + kRadian +
              "#4=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.002),#2,'distance_accuracy_value','');\n");
    P42Rprcnt* context = Read(Inst(1));
    ASSERT_NE(context, nullptr);
    // The context read above holds 0.002 but is not pushed, so the getter does not use it.
    const double fallback = P42Rprcnt::GetUncertainty();
    EXPECT_EQ(fallback, 0.01); // the option is 0: not set
    SetOption("ApproximationTol", "0.05");
    EXPECT_EQ(P42Rprcnt::GetUncertainty(), 0.05);
    // The option goes back to 0 before the push, so the last check can expect the same fallback as
    // at the start. The changes show that the option is looked up on each call.
    SetOption("ApproximationTol", "0");
    P42Rprcnt::PushContext(context);
    EXPECT_DOUBLE_EQ(P42Rprcnt::GetUncertainty(), 0.002);
    P42Rprcnt::PopContext();
    EXPECT_DOUBLE_EQ(P42Rprcnt::GetUncertainty(), fallback);
}
