/*
 * Turns the styled items of a model into colour records attached to the geometry, and writes such
 * records back as style entities. When reading, CreateStyleObjs asks for a wrapper of each styled
 * item; the installed handler merges its style assignments, attaches the result to the item and
 * hands it down to shells, faces or set elements, where EmitStyles, HasColourStyle and
 * GetPointStyle look it up. When writing, CreateStyledItem reuses style entities cached by packed
 * colour and collects the styled items in one presentation representation, until ResetStyleCaches
 * forgets them. FindStyledItem depends on an earlier BuildItemMap.
 */
#include "P46Styitm.h"
#include "P42Rprcnt.h"
#include "P42Shprpr.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynExportFactory.h"
#include "ZynGlobalFunctions.h"
#include "ZynLog.h"
#include "ZynMessageCatalogue.h"
#include "ZynOptionList.h"
#include "ZynSdaiError.h"
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <utility>

namespace
{

struct NamedColour
{
    const char* name;
    COLOR colour;
};

// Components are red, green, blue and alpha from 0 to 1. Alpha is 1 throughout, the value for
// which CreateSurfaceStyle adds no transparency.
constexpr std::array<NamedColour, 8> kPredefinedColours = {{
    {"black", {{0, 0, 0, 1}}},
    {"red", {{1, 0, 0, 1}}},
    {"green", {{0, 1, 0, 1}}},
    {"blue", {{0, 0, 1, 1}}},
    {"yellow", {{1, 1, 0, 1}}},
    {"magenta", {{1, 0, 1, 1}}},
    {"cyan", {{0, 1, 1, 1}}},
    {"white", {{1, 1, 1, 1}}},
}};

// The order matters: ReadPointPart stores the position plus one as the marker number, so inserting
// or moving a name changes what GetPointStyle returns.
constexpr std::array<const char*, 7> kMarkerNames = {"asterisk", "circle",   "dot", "plus",
                                                     "square",   "triangle", "x"};

// The fallback for a colour that can't be read and for a missing point style.
constexpr COLOR kWhite{{1, 1, 1, 1}};

// "item" of each styled item -> the styled item.
std::map<std::uint64_t, SDAI_NSP::sdaid_stru> gItemMap;

// Joins the upper 16 bits of the model id and the instance id into one map key. Model 0x00020001
// with instance 0x15 gives 0x0002000000000015; the lower model bits are dropped.
std::uint64_t InstanceKey(SDAI_NSP::sdaid_stru instance)
{
    return (static_cast<std::uint64_t>(instance.model & 0xFFFF0000u) << 32) | instance.instance;
}

void ReportStyling(SDAI_NSP::sdaid_stru instance, const char* problem)
{
    ZynMessageCatalogue::Report(gMessageCatalogue, 23, gSdai.GetInstanceLabel(instance).c_str(), problem);
}

// The flag is only set here, never cleared, so one flag can gather the result of three channels
// and lead to a single message. A value of 1.2 returns 1.0 and sets it.
float Clamped(float value, bool& outOfRange)
{
    if (value < 0.0f || value > 1.0f)
        outOfRange = true;
    return std::clamp(value, 0.0f, 1.0f);
}

// The curve colour of a curve style, or the problem reported for e.
bool ReadCurveColourOf(SDAI_NSP::sdaid_stru style, SDAI_NSP::sdaid_stru reportOn, const char* problem,
                       COLOR& out)
{
    // On a wrong kind the output colour stays untouched, so the caller keeps what it had and a
    // later element can still supply the colour.
    if (!gSdai.IsKindOf(style, "curve_style"))
    {
        ReportStyling(reportOn, problem);
        return false;
    }
    P46Styitm::ReadColour(gSdai.GetInstAttr(style, "curve_colour"), out);
    return true;
}

// --- writer caches, all of the current model
std::map<std::uint32_t, SDAI_NSP::sdaid_stru> gPointStyles;
std::map<std::uint32_t, SDAI_NSP::sdaid_stru> gCurveStyles;
// The key includes alpha, so an opaque red and a half transparent red get separate surface styles.
std::map<std::uint32_t, SDAI_NSP::sdaid_stru> gSurfaceStyles;
// Created by the first CreateStyledItem of a model and shared by the ones after it.
SDAI_NSP::sdaid_stru gPresentationRep{};

// Writes three channels only; alpha has no place in colour_rgb and is handled by
// CreateSurfaceStyle.
SDAI_NSP::sdaid_stru CreateColourRgb(const COLOR& colour)
{
    SDAI_NSP::sdaid_stru rgb = gSdai.CreateInstance("colour_rgb");
    gSdai.PutStringAttr(rgb, "name", "NONE");
    gSdai.PutRealAttr(rgb, "red", colour.components[0]);
    gSdai.PutRealAttr(rgb, "green", colour.components[1]);
    gSdai.PutRealAttr(rgb, "blue", colour.components[2]);
    return rgb;
}

// The cached style of the key, or the one make creates and the cache keeps.
template <typename Make>
SDAI_NSP::sdaid_stru CachedStyle(std::map<std::uint32_t, SDAI_NSP::sdaid_stru>& cache, std::uint32_t key,
                                 Make make)
{
    // The make function runs only on a miss, and the entry is stored after it returns, so a failed
    // creation leaves nothing behind in the cache.
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const SDAI_NSP::sdaid_stru style = make();
    cache[key] = style;
    return style;
}

// Takes nothing but the colour from the record; marker name and size are fixed. That is why the
// packed colour is enough as the cache key for point styles.
SDAI_NSP::sdaid_stru CreatePointStyle(const StyleRecord& style)
{
    const SDAI_NSP::sdaid_stru colour = CreateColourRgb(style.pointColour);
    const SDAI_NSP::sdaid_stru symbol = gSdai.CreateInstance("pre_defined_point_marker_symbol");
    gSdai.PutStringAttr(symbol, "name", "dot");
    const SDAI_NSP::sdaid_stru pointStyle = gSdai.CreateInstance("point_style");
    gSdai.PutStringAttr(pointStyle, "name", "NONE");
    gSdai.PutInstAttr(pointStyle, "marker", symbol);
    gSdai.PutRealAttr(pointStyle, "marker_size", 1.0);
    // The attribute is a select type, so the measure type must be named along with the number.
    gSdai.SetAttrTypePath(pointStyle, 3, "positive_length_measure");
    gSdai.PutInstAttr(pointStyle, "marker_colour", colour);
    return pointStyle;
}

SDAI_NSP::sdaid_stru CreateCurveStyle(const StyleRecord& style)
{
    const SDAI_NSP::sdaid_stru colour = CreateColourRgb(style.curveColour);
    const SDAI_NSP::sdaid_stru pattern = gSdai.CreateInstance("curve_style_font_pattern");
    // A visible length of 1 followed by a gap of 0 repeats without a break, which describes a
    // solid line.
    gSdai.PutRealAttr(pattern, "visible_segment_length", 1.0);
    gSdai.PutRealAttr(pattern, "invisible_segment_length", 0.0);
    const SDAI_NSP::sdaid_stru font = gSdai.CreateInstance("curve_style_font");
    gSdai.PutStringAttr(font, "name", "line pattern");
    gSdai.CreateInstAggr(font, "pattern_list", {pattern});
    const SDAI_NSP::sdaid_stru curveStyle = gSdai.CreateInstance("curve_style");
    gSdai.PutStringAttr(curveStyle, "name", "NONE");
    gSdai.PutInstAttr(curveStyle, "curve_colour", colour);
    gSdai.PutRealAttr(curveStyle, "curve_width", style.curveWidth);
    gSdai.SetAttrTypePath(curveStyle, 3, "positive_length_measure");
    gSdai.PutInstAttr(curveStyle, "curve_font", font);
    return curveStyle;
}

// Builds the chain from the inside out, because each entity refers to the one made before it:
// colour, fill colour, fill area style, surface fill, side style and last the usage, which is what
// the assignment refers to.
SDAI_NSP::sdaid_stru CreateSurfaceStyle(const StyleRecord& style)
{
    const COLOR& surface = style.surfaceColour;
    const SDAI_NSP::sdaid_stru colour = CreateColourRgb(surface);
    const SDAI_NSP::sdaid_stru fillColour = gSdai.CreateInstance("fill_area_style_colour");
    gSdai.PutStringAttr(fillColour, "name", "NONE");
    gSdai.PutInstAttr(fillColour, "fill_colour", colour);
    const SDAI_NSP::sdaid_stru fillArea = gSdai.CreateInstance("fill_area_style");
    gSdai.PutStringAttr(fillArea, "name", "NONE");
    gSdai.CreateInstAggr(fillArea, "fill_styles", {fillColour});
    const SDAI_NSP::sdaid_stru surfaceFill = gSdai.CreateInstance("surface_style_fill_area");
    gSdai.PutInstAttr(surfaceFill, "fill_area", fillArea);
    const SDAI_NSP::sdaid_stru side = gSdai.CreateInstance("surface_side_style");
    gSdai.PutStringAttr(side, "name", "NONE");
    gSdai.CreateInstAggr(side, "styles", {surfaceFill});
    // Only an alpha of exactly 1 does without the rendering entity. The rendering shares the
    // colour instance of the fill.
    if (surface.components[3] != 1.0f)
    {
        const SDAI_NSP::sdaid_stru transparent = gSdai.CreateInstance("surface_style_transparent");
        gSdai.PutRealAttr(transparent, "transparency", surface.components[3]);
        const SDAI_NSP::sdaid_stru rendering =
            gSdai.CreateInstance("surface_style_rendering_with_properties");
        gSdai.PutEnumAttr(rendering, "rendering_method", "colour_shading");
        gSdai.PutInstAttr(rendering, "surface_colour", colour);
        gSdai.CreateInstAggr(rendering, "properties", {transparent});
        // The rendering must follow the fill area. ReadSurfacePart goes through the elements in
        // order and ReadColour sets alpha to 1, so a fill area read last would wipe out the
        // transparency value.
        gSdai.AppendToAggrAttr(side, "styles", rendering);
    }
    const SDAI_NSP::sdaid_stru usage = gSdai.CreateInstance("surface_style_usage");
    gSdai.PutEnumAttr(usage, "side", "both");
    gSdai.PutInstAttr(usage, "style", side);
    return usage;
}

// The context of the presentation representation: the model's first geometric context, or a new
// millimetre context when the model has none.
SDAI_NSP::sdaid_stru PresentationContext()
{
    const std::vector<SDAI_NSP::sdaid_stru> contexts = gSdai.GetExtent("geometric_representation_context");
    if (!contexts.empty())
        return contexts.front();
    // No unit name and a factor of 1 ask for plain millimetres; the other arguments choose radians
    // and an uncertainty of 0.001 mm.
    return P42Rprcnt::CreateGeometricContext(nullptr, 1.0, 1, 0.001);
}
} // namespace

