/*
 * Exercises the constraint tools on a small car, axle and wheel structure: suppressing the
 * constraints on a component, checking their validity and deleting the broken ones. Each test
 * writes part files as text, builds nodes on them, calls a tool and reads the outcome from the
 * return value, the log, the statistics and the constraints themselves. The fixture resets the
 * tools before each test and drops a registered double after it.
 */
#include "ZynNXCSTTools.h"
#include "NXToolsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXConstraint.h"
#include "ZYNNXObjectList.h"
#include "ZynNXSubProcInfoAccess.h"
#include <memory>

namespace
{
constexpr int kSuppressed = 75;
constexpr int kDeleted = 71;

// The path counts component numbers from the holding part downwards: "1" in the axle is its first
// wheel, and "1/1" in the car goes through the axle to that same wheel.
std::string Constraint(const std::string& name, const std::string& path, int validity = 0,
                       bool suppressed = false)
{
    return "<Constraint name=\"" + name + "\" suppressed=\"" + (suppressed ? "1" : "0") + "\" validity=\"" +
           std::to_string(validity) + "\"><Refers path=\"" + path + "\"/></Constraint>\n";
}

// Statistics that hold the removal of components for every file.
class RemovalStats : public ZynNXSubProcInfoAccess
{
public:
    explicit RemovalStats(int value) : mValue(value) {}
    std::unique_ptr<std::ostream> OpenSubProcInfoFile(const std::string&, std::string&) override
    {
        return nullptr;
    }
    bool MatchStats(const std::string&, int value) override { return value == mValue; }

private:
    int mValue;
};
} // namespace

class ZynNXCSTToolsTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynNXCSTTools::ResetForTests();
    }
    void TearDown() override
    {
        // The double registered by a test is a local of that test and no longer exists here, so
        // the registration goes before the base teardown runs.
        ZynNXSubProcInfoAccess::Register(nullptr);
        SetTestSwitches("");
        NXToolsTest::TearDown();
    }
    // car over axle over wheel; axle and car each hold constraints on the wheel instance of axle.
    void BuildCar(const std::string& axleConstraints, const std::string& carConstraints)
    {
        Write("wheel.prt", PartText("part"));
        Write("axle.prt", PartText("product", Component(1, "wheel.prt", "W") +
                                                  Component(2, "wheel.prt", "W2") + axleConstraints));
        Write("car.prt", PartText("product", Component(1, "axle.prt", "A") + carConstraints));
        AsmNode* car = Node("car.prt");
        AsmNode* axle = Node("axle.prt");
        AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt");
        Link(car, axle);
        Link(axle, wheel);
        mCar = car->GetNXPart();
        mAxle = axle->GetNXPart();
        ASSERT_NE(mAxle, nullptr);
        // This is the wheel that path "1" refers to; constraints on "2" must stay untouched by
        // calls with this tag.
        mWheelTag = mAxle->Instances()[0]->GetTag();
    }
    static ZYNNXConstraint* Find(ZYNNXPart* part, const std::string& name)
    {
        for (ZYNNXConstraint* c : part->Constraints())
            if (c->GetShortObjectName() == name)
                return c;
        return nullptr;
    }
    ZYNNXPart* mCar = nullptr;
    ZYNNXPart* mAxle = nullptr;
    int mWheelTag = 0;
};

TEST_F(ZynNXCSTToolsTest, SuppressionOfTheConstraintsOnAComponent)
{
    BuildCar(Constraint("TOUCH", "1") + Constraint("ALIGN", "1", 0, true) + Constraint("OTHER", "2"), "");
    // The result counts new suppressions only: TOUCH is the one, as ALIGN is already off and OTHER
    // sits on component 2.
    EXPECT_EQ(ZynNXCSTTools::SuppressConstraints(mAxle, mWheelTag), 1);
    EXPECT_TRUE(Logged("Constraint >axle.prt:TOUCH< gets suppressed"));
    EXPECT_FALSE(Logged(":ALIGN< gets suppressed"));
    EXPECT_EQ(Find(mAxle, "OTHER")->GetSuppression(), 0);
    EXPECT_EQ(mStats.Count(mAxle->FullPath(), kSuppressed), 1);
    // Nothing left to suppress.
    ClearLog();
    EXPECT_EQ(ZynNXCSTTools::SuppressConstraints(mAxle, mWheelTag), 0);
    EXPECT_FALSE(Logged("gets suppressed"));
    EXPECT_EQ(ZynNXCSTTools::SuppressConstraints(nullptr, mWheelTag), -1);
    EXPECT_TRUE(Logged("--- NULL part"));
}

