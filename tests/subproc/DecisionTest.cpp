/*
 * Checks how the options and the shape of the assembly decide whether the job is handed to child
 * runs. Each DecisionCase sets its options, builds one of three shapes and asks
 * SubAssHandlingIsNeeded; the answer, the chosen mode, the number of planned runs and a log text
 * are then compared. Two further tests check options that the same call changes on its way.
 */
#include "RoofTestSupport.h"
#include "ZynOptionList.h"
#include "ZynTSLEntity.h"
#include <gmock/gmock.h>
#include <vector>

namespace
{
enum class Shape
{
    ThreeTyped, // one root above three products of a classified type
    TwoRoots,
    OneRoot,
};

struct DecisionCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> options;
    Shape shape;
    int answer;
    // The mode can be set although the answer is 0: PerRoot with a single root gives mode 1 but
    // delegates nothing.
    int subAssMode;
    // Counts all planned runs, so 3 [ASM-MD] + 1 [RFC] gives 4. It is 1 in the cases that proceed
    // as usual.
    int planned;
    const char* logged;
};

// GoogleTest finds this by its name and the parameter's type, and then shows the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecisionTest : public SubAssStructTest, public ::testing::WithParamInterface<DecisionCase>
{
protected:
    // The entity type decides the classification: J0dismod is a classified type, Other is not.
    AsmNode* Typed(const std::string& name, const std::string& type)
    {
        AsmNode* node = Product(name);
        node->SetTslEntity(AsmNode::TSL_VERSION, new ZynTSLEntity(type, TSL_ENTITY_SOURCE_INFILE), 1);
        return node;
    }
    void Build(Shape shape)
    {
        switch (shape)
        {
        case Shape::ThreeTyped:
        {
            AsmNode* root = Typed("R.prt", "Other");
            // The root's type is not a classified one, so just the three products below it count,
            // which gives the 3 [ASM-MD] runs of ClassifiedTslInput.
            for (const char* name : {"X1.prt", "X2.prt", "X3.prt"})
                Use(root, Typed(name, "J0dismod"));
            break;
        }
        case Shape::TwoRoots:
            Product("R1.prt");
            Product("R2.prt");
            break;
        case Shape::OneRoot:
            Use(Product("R.prt"), Part("p.prt"));
            break;
        }
    }
};

TEST_P(DecisionTest, AnswerModeAndPlannedChildRuns)
{
    const DecisionCase& c = GetParam();
    // Options come before the question, since SubAssHandlingIsNeeded reads them when it is called.
    for (const auto& [name, value] : c.options)
        SetOption(name, value);
    Build(c.shape);
    EXPECT_EQ(ZynSubAssManager::SubAssHandlingIsNeeded(), c.answer);
    EXPECT_EQ(ZynSubAssManager::GetExternalSubAssMode(), c.subAssMode);
    EXPECT_EQ(ZynSubAssManager::GetState().mNumPlannedSubProcs, c.planned);
    EXPECT_TRUE(Logged(c.logged)) << Log();
}

// Shared by the cases where handling is permitted but nothing calls for it; Never logs its own
// text.
const char* const kInactive = "Subassembly handling is inactive or not needed, proceed as usual";