// The label is fetched here and kept, so Dump can print it without going back to the instance.
P46Styitm::P46Styitm(SDAI_NSP::sdaid_stru instance, bool styledItem)
    : Obj(instance), mLabel(gSdai.GetInstanceLabel(instance)), mStyledItem(styledItem ? 1 : 0)
{
}

// One class serves both entities. The assignment handler is reached from CreateFromStyledItem,
// which merges the wrapper it gets into the styled item's own.
void P46Styitm::Register()
{
    gSdai.RegisterHandler(22, "styled_item", &P46Styitm::CreateForStyledItem);
    gSdai.RegisterHandler(22, "presentation_style_assignment", &P46Styitm::CreateForStyleAssignment);
}

// Sets the output on each normal return, with alpha 1, so callers needn't initialise it but must
// apply transparency afterwards. An RGB of 1.2, 0.5, 0 becomes 1, 0.5, 0 with one message for the
// whole colour.
void P46Styitm::ReadColour(SDAI_NSP::sdaid_stru colour, COLOR& out)
{
    if (gSdai.IsKindOf(colour, "colour_rgb"))
    {
        bool outOfRange = false;
        const auto red = static_cast<float>(gSdai.GetRealAttr(colour, "red"));
        const auto green = static_cast<float>(gSdai.GetRealAttr(colour, "green"));
        const auto blue = static_cast<float>(gSdai.GetRealAttr(colour, "blue"));
        out = COLOR{{Clamped(red, outOfRange), Clamped(green, outOfRange), Clamped(blue, outOfRange), 1.0f}};
        if (outOfRange)
            ReportStyling(colour, "R,G,B values out of range");
        return;
    }
    // Assigned before the checks so that both an unknown entity and an unknown colour name leave
    // white.
    out = kWhite;
    if (!gSdai.IsKindOf(colour, "draughting_pre_defined_colour"))
    {
        ReportStyling(colour, "unknown color type");
        return;
    }
    const std::string name = gSdai.GetStringAttr(colour, "name");
    for (const NamedColour& known : kPredefinedColours)
    {
        if (KeywordEquals(name, known.name))
        {
            out = known.colour;
            return;
        }
    }
    ReportStyling(colour, "unknown 'predefined' color name");
}