TEST_F(ZynNXCSTToolsTest, FatherConstraintsAreCollectedAndSuppressedUpTheStructure)
{
    BuildCar(Constraint("IN_AXLE", "1") + Constraint("OTHER", "2"), Constraint("IN_CAR", "1/1"));
    std::unique_ptr<ZYNNXObjectList> all(ZynNXCSTTools::GetAllFatherConstraints(mAxle, mWheelTag));
    // IN_AXLE and, one level up, IN_CAR both reach the first wheel; OTHER refers to the second and
    // is left out.
    EXPECT_EQ(all->Size(), 2);
    std::unique_ptr<ZYNNXObjectList> top(ZynNXCSTTools::GetAllFatherConstraints(mCar, mWheelTag));
    EXPECT_EQ(top->Size(), 1); // the root has no fathers

    SetTestSwitches("OmitCstSuppression");
    // The switch must leave the constraints alone, which the next call proves by still finding
    // both to suppress.
    EXPECT_EQ(ZynNXCSTTools::SuppressAllFatherConstraints(mAxle, mWheelTag), 0);
    SetTestSwitches("");
    EXPECT_EQ(ZynNXCSTTools::SuppressAllFatherConstraints(mAxle, mWheelTag), 2);
    EXPECT_EQ(Find(mCar, "IN_CAR")->GetSuppression(), 1);
    EXPECT_EQ(Find(mAxle, "OTHER")->GetSuppression(), 0);

    // This part is opened but never linked into the structure, so its fathers cannot be looked up:
    // -1 marks that error, while 0 means nothing was suppressed.
    ZYNNXPart* loose = OpenNew("loose.prt", "product");
    EXPECT_EQ(ZynNXCSTTools::SuppressAllFatherConstraints(loose, mWheelTag), -1);
    EXPECT_TRUE(Logged("Internal error in ZynNXCSTTools::SuppressAllFatherConstraints"));
    EXPECT_TRUE(Logged("--- No AsmNode for NX part >"));
}

TEST_F(ZynNXCSTToolsTest, StatusCheckReportsValidityAndChangesSinceTheLastCheck)
{
    // One constraint for each outcome: GOOD stays silent, SHAKY is reported without an earlier
    // value to compare, WORSE goes from 0 to 3, BETTER from 2 to 0, and OFF is left out despite
    // validity 3 because it is suppressed.
    BuildCar(Constraint("GOOD", "1") + Constraint("SHAKY", "1", 1) + Constraint("WORSE", "2", 3) +
                 Constraint("BETTER", "2", 0) + Constraint("OFF", "1", 3, true),
             "");
    // The state of an earlier check under the same label.
    Find(mAxle, "WORSE")->TrackValidity("After initial file/open", 0);
    Find(mAxle, "BETTER")->TrackValidity("After initial file/open", 2);
    ZynNXCSTTools::CheckCSTLinkStatus(mAxle, "After initial file/open");
    EXPECT_TRUE(Logged("Constraint >SHAKY<"));
    EXPECT_FALSE(Logged("Constraint >GOOD<"));
    EXPECT_TRUE(Logged("has been suppressed, omit status check"));
    EXPECT_TRUE(Logged("This is an improvement since the last check"));
    // The regression of WORSE is the single warning; the second half of the test shows it vanish
    // once removed components explain the change.
    EXPECT_EQ(LogLines("WARNING!:").size(), 1u);
    EXPECT_TRUE(Logged("This is a regression since the last check within this processing"));
    EXPECT_TRUE(Logged("At least one constraint of >axle.prt< is invalid/broken"));

    // Where components were removed, a regression is blamed on that.
    ZynNXCSTTools::ResetForTests();
    RemovalStats removedBroken(34);
    ZynNXSubProcInfoAccess::Register(&removedBroken);
    // Earlier values are kept per label, so the new label needs its own starting value of 0 before
    // validity 3 can count as worse.
    Find(mAxle, "WORSE")->TrackValidity("After post-processing", 0);
    ClearLog();
    ZynNXCSTTools::CheckCSTLinkStatus(mAxle, "After post-processing");
    EXPECT_TRUE(Logged("but most likely due to deletion of (broken) instance link(s)"));
    EXPECT_TRUE(LogLines("WARNING!:").empty());

    // Parts that are no products get no lines at all.
    ClearLog();
    ZynNXCSTTools::CheckCSTLinkStatus(OpenNew("p.prt", "part", Constraint("X", "1", 3)), "label");
    ZynNXCSTTools::CheckCSTLinkStatus(nullptr, "label");
    EXPECT_FALSE(Logged("CST status"));
}

TEST_F(ZynNXCSTToolsTest, OnlyInvalidConstraintsAreDeletedAndSuppressedOnesKeptWhenAsked)
{
    // Validity 2 and 3 count as broken and 1 does not. BROKEN therefore goes in both cases and
    // SHAKY in neither, while BROKEN_OFF depends on the option, giving one or two counted
    // deletions.
    const struct
    {
        std::string option;
        bool suppressedDeleted;
    } cases[] = {{"OnlyUnSuppressed", false}, {"Yes", true}};
    for (const auto& c : cases)
    {
        // Both cases use the same file names, so nodes, open parts, counts and log of the first
        // must go before the second is built.
        AsmStruct::GetMainStruct()->Clear();
        ZYNNXObjectManager::GetInstance().Cleanup();
        mStats.entries.clear();
        ClearLog();
        SetOption("RoxLumenCleanInvalidCSTs", c.option);
        BuildCar(Constraint("BROKEN", "1", 2) + Constraint("BROKEN_OFF", "1", 3, true) +
                     Constraint("SHAKY", "1", 1),
                 "");
        ZynNXCSTTools::RemoveInvalidConstraints(mAxle);
        // A deleted constraint can still be found in its part's list and only reports itself as
        // removed.
        EXPECT_EQ(Find(mAxle, "BROKEN")->WasRemoved(), 1) << c.option;
        EXPECT_EQ(Find(mAxle, "BROKEN_OFF")->WasRemoved(), c.suppressedDeleted ? 1 : 0) << c.option;
        EXPECT_EQ(Find(mAxle, "SHAKY")->WasRemoved(), 0) << c.option;
        EXPECT_EQ(mStats.Count("axle.prt", kDeleted), c.suppressedDeleted ? 2 : 1) << c.option;
        EXPECT_EQ(Logged("is suppressed, omit deletion"), !c.suppressedDeleted) << c.option;
    }
}
