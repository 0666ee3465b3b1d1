#pragma once
#include "TopoGroup.h"
#include <string>
#include <utility>
#include <vector>

class P42Crtrop;
class ZynCDAModel;

// A shape representation: its items are wrapped while its own context is current, so points and
// placements among them are read in its units.
class P42Shprpr : public TopoGroup
{
public:
    // Kinds of representation that CreateInstance makes.
    enum Kind
    {
        kShape = 0,
        kRepresentation = 1,
        kGeometricallyBoundedSurface = 2,
        kGeometricallyBoundedWireframe = 3,
        kManifoldSurface = 4,
        kAdvancedBrep = 5,
        kFacetedBrep = 6,
        kMechanicalDesignPresentation = 7,
    };

    explicit P42Shprpr(SDAI_NSP::sdaid_stru instance);
    // Releases the cached wrappers of the items; never calls into the toolkit otherwise and never throws.
    ~P42Shprpr() override;

    static void Register();
    static Obj* CreateForInstance(SDAI_NSP::sdaid_stru instance);

    // A new representation of the kind (any unknown kind: "shape_representation"); without items an
    // empty "items" aggregate is created for the caller to append to.
    static SDAI_NSP::sdaid_stru CreateInstance(const std::string& name, SDAI_NSP::sdaid_stru context,
                                               const std::vector<SDAI_NSP::sdaid_stru>* items = nullptr,
                                               int kind = kShape);
    static const char* EntityNameOfKind(int kind);

    bool IsShapeRepresentation() override { return true; }
    SDAI_NSP::sdaid_stru TransformedCopy(P42Crtrop* op) override;

private:
    // Where the item wrappers came from, kept so that the destructor never reads a wrapper the model's
    // cache may have deleted already.
    ZynCDAModel* mModel = nullptr;
    std::vector<std::pair<SDAI_NSP::sdaid_stru, const Obj*>> mItems;
};