Obj* P46Styitm::CreateForStyleAssignment(SDAI_NSP::sdaid_stru instance)
{
    auto style = std::make_unique<P46Styitm>(instance, false);
    // An SDAI error ends the reading but not the object: what was read up to then stays in the
    // record, and the caller still receives a wrapper to merge.
    try
    {
        style->ReadStyleAssignment(instance);
    }
    catch (const ZynSdaiError& error)
    {
        error.Report();
    }
    return style.release();
}

void P46Styitm::ReadStyleAssignment(SDAI_NSP::sdaid_stru instance)
{
    const std::vector<SDAI_NSP::sdaid_stru> styles = gSdai.GetAggrAttr(instance, "styles");
    // Leaves before the mask is cleared, so an empty aggregate keeps the record in its initial
    // state.
    if (styles.empty())
        return;
    mStyle.kinds = 0;
    for (const SDAI_NSP::sdaid_stru& style : styles)
    {
        if (gSdai.IsKindOf(style, "surface_style_usage"))
        {
            ReadSurfacePart(style);
            // The bit says that a surface style was given; surfacePresent says whether a colour
            // came out of it. The two differ when the usage holds no element that yields a colour.
            mStyle.kinds |= StyleRecord::kSurface;
        }
        if (gSdai.IsKindOf(style, "curve_style"))
        {
            // With several curve styles in one assignment the last one decides the colour.
            ReadColour(gSdai.GetInstAttr(style, "curve_colour"), mStyle.curveColour);
            mStyle.curvePresent = 1;
            mStyle.kinds |= StyleRecord::kCurve;
        }
        if (gSdai.IsKindOf(style, "point_style"))
        {
            ReadPointPart(style);
            mStyle.kinds |= StyleRecord::kPoint;
        }
    }
}

