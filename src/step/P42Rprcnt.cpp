/*
 * Reads the dimension, units and uncertainty of a representation context and hands them to the
 * code that reads geometry. CreateForInstance fills one wrapper; PushContext makes it current, and
 * the static getters then answer from it, or with defaults when none is current. Each push needs
 * its pop, which brings back the context before. The second half creates contexts for writing: a
 * new one with units and uncertainty for each call, and three shared ones kept in module-wide
 * handles.
 */
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "StepEntityHandlers.h"
#include "ZynGlobalFunctions.h"
#include "ZynMessageCatalogue.h"
#include "ZynOptionList.h"
#include "ZynOptionR.h"
#include "ZynSdaiError.h"
#include "ZynSystemTools.h"
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The context whose units apply now, and the ones saved below it.
P42Rprcnt* gCurrentContext = nullptr;
// Plain pointers that are not owned here: popping never deletes a wrapper, so a wrapper must
// outlive its time on the stack. The first push saves a null entry, which restores the state
// without a context.
std::vector<P42Rprcnt*> gSavedContexts;

SDAI_NSP::sdaid_stru gParametricContext{};
SDAI_NSP::sdaid_stru gExternalContext{};
SDAI_NSP::sdaid_stru gDocumentParametersContext{};

// Used when no context with an uncertainty is current and the option gives none.
constexpr double kDefaultApproximationTol = 0.01;

// The SI prefixes in the order they are compared; any other prefix is atto.
constexpr std::array<std::pair<const char*, double>, 15> kPrefixes = {{
    {"milli", 1e-3},
    {"centi", 1e-2},
    {"deci", 1e-1},
    {"deca", 1e1},
    {"hecto", 1e2},
    {"kilo", 1e3},
    {"mega", 1e6},
    {"giga", 1e9},
    {"tera", 1e12},
    {"peta", 1e15},
    {"exa", 1e18},
    {"micro", 1e-6},
    {"nano", 1e-9},
    {"pico", 1e-12},
    {"femto", 1e-15},
}};

// The comparison is exact, so only the lower-case names match. An empty text would also fall
// through to 1e-18, so GetUnitFactor must ask for the prefix only when it is set.
double PrefixFactor(const std::string& prefix)
{
    for (const auto& [name, factor] : kPrefixes)
    {
        if (prefix == name)
            return factor;
    }
    return 1e-18;
}

// Uncertainty names that give the model's accuracy, in the order they are tested.
constexpr std::array<const char*, 5> kUncertaintyNames = {"distance_accuracy_value", "model_accuracy",
                                                          "closure", "glob_model_accuracy", "tol_crv"};

SDAI_NSP::sdaid_stru CreateSharedContext(const char* entity, const char* secondEntity, int dimension,
                                         const char* type)
{
    SDAI_NSP::sdaid_stru context = gSdai.CreateInstance(entity, secondEntity);
    // A plain representation_context has no coordinate_space_dimension, so a dimension of 0 skips
    // the attribute.
    if (dimension > 0)
        gSdai.PutIntAttr(context, "coordinate_space_dimension", dimension);
    gSdai.PutStringAttr(context, "context_identifier", "");
    gSdai.PutStringAttr(context, "context_type", type);
    return context;
}

// The cell is a reference so that the new handle is stored for the next call. While it is valid
// the other arguments are ignored, so each cell belongs to one fixed set of them.
SDAI_NSP::sdaid_stru CachedContext(SDAI_NSP::sdaid_stru& cell, const char* entity, const char* secondEntity,
                                   int dimension, const char* type)
{
    if (!gSdai.IsValidInstance(cell))
        cell = CreateSharedContext(entity, secondEntity, dimension, type);
    return cell;
}

// A "dimensional_exponents" with the length exponent given and every other exponent 0.
SDAI_NSP::sdaid_stru CreateDimensionalExponents(double lengthExponent)
{
    SDAI_NSP::sdaid_stru exponents = gSdai.CreateInstance("dimensional_exponents");
    gSdai.PutRealAttr(exponents, "length_exponent", lengthExponent);
    for (const char* name :
         {"mass_exponent", "time_exponent", "electric_current_exponent", "thermodynamic_temperature_exponent",
          "amount_of_substance_exponent", "luminous_intensity_exponent"})
        gSdai.PutRealAttr(exponents, name, 0.0);
    return exponents;
}

