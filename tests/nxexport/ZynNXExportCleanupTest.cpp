/*
 * Exercises the exporter's clean-up steps: removal of obsolete, broken and wrapper links, of
 * suppressions and hidden states, and of invalid constraints. A test builds a small product from
 * part text, in the link tests sets occurrence markers by hand, runs the clean-up call and then
 * compares what is left with the statistics entries or the log. Obsolete and broken links go only
 * from products handed to NoteWalked before RemoveInstanceLinks, so that order matters. Options
 * and test switches steer the calls and have to be set before them.
 */
#include "NXToolsTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXConstraint.h"
#include "ZynNXExport.h"

namespace
{
// These numbers must match the markers the exporter tests for. A component with none of them is
// obsolete and goes; 40 alone or 44 alone keeps it, and 41 hands it over to the broken-link rules
// instead.
constexpr int kUsed = 40;
constexpr int kBroken = 41;
constexpr int kJtWrapper = 42;
constexpr int kNeverRemoved = 44;

// The reference to path 1 points at the component with id 1, so the product text needs one. In the
// test below validity 0 is left alone and 2 is removed.
std::string Constraint(const std::string& name, int validity)
{
    return "<Constraint name=\"" + name + "\" validity=\"" + std::to_string(validity) +
           "\"><Refers path=\"1\"/></Constraint>\n";
}
} // namespace

class ZynNXExportCleanupTest : public NXToolsTest
{
protected:
    void TearDown() override
    {
        SetTestSwitches("");
        NXToolsTest::TearDown();
    }
    // A product whose components carry the markers the walk and the opening would have set.
    ZYNNXPart* Product(const std::string& name,
                       const std::vector<std::pair<std::string, std::vector<int>>>& children)
    {
        // The components all point at this existing file, so one counts as broken through marker
        // 41 and not through a missing part.
        Write("wheel.prt", PartText("part"));
        std::string body;
        int id = 0;
        for (const auto& child : children)
            body += Component(++id, "wheel.prt", child.first);
        ZYNNXPart* part = OpenNew(name, "product", body);
        // Ids count from 1 but instances are indexed from 0 in the order of the body, so
        // children[i] and Instances()[i] must stay the same component.
        for (size_t i = 0; i < children.size(); ++i)
            for (int marker : children[i].second)
                part->Instances()[i]->LocalOccurrence()->SetMarker(marker);
        // The last product built becomes the root part, so in a test with two products it is the
        // second one.
        gRoxLumen.SetRootPart(part);
        return part;
    }
    static std::vector<std::string> Names(ZYNNXPart* part)
    {
        std::vector<std::string> names;
        for (ZYNNXComponent* instance : part->Instances())
            names.push_back(instance->Data().name);
        return names;
    }
};

// OLD goes under each setting. BROKEN lacks marker 40 and still stays under No, so the obsolete
// pass leaves broken components to the broken pass. Yes drops both broken ones, used or not, while
// PerMaster drops BROKEN but spares BROKEN_USED for its marker 40.
TEST_F(ZynNXExportCleanupTest, ObsoleteAndBrokenLinksByCleanBrokenLinks)
{
    const struct
    {
        std::string value;
        std::vector<std::string> kept;
    } cases[] = {{"Yes", {"USED", "KEEP"}},
                 {"No", {"USED", "BROKEN", "BROKEN_USED", "KEEP"}},
                 {"PerMaster", {"USED", "BROKEN_USED", "KEEP"}}};
    for (const auto& c : cases)
    {
        // Each case opens car.prt anew, so the parts, statistics and log of the case before must
        // go first, or the expected counts of 1 would add up.
        ZYNNXObjectManager::GetInstance().Cleanup();
        mStats.entries.clear();
        ClearLog();
        SetOption("RoxLumenCleanBrokenLinks", c.value);
        ZYNNXPart* car = Product("car.prt", {{"USED", {kUsed}},
                                             {"OLD", {}},
                                             {"BROKEN", {kBroken}},
                                             {"BROKEN_USED", {kBroken, kUsed}},
                                             {"KEEP", {kNeverRemoved}}});
        ZynNXExport exporter;
        exporter.NoteWalked(car);
        exporter.RemoveInstanceLinks();
        EXPECT_EQ(Names(car), c.kept) << c.value;
        EXPECT_EQ(mStats.Count("car.prt", 32), 1) << c.value;
        // Yes removes two broken components but expects a single entry under 34, and PerMaster
        // removes one and expects none, so this count is not the number of removed components.
        EXPECT_EQ(mStats.Count("car.prt", 34), c.value == "Yes" ? 1 : 0) << c.value;
        EXPECT_TRUE(Logged("Finished removing all obsolete links")) << c.value;
        EXPECT_EQ(Logged("Finished removing all broken   links"), c.value != "No") << c.value;
    }
    EXPECT_EQ(CountInFile("Finished to remove (not any) broken   instance link  from >car.prt<"), 1);
}