// Elements differ in rank. Boundary and parameter line colours count only while no surface colour
// is known, whereas fill areas and renderings overwrite. Boundary red with fill blue therefore
// gives blue in either order.
void P46Styitm::ReadSurfacePart(SDAI_NSP::sdaid_stru usage)
{
    const std::vector<SDAI_NSP::sdaid_stru> elements =
        gSdai.GetAggrAttr(gSdai.GetInstAttr(usage, "style"), "styles");
    for (const SDAI_NSP::sdaid_stru& element : elements)
    {
        if (gSdai.IsKindOf(element, "surface_style_boundary"))
        {
            // The flag is tested first, so once a colour is known the curve style is neither read
            // nor reported.
            if (!mStyle.surfacePresent &&
                ReadCurveColourOf(gSdai.GetInstAttr(element, "style_of_boundary"), element,
                                  "expected curve_style in .style_of_boundary", mStyle.surfaceColour))
                mStyle.surfacePresent = 1;
        }
        else if (gSdai.IsKindOf(element, "surface_style_parameter_line"))
        {
            if (!mStyle.surfacePresent &&
                ReadCurveColourOf(gSdai.GetInstAttr(element, "style_of_parameter_lines"), element,
                                  "expected curve_style in .style_of_parameter_lines", mStyle.surfaceColour))
                mStyle.surfacePresent = 1;
        }
        else if (gSdai.IsKindOf(element, "surface_style_fill_area"))
        {
            const SDAI_NSP::sdaid_stru fillArea = gSdai.GetInstAttr(element, "fill_area");
            const std::vector<SDAI_NSP::sdaid_stru> fills = gSdai.GetAggrAttr(fillArea, "fill_styles");
            // Only the first fill counts. An empty list takes the same path as a first fill of
            // another kind and is reported.
            if (!fills.empty() && gSdai.IsKindOf(fills.front(), "fill_area_style_colour"))
            {
                ReadColour(gSdai.GetInstAttr(fills.front(), "fill_colour"), mStyle.surfaceColour);
                mStyle.surfacePresent = 1;
            }
            else
            {
                ReportStyling(fillArea, "expected fill_area_style_color");
            }
        }
        else if (gSdai.IsKindOf(element, "surface_style_rendering_with_properties"))
        {
            mStyle.surfacePresent = 1;
            // Must run before the property loop, because ReadColour resets alpha to 1 and would
            // discard the transparency.
            ReadColour(gSdai.GetInstAttr(element, "surface_colour"), mStyle.surfaceColour);
            const std::vector<SDAI_NSP::sdaid_stru> properties = gSdai.GetAggrAttr(element, "properties");
            for (const SDAI_NSP::sdaid_stru& property : properties)
            {
                if (gSdai.IsKindOf(property, "surface_style_transparent"))
                    mStyle.surfaceColour.components[3] =
                        static_cast<float>(gSdai.GetRealAttr(property, "transparency"));
            }
        }
    }
}