// A conversion-based unit of the unit kind: name, value times the base unit, exponents.
SDAI_NSP::sdaid_stru CreateConversionBasedUnit(const char* measureEntity, const char* unitKind,
                                               const char* name, double value, SDAI_NSP::sdaid_stru baseUnit,
                                               double lengthExponent)
{
    // Builds from the inside out, so that each instance exists before another refers to it. An
    // inch becomes a measure of 25.4 with the millimetre as baseUnit, and a length exponent of 1.
    SDAI_NSP::sdaid_stru measure = gSdai.CreateInstance(measureEntity);
    gSdai.PutRealAttr(measure, "value_component", value);
    gSdai.PutInstAttr(measure, "unit_component", baseUnit);
    SDAI_NSP::sdaid_stru exponents = CreateDimensionalExponents(lengthExponent);
    SDAI_NSP::sdaid_stru unit = gSdai.CreateInstance("conversion_based_unit", unitKind);
    gSdai.PutStringAttr(unit, "name", name);
    gSdai.PutInstAttr(unit, "conversion_factor", measure);
    gSdai.PutInstAttr(unit, "dimensions", exponents);
    return unit;
}
} // namespace

// The angle factor starts as that of the context current at this moment, or 1.0, and stays so when
// the new context names no angle unit.
P42Rprcnt::P42Rprcnt(SDAI_NSP::sdaid_stru instance) : Obj(instance), mAngleFactor(GetAngleFactor()) {}

void P42Rprcnt::Register()
{
    gSdai.RegisterHandler(20, "representation_context", &P42Rprcnt::CreateForInstance);
    ResetCachedContexts();
}

Obj* P42Rprcnt::CreateForInstance(SDAI_NSP::sdaid_stru instance)
{
    auto context = std::make_unique<P42Rprcnt>(instance);
    try
    {
        // The first ZynSdaiError ends the reading: a failure in the units keeps the dimension, but
        // the uncertainty is not read.
        context->ReadDimension(instance);
        context->ReadUnits(instance);
        context->ReadUncertainty(instance);
    }
    catch (const ZynSdaiError& error)
    {
        // The context is kept as far as it was read.
        error.Report();
    }
    return context.release();
}

void P42Rprcnt::ReadDimension(SDAI_NSP::sdaid_stru instance)
{
    if (!gSdai.IsKindOf(instance, "geometric_representation_context"))
        return;
    const int dimension = gSdai.GetIntAttr(instance, "coordinate_space_dimension");
    // Anything but 2 or 3 is reported, and mDimension keeps the value it had.
    if (dimension < 2 || dimension > 3)
    {
        const std::string text = ZynSystemTools::Itoa(dimension);
        ZynMessageCatalogue::Report(gMessageCatalogue, 35, GetInstanceName(instance).c_str(), text.c_str());
        return;
    }
    mDimension = dimension;
}

void P42Rprcnt::ReadUnits(SDAI_NSP::sdaid_stru instance)
{
    if (!gSdai.IsKindOf(instance, "global_unit_assigned_context"))
        return;
    const std::vector<SDAI_NSP::sdaid_stru> units = gSdai.GetAggrAttr(instance, "units");
    bool lengthSeen = false;
    bool angleSeen = false;
    for (const SDAI_NSP::sdaid_stru& unit : units)
    {
        if (gSdai.IsKindOf(unit, "length_unit"))
        {
            if (lengthSeen)
            {
                ZynMessageCatalogue::Report(gMessageCatalogue, 16, gSdai.GetInstanceLabel(instance).c_str());
                // Starts afresh so that the last unit counts instead of the product: metre
                // followed by millimetre gives 1.0 * 0.001 * 1000 = 1, not 1000.
                mLengthFactor = 1.0;
            }
            lengthSeen = true;
            // GetUnitFactor answers in metres, and 1000 makes that millimetres: an inch of 0.0254
            // metre contributes 25.4.
            mLengthFactor *= GetUnitFactor(unit, "metre") * 1000.0;
        }
        else if (gSdai.IsKindOf(unit, "plane_angle_unit"))
        {
            if (angleSeen)
            {
                ZynMessageCatalogue::Report(gMessageCatalogue, 17, gSdai.GetInstanceLabel(instance).c_str());
                mAngleFactor = 1.0;
            }
            angleSeen = true;
            mAngleFactor *= GetUnitFactor(unit, "radian");
        }
    }
}