TEST_F(ZynNXExportCleanupTest, RemovalLinesCountTheComponents)
{
    ZYNNXPart* car = Product("car.prt", {{"USED", {kUsed}}, {"OLD", {}}});
    ZYNNXPart* bike = Product("bike.prt", {{"A", {}}, {"B", {}}});
    ZynNXExport exporter;
    exporter.NoteWalked(car);
    exporter.NoteWalked(bike);
    exporter.RemoveInstanceLinks();
    EXPECT_EQ(Names(car), std::vector<std::string>{"USED"});
    EXPECT_TRUE(Names(bike).empty());
    // The number in brackets is per product: car loses OLD, giving 1 and a padded singular, while
    // bike loses A and B, giving 2 and the plural.
    EXPECT_EQ(CountInFile("Finished to remove (1)       obsolete instance link  from >car.prt<"), 1);
    EXPECT_EQ(CountInFile("Finished to remove (2)       obsolete instance links from >bike.prt<"), 1);
}

// A product the walk did not open for a node of the structure is only loaded below one: its components
// are the user's and stay.
TEST_F(ZynNXExportCleanupTest, ProductsOutsideTheWalkKeepTheirComponents)
{
    ZYNNXPart* car = Product("car.prt", {{"USED", {kUsed}}, {"OLD", {}}});
    // Being built last, this product is even the root part, and A has no marker; still nothing
    // goes, because NoteWalked is not called for it.
    ZYNNXPart* stale = Product("stale.prt", {{"A", {}}, {"B", {kBroken}}});
    ZynNXExport exporter;
    exporter.NoteWalked(car);
    exporter.RemoveInstanceLinks();
    EXPECT_EQ(Names(car), std::vector<std::string>{"USED"});
    EXPECT_EQ(Names(stale), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(CountInFile("from >stale.prt<"), 0);
}

// OLD carries no marker and would normally be removed, so its survival shows that the switch or
// the option value took effect.
TEST_F(ZynNXExportCleanupTest, SwitchesAndOptionsThatKeepEveryLink)
{
    const struct
    {
        std::string switches, option, value, logged;
    } cases[] = {{"ZynNXExport::RemoveInstanceLinks::obsolete", "", "", "Omit removal of >obsolete< links"},
                 {"", "RoxLumenStructureProcessing", "OnlyReplaceComponent", ""}};
    for (const auto& c : cases)
    {
        ZYNNXObjectManager::GetInstance().Cleanup();
        SetTestSwitches(c.switches);
        if (!c.option.empty())
            SetOption(c.option, c.value);
        ZYNNXPart* car = Product("car.prt", {{"OLD", {}}});
        ZynNXExport exporter;
        exporter.NoteWalked(car);
        exporter.RemoveInstanceLinks();
        EXPECT_EQ(Names(car), std::vector<std::string>{"OLD"}) << c.switches << c.option;
        if (!c.logged.empty())
        {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
}

// This removal works on the product passed in and needs no NoteWalked. Marker 42 selects the
// component, so PLAIN stays although the obsolete pass would drop it.
TEST_F(ZynNXExportCleanupTest, BrokenWrapperLinksOnlyOfTheGivenProduct)
{
    ZYNNXPart* car = Product("car.prt", {{"WRAP", {kJtWrapper}}, {"PLAIN", {}}});
    ZYNNXPart* bike = Product("bike.prt", {{"WRAP", {kJtWrapper}}});
    ZynNXExport exporter;
    exporter.RemoveBrokenWrapperLinks(car); // neither TSL export nor the switch
    EXPECT_EQ(Names(car).size(), 2u);
    SetTestSwitches("DoRemoveBrokenWrapperLinks");
    exporter.RemoveBrokenWrapperLinks(car);
    EXPECT_EQ(Names(car), std::vector<std::string>{"PLAIN"});
    EXPECT_EQ(Names(bike), std::vector<std::string>{"WRAP"});
    EXPECT_FALSE(Logged("Finished removing all wrapper"));
    // Wrapper removals are booked under 34, the entry that broken links use as well.
    EXPECT_EQ(mStats.Count("car.prt", 34), 1);
    // With both switches set the keeping one wins, so the WRAP of bike stays.
    SetTestSwitches("DoRemoveBrokenWrapperLinks KeepBrokenWrapperLinks");
    exporter.RemoveBrokenWrapperLinks(bike);
    EXPECT_EQ(Names(bike), std::vector<std::string>{"WRAP"});
}

TEST_F(ZynNXExportCleanupTest, SuppressionsAndHiddenStatusAreClearedWhenAsked)
{
    Write("wheel.prt", PartText("part"));
    // The four components cover native suppression alone, both flags together, the VEK flag alone,
    // and hiding. Their order fixes the indices used below: 0 is NATIVE and 3 is HIDDEN.
    const std::string body = Component(1, "wheel.prt", "NATIVE", " suppressed=\"1\"") +
                             Component(2, "wheel.prt", "VEK", " suppressed=\"1\" vekSuppressed=\"1\"") +
                             Component(3, "wheel.prt", "VEKONLY", " vekSuppressed=\"1\"") +
                             Component(4, "wheel.prt", "HIDDEN", " hidden=\"1\"");
    ZYNNXPart* car = OpenNew("car.prt", "product", body);
    ZynNXExport exporter;
    SetOption("RoxLumenRemoveVEKSuppressions", "No");
    SetOption("RoxLumenRemoveHideStatus", "No");
    exporter.RemoveVekSuppressions(car);
    exporter.RemoveHideStatus(car);
    EXPECT_EQ(car->Instances()[0]->IsSuppressed(), 1);
    EXPECT_TRUE(car->Instances()[3]->Data().hidden);

    SetOption("RoxLumenRemoveVEKSuppressions", "Yes");
    SetOption("RoxLumenRemoveHideStatus", "Yes");
    exporter.RemoveVekSuppressions(car);
    exporter.RemoveHideStatus(car);
    // The option resets native suppression too, not just the kind set by VEK, so NATIVE must come
    // out as 0 like the others.
    for (ZYNNXComponent* instance : car->Instances())
        EXPECT_EQ(instance->IsSuppressed(), 0) << instance->Data().name;
    EXPECT_FALSE(car->Instances()[3]->Data().hidden);
    EXPECT_TRUE(Logged("WARNING!: Component >NATIVE<"));
    EXPECT_TRUE(Logged("is natively suppressed, this is not allowed and will be reset"));
    EXPECT_TRUE(Logged("is suppressed by VEK, cleaning up..."));
    EXPECT_TRUE(Logged("is not suppressed, but Vek-suppressed, cleaning up..."));
}

TEST_F(ZynNXExportCleanupTest, InvalidConstraintsOfProductsUnlessCleaningIsOff)
{
    Write("wheel.prt", PartText("part"));
    ZYNNXPart* car = OpenNew("car.prt", "product",
                             Component(1, "wheel.prt", "W") + Constraint("BAD", 2) + Constraint("OK", 0));
    SetOption("RoxLumenCleanInvalidCSTs", "No");
    // The call takes no product, so it has to find car among the open parts by itself.
    ZynNXExport::RemoveInvalidConstraints();
    EXPECT_EQ(car->Constraints()[0]->WasRemoved(), 0);
    SetOption("RoxLumenCleanInvalidCSTs", "Yes");
    ZynNXExport::RemoveInvalidConstraints();
    // A removed constraint stays in the list and only reports its removal, so index 1 is still OK
    // after BAD is gone.
    EXPECT_EQ(car->Constraints()[0]->WasRemoved(), 1);
    EXPECT_EQ(car->Constraints()[1]->WasRemoved(), 0);
}

TEST_F(ZynNXExportCleanupTest, CallbacksRefuseNullComponents)
{
    EXPECT_EQ(Aborted([] { PFX_ClearHideStatus(nullptr, 0); }), "Internal error in PFX_ClearHideStatus");
    // Clears what the first abort left in gRoxLumen, so that the second callback is judged by its
    // own message.
    gRoxLumen.ResetForTests();
    EXPECT_EQ(Aborted([] { PFX_ClearVEKSuppression(nullptr, 0); }),
              "Internal error in PFX_ClearVEKSuppression");
}
