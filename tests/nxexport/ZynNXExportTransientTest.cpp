/*
 * Runs ZynNXExport's transience code on a small structure of part files that the fixture writes to
 * a run folder. The two arguments of TransientifyAll choose the pass: (0, 0) only marks the
 * JT-only assemblies, (1, 0) sets the transience on the part and leaves its file, (1, 1) also
 * removes the file. Results are read back from node markers, the statistics, the log, the disk and
 * a journal of the calls made on the parts. The fixture has to reload the controls before it opens
 * a part, because its environment settings steer them.
 */
#include "NXToolsTestSupport.h"
#include "ScopedEnv.h"
#include "ZynNXExport.h"
#include <filesystem>

namespace
{
constexpr int kTransientified = 76;
const char* const kTurnsTransient = "ZYN_NXPART_TURNS_TRANSIENT";
} // namespace

class ZynNXExportTransientTest : public NXToolsTest
{
protected:
    // The ScopedEnv members are already in force here, since the fixture object is constructed
    // before SetUp runs. Reload then makes the controls take up these values before the first part
    // is opened.
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZYNNXControls::Reload();
        // top over a JT-only assembly (marked), a parked assembly with a geometry child, and a marked part.
        Write("x.jt", "jt");
        Write("g.prt", PartText("part"));
        mTop = Node("top.prt", PartText("product"));
        mJtAsm = Node("jtasm.prt", PartText("product"));
        mMixed = Node("mixed.prt", PartText("product"));
        AsmNode* jt = Node<AsmLeafNXJT>("x.jt");
        AsmNode* geo = Node<AsmLeafNXPart>("g.prt");
        Link(mTop, mJtAsm);
        Link(mTop, mMixed);
        Link(mJtAsm, jt);
        // The same JT node hangs below both assemblies, so what sets mMixed apart is its geometry
        // child g.prt and the parked marker, not the JT file.
        Link(mMixed, jt);
        Link(mMixed, geo);
        // The value "1" is a start value that the check pass overwrites with a text. Finding "1"
        // again after a run therefore proves that the pass left the node alone.
        mJtAsm->SetMarker(kTurnsTransient, "1");
        mMixed->SetMarker("ASM-NODE-IS-PARKED-PRODUCT", "1");
    }
    std::string Journal() const { return ReadWholeFile(mJournal); }

    std::string mJournal = mFolder.File("journal.txt");
    ScopedEnv mMultiCad{"ZYNNX_STANDIN_MULTICAD", std::string("1")};
    ScopedEnv mJournalEnv{"ZYNNX_STANDIN_JOURNAL", mFolder.File("journal.txt")};
    AsmNode* mTop = nullptr;
    AsmNode* mJtAsm = nullptr;
    AsmNode* mMixed = nullptr;
};

TEST_F(ZynNXExportTransientTest, CheckPassMarksOnlyJtOnlyAssemblies)
{
    ZynNXExport::TransientifyAll(0, 0);
    std::string value;
    mJtAsm->GetMarker(kTurnsTransient, value);
    EXPECT_EQ(value, "This node will turn into a transient ASM");
    EXPECT_FALSE(mMixed->HasMarker(kTurnsTransient));
    EXPECT_EQ(mStats.Count("jtasm.prt", kTransientified), 1);
    // The check pass must stop at marking: a SetTargetTransience entry in the journal would mean
    // that the part itself was changed.
    EXPECT_EQ(Journal().find("SetTargetTransience"), std::string::npos);
}

// JT files, assemblies and documents below a non-root assembly make it JT-only; a geometry child, the
// top of the structure or an original root do not.
TEST_F(ZynNXExportTransientTest, JtOnlyProductRule)
{
    // An assembly without children counts as JT-only, because nothing below it speaks against it.
    AsmNode* leafless = Node("empty.prt", PartText("product"));
    Link(mTop, leafless);
    AsmNode* origRoot = Node("orig.prt", PartText("product"));
    Link(mTop, origRoot);
    // This node has no children either, so the original-root flag alone turns its answer from true
    // to false.
    origRoot->SetOrigRoot(1);
    const struct
    {
        AsmNode* node;
        bool jtOnly;
    } cases[] = {{mJtAsm, true}, {leafless, true}, {mMixed, false}, {mTop, false}, {origRoot, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZynNXExport::IsJtOnlyNXProduct(c.node), c.jtOnly) << c.node->GetExternalName();
}

TEST_F(ZynNXExportTransientTest, EffectivePassesRemoveTheFileOnlyInTheLastOne)
{
    ZynNXExport::TransientifyAll(1, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("jtasm.prt")));
    // The journal names a part by its tag and not by its file name, so the expected line is built
    // from the tag.
    const std::string tag = "#" + std::to_string(mJtAsm->GetNXPart()->GetTag());
    EXPECT_NE(Journal().find("ZYNNXPart::SetTargetTransience(" + tag + ", 1)"), std::string::npos)
        << Journal();
    ZynNXExport::TransientifyAll(1, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("jtasm.prt")));
    EXPECT_TRUE(std::filesystem::exists(Path("mixed.prt")));
    EXPECT_TRUE(Logged("Successfully removed >jtasm.prt<, in order to set transience"));
    EXPECT_EQ(mStats.Count(mJtAsm->GetNXPart()->FullPath(), kTransientified),
              2); // full path and old send-to name
}

TEST_F(ZynNXExportTransientTest, NothingHappensWhenTransienceIsOff)
{
    const struct
    {
        std::string option, value, switches;
    } cases[] = {{"RoxLumenTslExport", "Yes", ""},
                 {"RoxLumenMMLAnalysis", "Only", ""},
                 {"", "", "OmitTransientification"}};
    // Each turn tries one way of turning transience off. The option is put back to "No" at the end
    // of the turn, as it would otherwise hide whether the next case works by itself.
    for (const auto& c : cases)
    {
        if (!c.option.empty())
            SetOption(c.option, c.value);
        SetTestSwitches(c.switches);
        ZynNXExport::TransientifyAll(0, 0);
        ZynNXExport::TransientifyAll(1, 1);
        EXPECT_TRUE(std::filesystem::exists(Path("jtasm.prt"))) << c.option << c.switches;
        std::string value;
        mJtAsm->GetMarker(kTurnsTransient, value);
        EXPECT_EQ(value, "1") << c.option << c.switches;
        EXPECT_TRUE(mStats.entries.empty()) << c.option << c.switches;
        if (!c.option.empty())
            SetOption(c.option, "No");
    }
    SetTestSwitches("");
}

TEST_F(ZynNXExportTransientTest, PartWithItsOwnTransienceMarkerKeepsItAndFilesOutsideTheRunStay)
{
    ZYNNXPart* part = mJtAsm->GetNXPart();
    // With marker 20 on the part, Transientify leaves out the SetTargetTransience call but still
    // removes the file.
    part->SetMarker(20);
    ZynNXExport::Transientify(part, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("jtasm.prt")));
    EXPECT_EQ(Journal().find("SetTargetTransience"), std::string::npos);

    TempFolder elsewhere("nxtrans_other_");
    const std::string outside = elsewhere.Write("far.prt", PartText("product"));
    ZYNNXPart* far = ZYNNXPart::Open(outside.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(far, nullptr);
    // InFile points into the run folder while far.prt lies in a second temporary folder. Removal
    // is limited by that place: the file stays, and a warning names it.
    SetOption("InFile", Path("input.tsl"));
    ZynNXExport::Transientify(far, 1);
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(Logged("WARNING!: Will not remove >" + outside + "<"));
}