void P46Styitm::ReadPointPart(SDAI_NSP::sdaid_stru pointStyle)
{
    ReadColour(gSdai.GetInstAttr(pointStyle, "marker_colour"), mStyle.pointColour);
    const std::string name = gSdai.GetStringAttr(gSdai.GetInstAttr(pointStyle, "marker"), "name");
    // Compares the text exactly, including upper and lower case, since a std::string is compared
    // with each literal.
    const auto found = std::find(kMarkerNames.begin(), kMarkerNames.end(), name);
    if (found == kMarkerNames.end())
    {
        ReportStyling(pointStyle, "unknown marker name");
        // An unknown marker still counts as a point style: its colour is kept and only the marker
        // number is 0.
        mStyle.marker = 0;
    }
    else
    {
        // Adding one keeps 0 free for an unknown marker: "dot" at index 2 is stored as 3.
        mStyle.marker = static_cast<int>(found - kMarkerNames.begin()) + 1;
    }
    mStyle.pointPresent = 1;
}

// Merges assignments in the order of the aggregate, so for each kind the first assignment that has
// it wins. The caller owns the returned object, which is not yet attached to any item.
P46Styitm* P46Styitm::CreateFromStyledItem(SDAI_NSP::sdaid_stru instance)
{
    auto style = std::make_unique<P46Styitm>(instance, true);
    const std::vector<SDAI_NSP::sdaid_stru> assignments = gSdai.GetAggrAttr(instance, "styles");
    for (const SDAI_NSP::sdaid_stru& assignment : assignments)
    {
        // Only assignment wrappers are merged and dropped here; any other wrapper may be in use elsewhere.
        if (!gSdai.IsKindOf(assignment, "presentation_style_assignment"))
            continue;
        auto* wrapper = dynamic_cast<P46Styitm*>(gSdai.GetObj(assignment, nullptr));
        // False means that surface, curve and point are all filled, so later assignments have
        // nothing to add.
        if (wrapper && !style->MergeStyles(*wrapper))
            break;
        // The wrapper is no longer needed because MergeStyles has copied its values into the new
        // record.
        gSdai.DeleteObj(assignment, true);
    }
    // Visibility isn't stored on the styled item itself; it follows from whether at least one
    // invisibility entity lists it.
    const std::vector<SDAI_NSP::sdaid_stru> hiders =
        gSdai.UsedIn(instance, "invisibility", "invisible_items", true);
    style->mInvisible = hiders.empty() ? 0 : 1;
    return style.release();
}

Obj* P46Styitm::CreateForStyledItem(SDAI_NSP::sdaid_stru instance)
{
    std::unique_ptr<P46Styitm> style(CreateFromStyledItem(instance));
    const SDAI_NSP::sdaid_stru item = gSdai.GetInstAttr(instance, "item");
    // The item may already have a style, from another styled item or handed down from a parent.
    // The new one keeps its own kinds and takes only the missing ones: with a surface of its own
    // and an old surface and curve, it adds just the curve.
    if (P46Styitm* old = gSdai.FindStyleObj(item))
    {
        style->MergeStyles(*old);
        // A shared style is still the entry of other shells, faces or elements, so deleting it
        // would leave them dangling. The second test makes sure the cache holds this very object
        // under that instance.
        if (!old->IsShared() && gSdai.FindObj(old->GetInstance()) == old)
            gSdai.DeleteObj(old->GetInstance(), true);
    }
    // Follows the deletion directly, so the item's entry doesn't go on pointing at the old style.
    gSdai.SetStyleObj(item, style.get());
    style->mAssignedTo.push_back(item);
    // For these two formats the style stays on the item alone; for others its parts get it as
    // well. The names are compared exactly.
    const std::string format = ZynOptionList::Text("OutFormat");
    if (format != "OpenInventor" && format != "VRML")
        style->HandDown(item);
    return style.release();
}

// Without replace, a target that already has a style keeps it. The target is remembered so that
// ClearStyleObjs can remove its entry, and the shared mark keeps CreateForStyledItem from deleting
// the object while other targets use it.
void P46Styitm::Assign(SDAI_NSP::sdaid_stru target, bool replace)
{
    if (!replace && gSdai.FindStyleObj(target))
        return;
    gSdai.SetStyleObj(target, this);
    mAssignedTo.push_back(target);
    mShared = 1;
}

// Faces with a style of their own keep it; the shell's style fills in the others.
void P46Styitm::AssignToFaces(SDAI_NSP::sdaid_stru shell)
{
    const std::vector<SDAI_NSP::sdaid_stru> faces = gSdai.GetAggrAttr(shell, "cfs_faces");
    for (const SDAI_NSP::sdaid_stru& face : faces)
        Assign(face, false);
}

