/*
 * Wraps the shape representations of a model and creates new or copied ones. CreateForInstance,
 * installed as a handler by Register, pushes the representation's context, has the base class wrap
 * the items and then records the wrappers it got. Two file-wide tables are shared by all these
 * objects: the list of representations being read, which stops endless nesting, and the holder
 * counts, which the destructor lowers to decide when an item wrapper may go. TransformedCopy makes
 * its new instance through CreateInstance, with the kind found for the source.
 */
#include "P42Shprpr.h"
#include "P42Crtrop.h"
#include "P42Rprcnt.h"
#include "SdaiC.h"
#include "ZynSdaiError.h"
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Kinds tested on a source representation, most special first.
constexpr std::array<std::pair<const char*, int>, 7> kKindTests = {{
    {"geometrically_bounded_surface_shape_representation", P42Shprpr::kGeometricallyBoundedSurface},
    {"geometrically_bounded_wireframe_shape_representation", P42Shprpr::kGeometricallyBoundedWireframe},
    {"manifold_surface_shape_representation", P42Shprpr::kManifoldSurface},
    {"advanced_brep_shape_representation", P42Shprpr::kAdvancedBrep},
    {"faceted_brep_shape_representation", P42Shprpr::kFacetedBrep},
    {"mechanical_design_geometric_presentation_representation", P42Shprpr::kMechanicalDesignPresentation},
    {"shape_representation", P42Shprpr::kShape},
}};

// The first match wins. An advanced brep is also a shape_representation, so that entry has to stay
// last; tried first, it would return kShape and a copy would lose its special entity type.
int KindOf(SDAI_NSP::sdaid_stru representation)
{
    for (const auto& [entity, kind] : kKindTests)
    {
        if (gSdai.IsKindOf(representation, entity))
            return kind;
    }
    return P42Shprpr::kRepresentation;
}

// Passes no items, so the copy starts with an empty aggregate; the operator argument is not used.
SDAI_NSP::sdaid_stru CopyRepresentation(SDAI_NSP::sdaid_stru source, P42Crtrop&)
{
    return P42Shprpr::CreateInstance(gSdai.GetStringAttr(source, "name"),
                                     gSdai.GetInstAttr(source, "context_of_items"), nullptr, KindOf(source));
}

// The representations whose items are being wrapped: one that holds itself, directly or through another,
// would be wrapped without end.
std::vector<SDAI_NSP::sdaid_stru> gInProgress;

class InProgress
{
public:
    explicit InProgress(SDAI_NSP::sdaid_stru instance)
    {
        // The search comes before the push: when it throws, the guard was never built, its
        // destructor does not run and the list keeps just the outer entries. For A holding B
        // holding A, the third guard throws.
        for (const SDAI_NSP::sdaid_stru& open : gInProgress)
        {
            if (SdaiC::IsSameInstance(open, instance))
                throw ZynSdaiError("representation " + gSdai.GetInstanceLabel(instance) + " contains itself");
        }
        gInProgress.push_back(instance);
    }
    ~InProgress() { gInProgress.pop_back(); }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;
};

// How many live representations hold each item wrapper: an item shared by two representations stays
// while the other one still holds it.
std::map<const Obj*, int> gHolders;

// Pops the context pushed for the items, also when wrapping them fails.
class ContextScope
{
public:
    explicit ContextScope(P42Rprcnt* context) { P42Rprcnt::PushContext(context); }
    ~ContextScope() { P42Rprcnt::PopContext(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};
} // namespace

P42Shprpr::P42Shprpr(SDAI_NSP::sdaid_stru instance) : TopoGroup(instance) {}

P42Shprpr::~P42Shprpr()
{
    // The item wrappers go back to the cache they came from, and only while it still holds them and no
    // other representation does; nothing here reads a wrapper or the model.
    const bool ownModelCurrent = mModel && gSdai.GetModel() == mModel;
    for (const auto& [instance, wrapper] : mItems)
    {
        // An item held by two representations has count 2: the first destructor lowers it to 1 and
        // moves on, the second reaches 0, drops the entry and may delete the wrapper. Counts go
        // down even when another model is current.
        const auto holder = gHolders.find(wrapper);
        if (holder != gHolders.end() && --holder->second > 0)
            continue;
        if (holder != gHolders.end())
            gHolders.erase(holder);
        if (ownModelCurrent && gSdai.FindObj(instance) == wrapper)
            gSdai.DeleteObj(instance, true);
    }
}

void P42Shprpr::Register()
{
    gSdai.RegisterHandler(18, "shape_representation", &P42Shprpr::CreateForInstance);
}

Obj* P42Shprpr::CreateForInstance(SDAI_NSP::sdaid_stru instance)
{
    // Has to come before GetObj and SetMembers, because wrapping the items may lead back here for
    // a nested representation.
    InProgress guard(instance);
    auto representation = std::make_unique<P42Shprpr>(instance);
    // The cast gives null when the context's wrapper is of another class; that null is pushed all
    // the same.
    auto* context =
        dynamic_cast<P42Rprcnt*>(gSdai.GetObj(gSdai.GetInstAttr(instance, "context_of_items"), nullptr));
    {
        ContextScope scope(context);
        representation->SetMembers(instance, "items", nullptr);
    }
    // Recorded only after wrapping succeeded. If SetMembers throws, the unique_ptr destroys an
    // object whose mItems is still empty, so no holder count changes.
    representation->mModel = gSdai.GetModel();
    if (const std::vector<Obj*>* members = representation->GetMembers())
    {
        for (const Obj* member : *members)
        {
            representation->mItems.emplace_back(member->GetInstance(), member);
            ++gHolders[member];
        }
    }
    return representation.release();
}

// The reverse of KindOf. A new kind needs a case here and a row in kKindTests, or copying changes
// the entity type.
const char* P42Shprpr::EntityNameOfKind(int kind)
{
    switch (kind)
    {
    case kRepresentation:
        return "representation";
    case kGeometricallyBoundedSurface:
        return "geometrically_bounded_surface_shape_representation";
    case kGeometricallyBoundedWireframe:
        return "geometrically_bounded_wireframe_shape_representation";
    case kManifoldSurface:
        return "manifold_surface_shape_representation";
    case kAdvancedBrep:
        return "advanced_brep_shape_representation";
    case kFacetedBrep:
        return "faceted_brep_shape_representation";
    case kMechanicalDesignPresentation:
        return "mechanical_design_geometric_presentation_representation";
    default:
        return "shape_representation";
    }
}

SDAI_NSP::sdaid_stru P42Shprpr::CreateInstance(const std::string& name, SDAI_NSP::sdaid_stru context,
                                               const std::vector<SDAI_NSP::sdaid_stru>* items, int kind)
{
    SDAI_NSP::sdaid_stru representation = gSdai.CreateInstance(EntityNameOfKind(kind));
    gSdai.PutStringAttr(representation, "name", name);
    gSdai.PutInstAttr(representation, "context_of_items", context);
    if (items)
        gSdai.CreateInstAggr(representation, "items", *items);
    else
        gSdai.CreateAggrAttr(representation, "items");
    return representation;
}

SDAI_NSP::sdaid_stru P42Shprpr::TransformedCopy(P42Crtrop* op)
{
    return P42Crtrop::TransformInstance(GetInstance(), op, &CopyRepresentation);
}
