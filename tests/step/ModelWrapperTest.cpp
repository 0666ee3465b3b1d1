/*
 * Tests the model wrapper on its own: how it picks a factory row for an instance and counts its
 * use, what it does with the wrappers it stores, and how it decides visibility and its target file
 * name. Models are mostly built bare, with only the factory rows a test passes in, so the row
 * order is known exactly. Factories that count deletions or return nothing make the wrapper's
 * choices and ownership observable.
 */
#include "ModelTestSupport.h"
#include "Obj.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynFolderTools.h"
#include <gtest/gtest.h>

namespace
{
// Shared by the tests in this file, so a test that reads it sets it to zero first.
int gDeletedWrappers = 0;

// A wrapper that counts its deletion.
class CountedObj : public Obj
{
public:
    explicit CountedObj(SdaiInstance instance) : Obj(instance) {}
    ~CountedObj() override { ++gDeletedWrappers; }
};

Obj* MakeCounted(SdaiInstance instance)
{
    return new CountedObj(instance);
}

// Stands for a factory that is chosen but produces no wrapper.
Obj* MakeNothing(SdaiInstance)
{
    return nullptr;
}

SdaiC::HandlerRecord Handler(const char* name, ZynObjFactory factory = &MakeCounted)
{
    return SdaiC::HandlerRecord{0, name, factory};
}

// Gives each row as "name:use" in its current order, so one comparison covers both the counting
// and the moving of rows.
std::vector<std::string> RowNames(const ZynCDAModel& model)
{
    std::vector<std::string> names;
    for (const auto& row : model.GetEffectiveEntities())
        names.push_back(row.entityName + ":" + std::to_string(row.use));
    return names;
}

// A bare output model with the given factory rows and nothing registered.
class ModelWrapper : public ModelSessionTest
{
protected:
    // The fixture keeps ownership and the returned pointer is only borrowed. A second call would
    // delete the first model. Rows are added before any instance exists, so their extent counts
    // start from an empty model.
    ZynCDAModelStep* Bare(const std::vector<SdaiC::HandlerRecord>& handlers)
    {
        std::string repository;
        const SdaiModel id = gSdai.CreateCDAModel("bare", repository, "AUTOMOTIVE_DESIGN");
        model.reset(new ZynCDAModelStep("bare", "bare", repository, id, "", 0));
        for (const auto& handler : handlers)
            model->AddEffectiveEntity(handler);
        return model.get();
    }
    std::unique_ptr<ZynCDAModelStep> model;
};
} // namespace

// A counted creation raises the row's use and may swap the row with a later one. On the first step
// cartesian_point changes places with product, the last row of smaller use, while direction keeps
// its place; a plain shift would have put direction first.
TEST_F(ModelWrapper, CountedUseMovesARowBehindTheRowsOfSmallerUse)
{
    ZynCDAModelStep* m = Bare({Handler("cartesian_point"), Handler("direction"), Handler("product")});
    const SdaiInstance point = NewInstance(m, "cartesian_point");
    const SdaiInstance direction = NewInstance(m, "direction");
    EXPECT_EQ(RowNames(*m), (std::vector<std::string>{"cartesian_point:0", "direction:0", "product:0"}));

    // The steps run on one model and build on each other. At 2 against 2 direction stays where it
    // is, because only a strictly smaller use lets a row pass; at 3 it moves behind
    // cartesian_point.
    const struct
    {
        SdaiInstance instance;
        std::vector<std::string> rows;
    } steps[] = {
        {point, {"product:0", "direction:0", "cartesian_point:1"}},
        {point, {"product:0", "direction:0", "cartesian_point:2"}},
        // Followed only by a row of higher use: stays.
        {direction, {"product:0", "direction:1", "cartesian_point:2"}},
        {direction, {"product:0", "direction:2", "cartesian_point:2"}},
        {direction, {"product:0", "cartesian_point:2", "direction:3"}},
    };
    for (const auto& step : steps)
    {
        delete m->CreateObj(step.instance, 1, nullptr);
        EXPECT_EQ(RowNames(*m), step.rows);
    }
    const auto& rows = m->GetEffectiveEntities();
    // Row 2 is now direction, chosen three times. Its live count is 3 as well, although each
    // wrapper was deleted right after its creation: deleting a wrapper does not lower it.
    EXPECT_EQ(rows[2].sel, 3);
    EXPECT_EQ(rows[2].live, 3);
}