// Covers the direct parts of a few item types and does nothing for the rest. The item itself is
// already attached by the caller, so for a shell only the faces remain.
void P46Styitm::HandDown(SDAI_NSP::sdaid_stru item)
{
    if (gSdai.IsKindOf(item, "open_shell") || gSdai.IsKindOf(item, "closed_shell"))
    {
        AssignToFaces(item);
    }
    else if (gSdai.IsKindOf(item, "shell_based_surface_model"))
    {
        const std::vector<SDAI_NSP::sdaid_stru> shells = gSdai.GetAggrAttr(item, "sbsm_boundary");
        for (const SDAI_NSP::sdaid_stru& shell : shells)
        {
            Assign(shell, false);
            AssignToFaces(shell);
        }
    }
    else if (gSdai.IsKindOf(item, "manifold_solid_brep"))
    {
        const SDAI_NSP::sdaid_stru shell = gSdai.GetInstAttr(item, "outer");
        Assign(shell, false);
        AssignToFaces(shell);
    }
    else if (gSdai.IsKindOf(item, "geometric_set"))
    {
        // geometric_curve_set is a geometric_set.
        const std::vector<SDAI_NSP::sdaid_stru> elements = gSdai.GetAggrAttr(item, "elements");
        // Here the set's style replaces an earlier one. If the element's own styled item is read
        // later, CreateForStyledItem puts that one on top again and merges the set's style into
        // it.
        for (const SDAI_NSP::sdaid_stru& element : elements)
            Assign(element, true);
    }
}

// Copies each kind as a whole and only where this object lacks it, so existing values are never
// mixed with or overwritten by the other's. The other object is not changed.
bool P46Styitm::MergeStyles(const P46Styitm& other)
{
    const StyleRecord& from = other.mStyle;
    if ((from.kinds & StyleRecord::kCurve) && !HasCurveStyle())
    {
        mStyle.curvePresent = from.curvePresent;
        mStyle.curveColour = from.curveColour;
        mStyle.curveWidth = from.curveWidth;
        mStyle.kinds |= StyleRecord::kCurve;
    }
    if ((from.kinds & StyleRecord::kPoint) && !HasPointStyle())
    {
        mStyle.pointPresent = from.pointPresent;
        mStyle.pointColour = from.pointColour;
        mStyle.marker = from.marker;
        mStyle.kinds |= StyleRecord::kPoint;
    }
    if ((from.kinds & StyleRecord::kSurface) && !HasSurfaceStyle())
    {
        mStyle.surfacePresent = from.surfacePresent;
        mStyle.surfaceColour = from.surfaceColour;
        mStyle.kinds |= StyleRecord::kSurface;
    }
    constexpr int kAll = StyleRecord::kSurface | StyleRecord::kCurve | StyleRecord::kPoint;
    // True while a kind is still missing. With surface and curve set it returns true; once point
    // is added the mask is complete and it returns false.
    return (mStyle.kinds & kAll) != kAll;
}

// Prints the colour of the surface style only, without alpha, and stops early when there is none.
void P46Styitm::Dump() const
{
    ZynLog& log = gConsoleLog;
    log << "styled_item: " << mLabel << std::endl;
    log << "has point style:   " << (HasPointStyle() ? "yes" : "no") << std::endl;
    log << "has curve style:   " << (HasCurveStyle() ? "yes" : "no") << std::endl;
    if (!HasSurfaceStyle())
        return;
    log << "has surface style" << std::endl;
    const COLOR& c = mStyle.surfaceColour;
    log << "color: "
        << "[" << c.components[0] << "]"
        << "[" << c.components[1] << "]"
        << "[" << c.components[2] << "]" << std::endl;
}

// A curve or surface style on the first instance is enough, but the second counts only with a
// surface style. Point styles do not count for either.
bool P46Styitm::HasColourStyle(SDAI_NSP::sdaid_stru instance, SDAI_NSP::sdaid_stru second)
{
    if (const P46Styitm* style = gSdai.FindStyleObj(instance))
    {
        if (style->HasCurveStyle() || style->HasSurfaceStyle())
            return true;
    }
    if (!gSdai.IsValidInstance(second))
        return false;
    const P46Styitm* other = gSdai.FindStyleObj(second);
    return other && other->HasSurfaceStyle();
}

// The colour is set in both cases. A result of 0 means either no point style, with white, or an
// unknown marker, with the colour that was read; otherwise it is the position in kMarkerNames plus
// one.
int P46Styitm::GetPointStyle(SDAI_NSP::sdaid_stru instance, COLOR& out)
{
    const P46Styitm* style = gSdai.FindStyleObj(instance);
    if (!style || !style->HasPointStyle())
    {
        out = kWhite;
        return 0;
    }
    out = style->mStyle.pointColour;
    return style->mStyle.marker;
}