// Several cases differ from ClassifiedTslInput in one point, to show that this point decides:
// Never forbids handling, and the suffix .TSL is not taken for .tsl. The last argument makes the
// case's name part of the test's name, so names must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Decisions, DecisionTest,
    ::testing::Values(
        DecisionCase{"Never",
                     {{"RoxLumenSubAssHandling", "Never"}, {"RoxLumenTslExport", "Yes"}, {"InFile", "x.tsl"}},
                     Shape::ThreeTyped,
                     0,
                     0,
                     1,
                     "Subassembly handling is disallowed, proceed as usual"},
        DecisionCase{"NoWithoutTslExport", {{"InFile", "x.tsl"}}, Shape::ThreeTyped, 0, 0, 1, kInactive},
        DecisionCase{"ClassifiedTslInput",
                     {{"RoxLumenTslExport", "Yes"}, {"InFile", "x.tsl"}},
                     Shape::ThreeTyped,
                     1,
                     2,
                     4,
                     "Delegate job to 3 [ASM-MD] + 1 [RFC] sub-processes"},
        DecisionCase{"UpperCaseSuffixIsNotClassified",
                     {{"RoxLumenTslExport", "Yes"}, {"InFile", "x.TSL"}},
                     Shape::ThreeTyped,
                     0,
                     0,
                     1,
                     kInactive},
        DecisionCase{"PerRootWithSendTo",
                     {{"RoxLumenSubAssHandling", "PerRoot"}, {"RoxLumenActivateSendTo", "Yes"}},
                     Shape::TwoRoots,
                     1,
                     1,
                     3,
                     "Delegate job to 2 [ASM-MD] + 1 [FN] sub-processes"},
        DecisionCase{"PerRootOneRoot",
                     {{"RoxLumenSubAssHandling", "PerRoot"}},
                     Shape::OneRoot,
                     0,
                     1,
                     1,
                     "(effectively only one root node)"},
        DecisionCase{"GenericInAChildRun",
                     {{"RoxLumenSubAssHandling", "PerGenericLDH"},
                      {"RoxLumenSubProcLevel", "1"},
                      {"RoxLumenSubProcMode", "5"},
                      {"InFile", "x.tsl"}},
                     Shape::ThreeTyped,
                     0,
                     0,
                     1,
                     kInactive},
        DecisionCase{"OnlyPartMetaWithOptionsGiven",
                     {{"RoxLumenSubAssHandling", "OnlyPartMeta"},
                      {"RoxLumenMDProcessing", "All"},
                      {"RoxLumenMetaDataProcessing", "All"}},
                     Shape::TwoRoots,
                     1,
                     4,
                     1,
                     "RoxLumenMDProcessing is specified externally and set to All"}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// Counterpart of OnlyPartMetaWithOptionsGiven: there both options are given and All is kept, here
// neither is, so the flags stay 0 and both become OnlyProduct.
TEST_F(SubAssStructTest, OnlyPartMetaSwitchesTheProcessingOptionsNotGiven)
{
    SetOption("RoxLumenSubAssHandling", "OnlyPartMeta");
    Product("R.prt");
    EXPECT_EQ(ZynSubAssManager::SubAssHandlingIsNeeded(), 1);
    EXPECT_EQ(ZynSubAssManager::GetState().mMDProcessingSpecified, 0);
    EXPECT_EQ(ZynSubAssManager::GetState().mMetaDataProcessingSpecified, 0);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenMDProcessing"), "OnlyProduct");
    EXPECT_EQ(ZynOptionList::Text("RoxLumenMetaDataProcessing"), "OnlyProduct");
    EXPECT_TRUE(Logged("RoxLumenMDProcessing is not specified externally  and set to "));
}

// The thresholds are scaled once, at the top level; a product beyond 64 bits stays at the largest value.
TEST_F(SubAssStructTest, ThresholdsAreScaledFor64BitAndSaturate)
{
    SetOption("RoxLumenCrit64bitFactor", "3");
    SetOption("RoxLumenCritDrawCount", "10");
    SetOption("RoxLumenCritAssSizeRepair", "9000000000000000000");
    SetOption("RoxLumenCritAssSizeMDUpdate", "none");
    SetOption("RoxLumenCritAssSizeImportScan", "3000000000");
    Product("R.prt");
    // Called for its effect on the options; the answer does not matter here.
    ZynSubAssManager::SubAssHandlingIsNeeded();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCritDrawCount"), "30");
    // 9000000000000000000 * 3 exceeds the largest signed 64-bit value, so the result stops there
    // instead of wrapping round.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCritAssSizeRepair"), "9223372036854775807");
    // Text that is not a number counts as 0, and 0 * 3 is still 0.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCritAssSizeMDUpdate"), "0");
    // 3000000000 * 3 no longer fits into 32 bits, so this also shows that the product is formed in
    // 64 bits.
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCritAssSizeImportScan"), "9000000000");

    // A child run at level 1 must take the value as it stands; scaling again would turn 30 into
    // 90.
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenSubProcMode", "5");
    ZynSubAssManager::SubAssHandlingIsNeeded();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenCritDrawCount"), "30");
}
} // namespace