// With 0 as second argument the wrapper is still made, but use, order and live count stay
// untouched.
TEST_F(ModelWrapper, UncountedCreationNeitherCountsNorMovesByUse)
{
    ZynCDAModelStep* m = Bare({Handler("cartesian_point"), Handler("direction")});
    const SdaiInstance point = NewInstance(m, "cartesian_point");
    delete m->CreateObj(point, 0, nullptr);
    EXPECT_EQ(RowNames(*m), (std::vector<std::string>{"cartesian_point:0", "direction:0"}));
    EXPECT_EQ(m->GetEffectiveEntities()[0].live, 0);
}

TEST_F(ModelWrapper, ANameWithoutRowFallsBackToTheKindAndThenToTheGenericWrapper)
{
    ZynCDAModelStep* m = Bare({Handler("cartesian_point"), Handler("no_such_entity")});
    const auto& rows = m->GetEffectiveEntities();
    EXPECT_EQ(rows[1].constructor, nullptr) << "a type the schema lacks gives an inactive row";
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_TRUE(rows[1].extentName.empty());

    const SdaiInstance point = NewInstance(m, "cartesian_point");
    gDeletedWrappers = 0;
    // The name leads to a row without a constructor, so the choice falls back to the instance's
    // own kind, and the cartesian_point factory makes the wrapper.
    Obj* byKind = m->CreateObj(point, 1, "no_such_entity");
    EXPECT_NE(dynamic_cast<CountedObj*>(byKind), nullptr);
    delete byKind;
    EXPECT_EQ(gDeletedWrappers, 1);

    const SdaiInstance product = NewInstance(m, "product");
    // No row fits a product, so a plain Obj comes back rather than null. The caller still has to
    // delete it.
    Obj* generic = m->CreateObj(product, 1, nullptr);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(dynamic_cast<CountedObj*>(generic), nullptr);
    EXPECT_TRUE(SdaiC::IsSameInstance(generic->GetInstance(), product));
    delete generic;
    // The inactive row has no entity name, hence ":0". It now stands first because
    // cartesian_point, with use 1, was swapped behind it.
    EXPECT_EQ(RowNames(*m), (std::vector<std::string>{":0", "cartesian_point:1"}))
        << "the generic wrapper is not counted";
}

// sel counts the choice of a row and live counts the wrappers that came out of it, so a factory
// that returns null raises only the first.
TEST_F(ModelWrapper, AConstructorWithoutResultStillCountsTheChoice)
{
    ZynCDAModelStep* m = Bare({Handler("product", &MakeNothing)});
    EXPECT_EQ(m->CreateObj(NewInstance(m, "product"), 1, nullptr), nullptr);
    EXPECT_EQ(m->GetEffectiveEntities()[0].sel, 1);
    EXPECT_EQ(m->GetEffectiveEntities()[0].live, 0);
}

TEST_F(ModelWrapper, ACatiaModelCountsNoExtents)
{
    std::string repository;
    const SdaiModel id = gSdai.CreateCDAModel("catia", repository, "AUTOMOTIVE_DESIGN");
    // The instance exists before the row is added, so a count of 0 below comes from the kind of
    // model and not from an empty extent.
    sdaiCreateInstanceBN(id, "product");
    ZynCDAModelCatia catia("catia", "catia", repository, id);
    catia.AddEffectiveEntity(Handler("product"));
    EXPECT_EQ(catia.GetKind(), ZynCDAModel::KIND_CATIA);
    EXPECT_EQ(catia.GetSendingSystem(), "CATIAV5");
    EXPECT_EQ(catia.GetEffectiveEntities()[0].count, 0);
    EXPECT_TRUE(catia.GetEffectiveEntities()[0].extentName.empty());

    ZynCDAModelStep* step = Bare({Handler("product")});
    sdaiCreateInstanceBN(step->GetModelId(), "product");
    // The row was added while the model was still empty, so the new product shows up only after a
    // recount.
    step->RecountEntities();
    EXPECT_EQ(step->GetEffectiveEntities()[0].count, 1);
}

// SetObj hands the wrapper to the model, which deletes it together with itself. The NoObj marker
// is not a real object: deleting it would be an invalid delete, so the model has to skip it.
TEST_F(ModelWrapper, DeletingTheModelDeletesLiveWrappersOnly)
{
    gDeletedWrappers = 0;
    ZynCDAModelStep* m = Bare({Handler("cartesian_point")});
    const SdaiInstance live = NewInstance(m, "cartesian_point");
    const SdaiInstance marked = NewInstance(m, "cartesian_point");
    m->SetObj(live, m->CreateObj(live, 1, nullptr));
    m->SetObj(marked, ZynCDAModel::NoObj());
    EXPECT_EQ(m->FindObj(marked), ZynCDAModel::NoObj());
    // Tells the two empty answers apart: the marker for an instance known to have no wrapper, null
    // for one that was never set.
    EXPECT_EQ(m->FindObj(SdaiInstance{live.model, 999}), nullptr);
    model.reset();
    EXPECT_EQ(gDeletedWrappers, 1);
}