void P42Rprcnt::ReadUncertainty(SDAI_NSP::sdaid_stru instance)
{
    if (!gSdai.IsKindOf(instance, "global_uncertainty_assigned_context"))
        return;
    mHasUncertainty = 0;
    const std::vector<SDAI_NSP::sdaid_stru> measures = gSdai.GetAggrAttr(instance, "uncertainty");
    // The loops do not stop at a match, so with several matching measures the last one in the list
    // counts.
    for (const SDAI_NSP::sdaid_stru& measure : measures)
    {
        const std::string name = gSdai.GetStringAttr(measure, "name");
        for (const char* known : kUncertaintyNames)
        {
            if (!KeywordEquals(name, known))
                continue;
            mHasUncertainty = 1;
            // The measure brings its own unit, which need not be the length unit of the context:
            // 0.00001 in metres gives 1000 * 1 * 0.00001 = 0.01 millimetres.
            mUncertainty = 1000.0 * GetUnitFactor(gSdai.GetInstAttr(measure, "unit_component"), "metre") *
                           gSdai.GetRealAttr(measure, "value_component");
        }
    }
}

// Multiplies the values along the chain down to the SI unit, then applies that unit's prefix. An
// inch defined as 25.4 millimetres gives 25.4 * 0.001 = 0.0254 for "metre".
double P42Rprcnt::GetUnitFactor(SDAI_NSP::sdaid_stru unit, const char* expectedName)
{
    double factor = 1.0;
    // A chain of conversion-based units ends at its SI unit; a cycle would never end, so each unit is
    // followed once.
    std::vector<SDAI_NSP::sdaid_stru> seen;
    while (gSdai.IsKindOf(unit, "conversion_based_unit"))
    {
        for (const SDAI_NSP::sdaid_stru& earlier : seen)
        {
            // For units A and B that refer to each other with values 2 and 3, the third round
            // meets A again and returns 6.
            if (gSdai.IsSameInstance(earlier, unit))
                return factor;
        }
        seen.push_back(unit);
        SDAI_NSP::sdaid_stru conversion = gSdai.GetInstAttr(unit, "conversion_factor");
        factor *= gSdai.GetRealAttr(conversion, "value_component");
        unit = gSdai.GetInstAttr(conversion, "unit_component");
    }
    const std::string name = gSdai.GetEnumAttr(unit, "name");
    // A chain that ends in another SI name is reported, and its factor is returned without the
    // prefix of that last unit.
    if (name != expectedName)
    {
        ZynMessageCatalogue::Report(gMessageCatalogue, 15, expectedName,
                                    gSdai.GetInstanceLabel(unit).c_str());
        return factor;
    }
    if (gSdai.IsAttrSet(unit, "prefix"))
        return factor * PrefixFactor(gSdai.GetEnumAttr(unit, "prefix"));
    return factor;
}

void P42Rprcnt::PushContext(P42Rprcnt* context)
{
    gSavedContexts.push_back(gCurrentContext);
    gCurrentContext = context;
}

void P42Rprcnt::PopContext()
{
    // One pop too many must stop here, as back() on an empty vector is undefined behaviour.
    if (gSavedContexts.empty())
        throw ZynError("Internal error: PopContext");
    gCurrentContext = gSavedContexts.back();
    gSavedContexts.pop_back();
}

P42Rprcnt* P42Rprcnt::GetCurrentContext()
{
    return gCurrentContext;
}

double P42Rprcnt::GetLengthFactor()
{
    return gCurrentContext ? gCurrentContext->mLengthFactor : 1.0;
}

double P42Rprcnt::GetAngleFactor()
{
    return gCurrentContext ? gCurrentContext->mAngleFactor : 1.0;
}

int P42Rprcnt::GetDimension()
{
    return gCurrentContext ? gCurrentContext->mDimension : 3;
}

// The uncertainty of the current context goes first, then a positive option value, then the
// default of 0.01.
double P42Rprcnt::GetUncertainty()
{
    if (gCurrentContext && gCurrentContext->mHasUncertainty)
        return gCurrentContext->mUncertainty;
    // A tolerance of 0 (the option's default) means "not set", as for point comparisons.
    const auto* option = dynamic_cast<const ZynOptionR*>(ZynOptionList::Find("ApproximationTol"));
    // The cast gives null when the option is not found or is of another type, and the default then
    // applies.
    if (option && option->GetValue() > 0.0)
        return option->GetValue();
    return kDefaultApproximationTol;
}

