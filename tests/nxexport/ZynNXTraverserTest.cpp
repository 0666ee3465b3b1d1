/*
 * Walks a small car assembly with ZynNXTraverser and checks which components reach the callback,
 * on which level and how often. The callback is a plain function, so it notes its calls in a list
 * shared by the tests, which the fixture empties each time. A traverser needs a start component
 * and a callback before Traverse, and it remembers the components it has visited from one walk to
 * the next.
 */
#include "ZynNXTraverser.h"
#include "../nxparts/NXPartsTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include <vector>

namespace
{
std::vector<std::pair<int, int>>& Calls()
{
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

// Answers 0 for the start component and 1 for those below it, which lets a test tell the number of
// visits from the traverser's count.
int Record(ZYNNXComponent* component, int level)
{
    Calls().emplace_back(component->GetTag(), level);
    return level > 0 ? 1 : 0;
}
} // namespace

class ZynNXTraverserTest : public NXPartsTest
{
protected:
    // The debug flag is not tied to a single traverser, so it is reset here to let the switches of
    // each test decide. The wheel and axle files are written before the car that refers to them is
    // opened.
    void SetUp() override
    {
        NXPartsTest::SetUp();
        Calls().clear();
        ZynNXTraverser::ResetDebugFlagForTests();
        // car uses axle twice; axle uses wheel.
        Write("wheel.prt", PartText("part"));
        Write("axle.prt", PartText("product", Component(1, "wheel.prt", "W")));
        mCar = OpenNew("car.prt", "product",
                       Component(1, "axle.prt", "FRONT") + Component(2, "axle.prt", "REAR"));
        ASSERT_NE(mCar, nullptr);
    }
    ZYNNXPart* mCar = nullptr;
};

TEST_F(ZynNXTraverserTest, WalksEveryOccurrenceDepthFirstOnce)
{
    ZynNXTraverser traverser(mCar->GetRootComponent());
    traverser.SetCallback(&Record);
    traverser.SetChildMode(4);
    traverser.Traverse();
    std::vector<int> levels;
    for (const auto& call : Calls())
        levels.push_back(call.second);
    // The order is car (0), FRONT axle (1), its wheel (2), REAR axle (1), its wheel (2). The axle
    // file is shared, yet each use counts as an occurrence of its own.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 1, 2}));
    EXPECT_EQ(traverser.GetCount(), 4); // the callback answers 0 for the start component
    EXPECT_EQ(traverser.GetCurrentComponent(), mCar->GetRootComponent());

    // A second walk finds the start component visited.
    Calls().clear();
    traverser.Traverse();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ZynNXTraverserTest, MaxLevelStopsTheDescentAndTheComparatorFiltersTheCallback)
{
    ZynNXTraverser traverser(mCar->GetRootComponent());
    traverser.SetCallback(&Record);
    traverser.SetChildMode(4);
    // Level 1 leaves the car, FRONT and REAR, and the comparator then lets only REAR through. The
    // car fails the comparison but its children are still visited, so the comparator restricts the
    // callback and not the descent.
    traverser.SetMaxLevel(1);
    traverser.GetComparator().SetLeftInstNameC("REAR");
    traverser.Traverse();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].second, 1);
}

TEST_F(ZynNXTraverserTest, DebugLinesNameLevelsAndRepeatedVisits)
{
    // The switch is set before the traverser exists and before its first walk, so that the debug
    // lines are written from the start.
    SetTestSwitches("ZynNXTraverser");
    ZynNXTraverser traverser(mCar->GetRootComponent());
    traverser.SetCallback(&Record);
    traverser.SetChildMode(4);
    traverser.Traverse();
    // The second walk is there to produce the "already visited" line.
    traverser.Traverse();
    EXPECT_TRUE(Logged("Entering on level ___[0] for ["));
    EXPECT_TRUE(Logged("< *************** "));
    EXPECT_TRUE(Logged("Entering on level ______[1] for ["));
    EXPECT_TRUE(Logged("does     match the comparator"));
    EXPECT_TRUE(Logged("Exiting, already visited..."));
}

TEST_F(ZynNXTraverserTest, AWalkWithoutCallbackIsAnInternalError)
{
    ZynNXTraverser traverser(mCar->GetRootComponent());
    EXPECT_EQ(Aborted([&] { traverser.Traverse(); }),
              "Internal error in ZynNXTraverser::Traverse on level 0");
    // This one has a callback but no start component, the reverse of the case above, and ends with
    // the same message.
    ZynNXTraverser empty;
    empty.SetCallback(&Record);
    gRoxLumen.ResetForTests();
    EXPECT_EQ(Aborted([&] { empty.Traverse(); }), "Internal error in ZynNXTraverser::Traverse on level 0");
}