// The surface of the first instance takes precedence over that of the second. A curve style alone
// doesn't end the search: if the first has only a curve style and the second a surface, both are
// sent to the exporter. Without a current exporter nothing happens.
void P46Styitm::EmitStyles(SDAI_NSP::sdaid_stru instance, SDAI_NSP::sdaid_stru second)
{
    ZynSpecExport* exporter = ZynGetCurrentExport();
    if (!exporter)
        return;
    if (const P46Styitm* style = gSdai.FindStyleObj(instance))
    {
        if (style->HasCurveStyle())
            exporter->OutDrawStyle(style->mStyle.curveColour);
        if (style->HasSurfaceStyle())
        {
            exporter->OutMaterial(style->mStyle.surfaceColour, false);
            return;
        }
    }
    if (!gSdai.IsValidInstance(second))
        return;
    if (const P46Styitm* other = gSdai.FindStyleObj(second); other && other->HasSurfaceStyle())
        exporter->OutMaterial(other->mStyle.surfaceColour, false);
}

void P46Styitm::CreateStyleObjs(ZynCDAModel* model)
{
    gSdai.SetModel(model, true);
    const std::vector<SDAI_NSP::sdaid_stru> styledItems = gSdai.GetExtent("styled_item");
    for (const SDAI_NSP::sdaid_stru& styledItem : styledItems)
    {
        // Overriding styled items are styled items too and would otherwise be attached like the
        // plain ones.
        if (gSdai.IsKindOf(styledItem, "over_riding_styled_item"))
            continue;
        // Caught per item, so one broken styled item is reported and the rest are still read.
        try
        {
            // The result is ignored on purpose: creating the wrapper is what attaches the style to
            // the item and its parts.
            gSdai.GetObj(styledItem, nullptr);
        }
        catch (const ZynSdaiError& error)
        {
            error.Report();
        }
    }
    // No model is current after this call, so a caller that goes on working with the model has to
    // select it again.
    gSdai.SetModel(nullptr, true);
}

// Works on the model that is current at the call, since it doesn't select one as CreateStyleObjs
// does.
void P46Styitm::ClearStyleObjs()
{
    const std::vector<SDAI_NSP::sdaid_stru> styledItems = gSdai.GetExtent("styled_item");
    for (const SDAI_NSP::sdaid_stru& styledItem : styledItems)
    {
        if (gSdai.IsKindOf(styledItem, "over_riding_styled_item"))
            continue;
        if (auto* style = dynamic_cast<P46Styitm*>(gSdai.FindValidObj(styledItem)))
        {
            // No entry may point at the object once it is gone.
            for (const SDAI_NSP::sdaid_stru& target : style->mAssignedTo)
            {
                // A target may have passed to another style since, through a replacing Assign or a
                // later styled item; that entry must stay.
                if (gSdai.FindStyleObj(target) == style)
                    gSdai.SetStyleObj(target, nullptr);
            }
        }
        // Deleted only after the loop, which reads mAssignedTo from this object.
        gSdai.DeleteObj(styledItem, true);
        gSdai.SetStyleObj(styledItem, nullptr);
    }
}

// Starts from an empty map, so entries of an earlier model are gone. When several styled items
// name the same item, the last one in the extent wins. The map isn't updated by CreateStyledItem;
// call this again to include new ones.
void P46Styitm::BuildItemMap()
{
    gItemMap.clear();
    const std::vector<SDAI_NSP::sdaid_stru> styledItems = gSdai.GetExtent("styled_item");
    for (const SDAI_NSP::sdaid_stru& styledItem : styledItems)
        gItemMap[InstanceKey(gSdai.GetInstAttr(styledItem, "item"))] = styledItem;
}

// Gives the null instance when the item has no styled item or the map hasn't been built.
SDAI_NSP::sdaid_stru P46Styitm::FindStyledItem(SDAI_NSP::sdaid_stru instance)
{
    const auto found = gItemMap.find(InstanceKey(instance));
    return found == gItemMap.end() ? gSdai.NullInstance() : found->second;
}