void P42Rprcnt::SetDimension2D()
{
    // Changes the wrapper itself, so the 2 remains after PopContext and applies again when this
    // context is next pushed.
    if (gCurrentContext)
        gCurrentContext->mDimension = 2;
}

// The lengthFactor is the size of the named unit in millimetres, and uncertainty is given in that
// unit. A radians value of 0 makes degrees the angle unit, any other value radians.
SDAI_NSP::sdaid_stru P42Rprcnt::CreateGeometricContext(const char* lengthUnitName, double lengthFactor,
                                                       int radians, double uncertainty)
{
    SDAI_NSP::sdaid_stru context =
        gSdai.CreateInstance("geometric_representation_context", "global_unit_assigned_context",
                             "global_uncertainty_assigned_context");
    gSdai.PutIntAttr(context, "coordinate_space_dimension", 3);
    gSdai.PutStringAttr(context, "context_identifier", "");
    gSdai.PutStringAttr(context, "context_type", "");
    gSdai.CreateAggrAttr(context, "units");

    SDAI_NSP::sdaid_stru lengthUnit = gSdai.CreateInstance("si_unit", "length_unit");
    gSdai.PutEnumAttr(lengthUnit, "name", "metre");
    gSdai.PutEnumAttr(lengthUnit, "prefix", "milli");
    // The millimetre is kept for a factor of exactly 1.0 or without a name. Otherwise it becomes
    // the base of the new unit, and lengthUnit stands for the new one from here on, also in the
    // uncertainty below.
    if (lengthUnitName && lengthFactor != 1.0)
        lengthUnit = CreateConversionBasedUnit("length_measure_with_unit", "length_unit", lengthUnitName,
                                               lengthFactor, lengthUnit, 1.0);
    gSdai.AppendToAggrAttr(context, "units", lengthUnit);

    SDAI_NSP::sdaid_stru angleUnit = gSdai.CreateInstance("si_unit", "plane_angle_unit");
    gSdai.PutEnumAttr(angleUnit, "name", "radian");
    // The number is pi / 180, the radians in one degree. The length exponent is 0 because a plane
    // angle has no dimension.
    if (radians == 0)
        angleUnit = CreateConversionBasedUnit("plane_angle_measure_with_unit", "plane_angle_unit", "DEGREE",
                                              0.017453292519943295, angleUnit, 0.0);
    gSdai.AppendToAggrAttr(context, "units", angleUnit);

    gSdai.CreateAggrAttr(context, "uncertainty");
    SDAI_NSP::sdaid_stru measure = gSdai.CreateInstance("uncertainty_measure_with_unit");
    gSdai.PutRealAttr(measure, "value_component", uncertainty);
    gSdai.PutInstAttr(measure, "unit_component", lengthUnit);
    gSdai.PutStringAttr(measure, "name", "distance_accuracy_value");
    gSdai.PutStringAttr(measure, "description", "");
    gSdai.AppendToAggrAttr(context, "uncertainty", measure);
    gSdai.SetAttrTypePath(measure, 1, "length_measure");
    return context;
}

SDAI_NSP::sdaid_stru P42Rprcnt::GetParametricContext()
{
    // Two dimensions and no units, as parameter values are not lengths.
    return CachedContext(gParametricContext, "geometric_representation_context",
                         "parametric_representation_context", 2, "");
}

SDAI_NSP::sdaid_stru P42Rprcnt::GetExternalContext()
{
    return CachedContext(gExternalContext, "geometric_representation_context", nullptr, 3, "external");
}

SDAI_NSP::sdaid_stru P42Rprcnt::GetDocumentParametersContext()
{
    return CachedContext(gDocumentParametersContext, "representation_context", nullptr, 0,
                         "document parameters");
}

// Handles of one model must not be used in the next, so Register clears them. The instances
// themselves are not deleted.
void P42Rprcnt::ResetCachedContexts()
{
    gParametricContext = gSdai.NullInstance();
    gExternalContext = gSdai.NullInstance();
    gDocumentParametersContext = gSdai.NullInstance();
}

// Drops the pointers without deleting the wrappers, and leaves the cached contexts alone.
void P42Rprcnt::ResetStackForTests()
{
    gCurrentContext = nullptr;
    gSavedContexts.clear();
}