TEST_F(ModelWrapper, VisibilityFollowsLayerModeAndInvisibility)
{
    ZynCDAModelStep* m = Bare({});
    // The model is made current for the layer and invisibility lookups and closed again at the
    // end, since the fixture and not the session owns it.
    gSdai.SetModel(m, true);
    const SdaiInstance hidden = NewInstance(m, "cartesian_point");
    const SdaiInstance shown = NewInstance(m, "cartesian_point");
    const SdaiInstance invisibility = NewInstance(m, "invisibility");
    SdaiAggr items = sdaiCreateAggrBN(invisibility, "invisible_items");
    sdaiAdd(items, sdaiINSTANCE, hidden);

    EXPECT_TRUE(m->IsVisible(hidden)) << "no layers, invisibility off";
    m->SetInvisibility(1);
    EXPECT_FALSE(m->IsVisible(hidden));
    EXPECT_TRUE(m->IsVisible(shown));
    // No layer has been selected yet, so no instance can match. The invisibility setting does not
    // override this, as the check after switching it off shows.
    m->SetLayerMode(2);
    EXPECT_FALSE(m->IsVisible(shown)) << "a selection without match hides everything";
    m->SetInvisibility(0);
    EXPECT_FALSE(m->IsVisible(shown));

    const SdaiInstance layer = NewInstance(m, "presentation_layer_assignment");
    SdaiAggr assigned = sdaiCreateAggrBN(layer, "assigned_items");
    sdaiAdd(assigned, sdaiINSTANCE, shown);
    m->SetLayerMode(1);
    m->AddSelectedLayer(layer);
    EXPECT_TRUE(m->IsVisible(shown));
    EXPECT_FALSE(m->IsVisible(hidden)) << "not on a selected layer";
    gSdai.CloseModel(m, 2);
}

TEST_F(ModelWrapper, TargetNameFollowsOutFileAndAssemblyMapping)
{
    const std::string outDir = ZynFolderTools::GetOutFileDir();
    // Under CC6 a file other than OutFile is named from OutFile's stem and its own: "out" and
    // "part" give "out_part.stp". A name that already starts with "out_" is not prefixed twice,
    // and the extension x_t gives way to stp. Under CC1 the result is OutFile itself, whatever the
    // model's name.
    const struct
    {
        const char* asmMap;
        std::string fileName;
        std::string expected;
    } cases[] = {
        {"CC6", temp.File("out.stp"), temp.File("out.stp")},
        {"CC6", "/elsewhere/part.stp", outDir + "out_part.stp"},
        {"CC6", "/elsewhere/out_part.x_t", outDir + "out_part.stp"},
        {"CC1", "/elsewhere/part.stp", temp.File("out.stp")},
    };
    for (const auto& c : cases)
    {
        SetOption("AsmMap", c.asmMap);
        ZynCDAModelStep wrapper(c.fileName, c.fileName, "repository000000", SdaiInstance{1 << 16, 0}, "", 0);
        EXPECT_EQ(wrapper.GetTargetName(), c.expected) << c.asmMap << " " << c.fileName;
    }
}

TEST_F(ModelWrapper, InputFlagAndModelNumbersOfTheWrappers)
{
    // Model numbers come from a counter shared by the wrappers, so it is reset to make them start
    // at 1. Stamps are counted per wrapper, so both get 1, while the total adds them up to 2.
    ZynCDAModel::ResetCountersForTests();
    ZynCDAModelStep input("a.stp", "/d/a.stp", "repository000000", SdaiInstance{1 << 16, 0}, "sys", 1);
    ZynCDAModelStep output("b.stp", "b.stp", "repository000000", SdaiInstance{2 << 16, 0}, "", 0);
    EXPECT_EQ(input.IsInput(), 1);
    EXPECT_EQ(output.IsInput(), 0);
    EXPECT_EQ(input.GetModelNumber(), 1);
    EXPECT_EQ(output.GetModelNumber(), 2);
    EXPECT_EQ(input.GetKind(), ZynCDAModel::KIND_STEP);
    EXPECT_EQ(input.NextStamp(), 1);
    EXPECT_EQ(output.NextStamp(), 1);
    EXPECT_EQ(ZynCDAModel::GetStampTotal(), 2);
}