// The bits in kinds decide what is written, not the present flags. Styles are appended in the
// order point, curve, surface.
SDAI_NSP::sdaid_stru P46Styitm::CreateStyledItem(const std::string& name, SDAI_NSP::sdaid_stru item,
                                                 const StyleRecord& style, int byContext)
{
    // Only the value 1 selects the by-context entity; any other number gives the plain assignment.
    const SDAI_NSP::sdaid_stru assignment = gSdai.CreateInstance(
        byContext == 1 ? "presentation_style_by_context" : "presentation_style_assignment");
    gSdai.CreateAggrAttr(assignment, "styles");
    if (style.kinds & StyleRecord::kPoint)
    {
        // Capturing by reference is enough because CachedStyle calls the function before it
        // returns and doesn't keep it.
        const SDAI_NSP::sdaid_stru pointStyle = CachedStyle(gPointStyles, PackColour(style.pointColour),
                                                            [&style] { return CreatePointStyle(style); });
        gSdai.AppendToAggrAttr(assignment, "styles", pointStyle);
    }
    if (style.kinds & StyleRecord::kCurve)
    {
        const SDAI_NSP::sdaid_stru curveStyle = CachedStyle(gCurveStyles, PackColour(style.curveColour),
                                                            [&style] { return CreateCurveStyle(style); });
        gSdai.AppendToAggrAttr(assignment, "styles", curveStyle);
    }
    if (style.kinds & StyleRecord::kSurface)
    {
        const SDAI_NSP::sdaid_stru surfaceStyle = CachedStyle(gSurfaceStyles, PackColour(style.surfaceColour),
                                                              [&style] { return CreateSurfaceStyle(style); });
        gSdai.AppendToAggrAttr(assignment, "styles", surfaceStyle);
    }
    const SDAI_NSP::sdaid_stru styledItem = gSdai.CreateInstance("styled_item");
    gSdai.PutStringAttr(styledItem, "name", name);
    gSdai.CreateInstAggr(styledItem, "styles", {assignment});
    gSdai.PutInstAttr(styledItem, "item", item);
    // Passing no items makes CreateInstance set up an empty aggregate, which the append below
    // needs.
    if (!gSdai.IsValidInstance(gPresentationRep))
        gPresentationRep = P42Shprpr::CreateInstance("", PresentationContext(), nullptr,
                                                     P42Shprpr::kMechanicalDesignPresentation);
    gSdai.AppendToAggrAttr(gPresentationRep, "items", styledItem);
    return styledItem;
}

// Red ends up in the top byte and alpha in the lowest. Each component is cut, not rounded, to a
// byte: 1, 0.5, 0, 1 gives 255, 127, 0, 255 and the key 0xFF7F00FF. Components must lie in 0 to 1,
// as a larger one would carry into the neighbouring byte.
std::uint32_t P46Styitm::PackColour(const COLOR& colour)
{
    const auto byte = [](float value)
    { return static_cast<std::uint32_t>(static_cast<std::int64_t>(value * 255)); };
    return ((byte(colour.components[0]) * 256u + byte(colour.components[1])) * 256u +
            byte(colour.components[2])) *
               256u +
           byte(colour.components[3]);
}

// Reverses the byte order of PackColour but can't restore what was cut off: 0.5 was packed as 127
// and comes back as about 0.498.
void P46Styitm::UnpackColour(std::uint32_t key, COLOR& out)
{
    out.components[0] = static_cast<float>((key >> 24) & 0xFFu) / 255.0f;
    out.components[1] = static_cast<float>((key >> 16) & 0xFFu) / 255.0f;
    out.components[2] = static_cast<float>((key >> 8) & 0xFFu) / 255.0f;
    out.components[3] = static_cast<float>(key & 0xFFu) / 255.0f;
}

// Channels are given as 0 to 255 and not clamped; 128 becomes about 0.502. The kind has to be a
// single flag, since each branch tests for equality. Calls add up: surface followed by curve
// returns a mask with both bits.
int P46Styitm::SetStyleColour(StyleRecord& style, int red, int green, int blue, int alpha, int kind)
{
    const COLOR colour{{red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f}};
    if (kind == StyleRecord::kSurface)
    {
        style.surfaceColour = colour;
        style.surfacePresent = 1;
    }
    else if (kind == StyleRecord::kCurve)
    {
        style.curveColour = colour;
        style.curvePresent = 1;
    }
    else if (kind == StyleRecord::kPoint)
    {
        style.pointColour = colour;
        style.pointPresent = 1;
    }
    style.kinds |= kind;
    return style.kinds;
}

// Needed whenever another model is to be written, because the cached instances belong to the
// previous one and new styled items would refer to them. The item map is not touched; BuildItemMap
// clears it itself.
void P46Styitm::ResetStyleCaches()
{
    gPointStyles.clear();
    gCurveStyles.clear();
    gSurfaceStyles.clear();
    gPresentationRep = SDAI_NSP::sdaid_stru{};
}
