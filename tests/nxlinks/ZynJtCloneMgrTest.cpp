/*
 * Checks the workaround that gets renamed JT files through the cloning, from the choice of the
 * method to the revert of the record in the TSL entity. A case builds nodes with an old and a new
 * name, sets options, calls StartupJTRenames and then compares disk, node names, markers, record
 * and log. StartupJTRenames comes first; PostProcessJTRenames or SwitchBackToSimpleRename then act
 * on what it left in the nodes. Manager, main structure, options and sub-tree decisions are shared
 * state, so the fixture and the table loops reset what an earlier case could leave behind.
 */
#include "ZynJtCloneMgr.h"
#include "../nxexport/NXToolsTestSupport.h"
#include "AsmStructUtils.h"
#include "ScopedEnv.h"
#include "ZYNNXSession.h"
#include "ZynFileTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <gmock/gmock.h>

using ::testing::HasSubstr;

// Reaches the private encoding of the earlier-name record.
class ZynJtCloneMgrTestAccess
{
public:
    static std::string Assemble(const std::string& oldName, const std::string& newName)
    {
        return ZynJtCloneMgr::AssembleOrigFileNameWA(oldName, newName);
    }
    // Returns the earlier name and hands the new one out through the reference, which is
    // overwritten even when the text is refused.
    static std::string Disassemble(const std::string& text, std::string& newName)
    {
        return ZynJtCloneMgr::DisAssembleOrigFileNameWA(text, newName);
    }
};

namespace
{
const char* const kRecord = "J0originalfilename";
const char* const kChanged = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND";
const char* const kChanged1 = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND_1";
const char* const kChanged2 = "ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND_2";
const char* const kTolerated = "Component of assembly to be cloned not found.";

// The NX session has multi-CAD on unless a case says otherwise; every case starts without a manager.
class JtClone : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        // The manager is one shared instance, so without this a case could meet the method or the
        // renames of the case before it.
        ZynJtCloneMgr::ResetForTests();
        AsmStructUtils::ResetSubTreeDecisionsForTests();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // Jt() creates its file entities with this type name, so it is registered before any case
        // builds a node.
        ZynTSLTypeUtils::RegisterFileType("j0JT");
    }
    void TearDown() override
    {
        ZynJtCloneMgr::ResetForTests();
        NXToolsTest::TearDown();
    }

    // A JT node of the main structure whose file gets a new name, with a file entity and, when content is
    // given, its file.
    AsmNode* Jt(const std::string& name, const std::string& newName, const char* content = "ZYNJT 1\n")
    {
        // A null content leaves the node without a file on disk, which is how the child run case
        // shows a file that has already moved.
        if (content)
            Write(name, content);
        AsmNode* node = Node<AsmLeafNXJT>(name);
        // Only the new name is set here; GetExternalName still answers the old one until a rename
        // is carried out. Passing the same name twice gives a node without a rename.
        node->SetExternalNameNew(newName, 0);
        auto* entity = new ZynTSLEntity("j0JT", TSL_ENTITY_SOURCE_INFILE);
        // The record starts as the bare file name. The workaround turns it into the tagged form
        // with both names, and the revert brings the bare form back.
        entity->SetAttrVal(kRecord, name, 2);
        node->SetTslFileEntity(entity, 0);
        return node;
    }
    // A product that turns transient, so the run needs the transientification child run.
    void TransientProduct() { Node("asm.prt")->SetMarker("ZYN_NXPART_TURNS_TRANSIENT", ""); }

    static std::string Record(AsmNode* node) { return node->GetTslFileEntity()->GetAttrVal(kRecord); }
    static ZynJtCloneMgr& Mgr() { return ZynJtCloneMgr::GetInstance(); }

    // As a member it is set before SetUp runs. A case that needs another value puts a second
    // ScopedEnv on top and reloads the controls.
    ScopedEnv multiCad{"ZYNNX_STANDIN_MULTICAD", "1"};
};

TEST_F(JtClone, MethodChosenFromTheOptionsAndTheTransientParts)
{
    // The number in the option text is the method number plus one, so method 0 gives
    // [JT-CLONE-WORKAROUND-1]. Rows three and five differ only in the switch mode: Smart leads to
    // stable ids, Classic to the simple rename, yet both need the child run because that depends
    // on the transient product. In the last row the test switch beats options that would give
    // stable ids.
    const struct
    {
        std::string renameMethod, switchMode, testSwitch;
        bool transient;
        ZYN_JT_CLONE_WORKAROUND_METHOD method;
        int childRun;
        std::string optionValue;
    } cases[] = {
        {"UF_Clone", "Smart", "", false, ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME, 0,
         "[JT-CLONE-WORKAROUND-1]"},
        {"NXEdit", "Smart", "", false, ZYN_JT_CLONE_WORKAROUND_METHOD_NX_EDIT, 0, "[JT-CLONE-WORKAROUND-3]"},
        {"Smart", "Smart", "", true, ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS, 1, "[JT-CLONE-WORKAROUND-2]"},
        {"NXEdit", "Smart", "", true, ZYN_JT_CLONE_WORKAROUND_METHOD_NX_EDIT, 1, "[JT-CLONE-WORKAROUND-3]"},
        {"Smart", "Classic", "", true, ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME, 1,
         "[JT-CLONE-WORKAROUND-1]"},
        {"Smart", "Smart", "ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME", true,
         ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME, 1, "[JT-CLONE-WORKAROUND-1]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renameMethod + "/" + c.switchMode + "/" + c.testSwitch +
                     (c.transient ? "/transient" : ""));
        // Structure, kept decisions and manager are cleared together; a transient product or an
        // answer from the previous row would otherwise count in this one.
        AsmStruct::GetMainStruct()->Clear();
        AsmStructUtils::ResetSubTreeDecisionsForTests();
        ZynJtCloneMgr::ResetForTests();
        if (c.transient)
            TransientProduct();
        // Options and switches have to be in place before the manager is asked, since its answers
        // depend on them.
        SetOption("RoxLumenRenameMethod", c.renameMethod);
        SetOption("RoxLumenTransienceSwitchMode", c.switchMode);
        SetTestSwitches(c.testSwitch);
        EXPECT_EQ(Mgr().GetWorkaroundMethod(), c.method);
        EXPECT_EQ(Mgr().TrsfcnSubprocIsNeeded(), c.childRun);
        EXPECT_EQ(ZynOptionList::Text("RoxLumenJTRenameWorkaround"), c.optionValue);
    }
}

TEST_F(JtClone, ChildRunsNeitherSwitchTheOptionNorAskForTheTransientificationRun)
{
    TransientProduct();
    // Level 1 makes this a child run. The method is still worked out from the transient product,
    // but the option text stays untouched and the answer about a further run drops from 1 to 0.
    SetOption("RoxLumenSubProcLevel", "1");
    EXPECT_EQ(Mgr().GetWorkaroundMethod(), ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS);
    EXPECT_EQ(Mgr().TrsfcnSubprocIsNeeded(), 0);
    EXPECT_EQ(ZynOptionList::Text("RoxLumenJTRenameWorkaround"), "Undefined");
    EXPECT_TRUE(Logged("For any subproc, deactivate the necessity of a subprocess for transientification"));
}

TEST_F(JtClone, TheTransientificationRunItselfNeedsNoOther)
{
    TransientProduct();
    ASSERT_EQ(Mgr().TrsfcnSubprocIsNeeded(), 1);
    // The same manager answered 1 just before and is not reset, so the mode has to be looked at on
    // every call and not only on the first.
    SetOption("RoxLumenSubProcMode", "7");
    EXPECT_EQ(Mgr().TrsfcnSubprocIsNeeded(), 0);
}

TEST_F(JtClone, EarlierNameRecordRoundTrip)
{
    EXPECT_EQ(ZynJtCloneMgrTestAccess::Assemble("A.jt", "B.jt"), "JT-CLONE-WORKAROUND|A.jt|B.jt");
    // One field is a bare name without a rename, and three fields behind the tag are a rename. Two
    // fields, four fields or an empty text are internal errors that yield two empty names. The tag
    // with two empty names still has three fields and passes without an error.
    const struct
    {
        std::string text, earlier, newName;
        bool internalError;
    } cases[] = {
        {"JT-CLONE-WORKAROUND|A.jt|B.jt", "A.jt", "B.jt", false},
        {"A.jt", "A.jt", "", false},
        {"", "", "", true},
        {"x|A.jt", "", "", true},
        {"JT-CLONE-WORKAROUND|A.jt|B.jt|C.jt", "", "", true},
        {"JT-CLONE-WORKAROUND||", "", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ClearLog();
        // The old value proves that the new name is cleared as well when the text holds none or is
        // refused.
        std::string newName = "stale";
        EXPECT_EQ(ZynJtCloneMgrTestAccess::Disassemble(c.text, newName), c.earlier);
        EXPECT_EQ(newName, c.newName);
        EXPECT_EQ(Logged("Internal error in ZynJtCloneMgr::DisAssembleOrigFileNameWA"), c.internalError);
    }
}

// Method 0: the file moves before the cloning; the TSL written back keeps the earlier name.
TEST_F(JtClone, SimpleRenameMovesTheFileAndTheRecordGoesBackForTheTsl)
{
    AsmNode* renamed = Jt("a.jt", "b.jt", "content of a");
    AsmNode* kept = Jt("k.jt", "k.jt");
    // The argument 0 starts the renames, while 1 asks for them to be reverted.
    Mgr().StartupJTRenames(0);

    EXPECT_FALSE(ZynFileTools::Exists(Path("a.jt")));
    EXPECT_EQ(ReadWholeFile(Path("b.jt")), "content of a");
    EXPECT_EQ(renamed->GetExternalName(), "b.jt");
    EXPECT_EQ(Record(renamed), "JT-CLONE-WORKAROUND|a.jt|b.jt");
    EXPECT_TRUE(renamed->HasMarker(kChanged) && renamed->HasMarker(kChanged1));
    // Whoever still asks by the old name is led to the new one through this lookup.
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("a.jt"), "b.jt");
    EXPECT_TRUE(Logged("[JT-CLONE-WORKAROUND-1] 'Manually' renaming >a.jt< to >b.jt<"));
    EXPECT_TRUE(ZYNNXSession::IsToleratedError(kTolerated));
    EXPECT_FALSE(kept->HasMarker(kChanged));
    EXPECT_EQ(Record(kept), "k.jt");

    ZynTSLEntity* entity = renamed->GetTslFileEntity();
    // The first call answers the new name and cuts the record down to a.jt. The second finds a
    // bare name, answers nothing and leaves the record alone, so a repeated revert does no harm.
    EXPECT_EQ(Mgr().RevertTslChanges(renamed, entity), "b.jt");
    EXPECT_EQ(Record(renamed), "a.jt");
    EXPECT_EQ(Mgr().RevertTslChanges(renamed, entity), "");
    EXPECT_EQ(Record(renamed), "a.jt");
    // A null node, a node that was not renamed and a null entity all get the empty answer instead
    // of an abort.
    EXPECT_EQ(Mgr().RevertTslChanges(nullptr, entity), "");
    EXPECT_EQ(Mgr().RevertTslChanges(kept, kept->GetTslFileEntity()), "");
    EXPECT_EQ(Mgr().RevertTslChanges(renamed, nullptr), "");
}

TEST_F(JtClone, NothingIsRenamedWhenTheWorkaroundIsOff)
{
    // Each row has just one reason to stay idle: the TSL export option, the test switch, or
    // multi-CAD being off.
    const struct
    {
        std::string option, value, testSwitch, multiCad;
    } cases[] = {
        {"RoxLumenTslExport", "Yes", "", "1"},
        {"RoxLumenTslExport", "No", "[NO-JT-CLONE-WORKAROUND]", "1"},
        {"RoxLumenTslExport", "No", "", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option + "=" + c.value + " " + c.testSwitch + " multiCad=" + c.multiCad);
        ScopedEnv env("ZYNNX_STANDIN_MULTICAD", c.multiCad);
        // The controls keep the value they read earlier, so the changed environment counts only
        // after a reload.
        ZYNNXControls::Reload();
        SetOption(c.option, c.value);
        SetTestSwitches(c.testSwitch);
        AsmStruct::GetMainStruct()->Clear();
        AsmNode* node = Jt("a.jt", "b.jt");
        Mgr().StartupJTRenames(0);
        EXPECT_TRUE(ZynFileTools::Exists(Path("a.jt")));
        EXPECT_EQ(node->GetExternalName(), "a.jt");
    }
}

// Method 1: the new name is held back and the file moves after the transientification child run.
TEST_F(JtClone, StableIdsRenameAfterTheChildRun)
{
    // With the default options the transient product alone leads to the stable ids method, which
    // the assertion below makes sure of.
    TransientProduct();
    AsmNode* node = Jt("a.jt", "b.jt", "content of a");
    ASSERT_EQ(Mgr().GetWorkaroundMethod(), ZYN_JT_CLONE_WORKAROUND_METHOD_STABLE_IDS);
    Mgr().StartupJTRenames(0);
    EXPECT_EQ(ReadWholeFile(Path("a.jt")), "content of a");
    // The cloning sees a node whose new name equals its old one, so it renames nothing. The wanted
    // name b.jt survives only in the record and in the marker checked next.
    EXPECT_EQ(node->GetExternalNameNew(), "a.jt");
    EXPECT_TRUE(node->HasMarker(kChanged2));
    EXPECT_EQ(Record(node), "JT-CLONE-WORKAROUND|a.jt|b.jt");
    EXPECT_EQ(Mgr().TrsfcnSubprocIsNeeded(), 1);
    EXPECT_TRUE(Logged("[JT-CLONE-WORKAROUND-2] 'Manually' post-renaming (!) >a.jt< to >b.jt<"));

    // This runs after the child run and makes the move that was put off at the start.
    Mgr().PostProcessJTRenames();
    EXPECT_FALSE(ZynFileTools::Exists(Path("a.jt")));
    EXPECT_EQ(ReadWholeFile(Path("b.jt")), "content of a");
    EXPECT_TRUE(Logged("[JT-CLONE-WORKAROUND-2] Now 'manually' post-renaming >a.jt< to >b.jt<"));
}

TEST_F(JtClone, SwitchingBackUndoesTheHeldBackNameAndMovesAtOnce)
{
    TransientProduct();
    AsmNode* node = Jt("a.jt", "b.jt", "content of a");
    Mgr().StartupJTRenames(0);
    // Changes the method after the start: the marker for the later move is swapped for the one of
    // the simple rename, and the file moves now. The record needs no change because both methods
    // write the same text.
    Mgr().SwitchBackToSimpleRename();
    EXPECT_EQ(Mgr().GetWorkaroundMethod(), ZYN_JT_CLONE_WORKAROUND_METHOD_SIMPLE_RENAME);
    // The product still turns transient, but the simple rename chosen by the switch back no longer
    // asks for the child run.
    EXPECT_EQ(Mgr().TrsfcnSubprocIsNeeded(), 0);
    EXPECT_EQ(ReadWholeFile(Path("b.jt")), "content of a");
    EXPECT_EQ(node->GetExternalName(), "b.jt");
    EXPECT_FALSE(node->HasMarker(kChanged2));
    EXPECT_TRUE(node->HasMarker(kChanged1));
    EXPECT_EQ(Record(node), "JT-CLONE-WORKAROUND|a.jt|b.jt");
    // Nothing is left for after the child run.
    Mgr().PostProcessJTRenames();
    EXPECT_EQ(ReadWholeFile(Path("b.jt")), "content of a");
}

TEST_F(JtClone, RevertWithoutAStartOnlySaysSo)
{
    Jt("a.jt", "b.jt");
    // No start with 0 came before, so there is nothing to undo; the call must leave the file alone
    // and not move it the wrong way.
    Mgr().StartupJTRenames(1);
    EXPECT_TRUE(Logged("Don't revert, when nothing is to be reverted"));
    EXPECT_TRUE(ZynFileTools::Exists(Path("a.jt")));
}

TEST_F(JtClone, ChildRunAdoptsTheRenameOfTheMainProcess)
{
    SetOption("RoxLumenSubProcLevel", "1");
    SetOption("RoxLumenJTRenameWorkaround", "[JT-CLONE-WORKAROUND-1]");
    // The missing a.jt and the present b.jt are the state a main process leaves behind, and the
    // option above tells the child which method it used.
    AsmNode* node = Jt("a.jt", "b.jt", nullptr);
    Write("b.jt", "moved by the main process");
    Mgr().StartupJTRenames(0);
    // The child takes over name, markers and lookup without touching the disk; trying to move a.jt
    // again would fail to find it.
    EXPECT_EQ(node->GetExternalName(), "b.jt");
    EXPECT_TRUE(node->HasMarker(kChanged) && node->HasMarker(kChanged1));
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("a.jt"), "b.jt");
    EXPECT_FALSE(Logged("Unexpected flow in"));
}

// Names from the PDM are plain file names: a name that is none is an input error, before any file moves.
TEST_F(JtClone, RefusesNewNamesThatAreNoPlainFileNames)
{
    // Two names contain a folder, one a line break and one the separator of the record. With
    // b|c.jt the record would read JT-CLONE-WORKAROUND|a.jt|b|c.jt, four fields, which the
    // decoding refuses.
    for (const std::string bad : {"../b.jt", "sub/b.jt", "b|c.jt", "b\nc.jt"})
    {
        SCOPED_TRACE(bad);
        AsmStruct::GetMainStruct()->Clear();
        AsmNode* node = Jt("a.jt", bad, "content of a");
        // AbortText runs the call and returns the text the run ended with, so the check also fails
        // when there is no abort at all.
        EXPECT_NE(AbortText([&] { Mgr().StartupJTRenames(0); })
                      .find("Input error: the JT file name >" + bad + "< of the input is no plain file name"),
                  std::string::npos);
        EXPECT_EQ(ReadWholeFile(Path("a.jt")), "content of a");
        EXPECT_EQ(node->GetExternalName(), "a.jt");
    }
}

TEST_F(JtClone, PostRenameRefusesARecordThatLeavesTheWorkingDirectory)
{
    TransientProduct();
    AsmNode* node = Jt("a.jt", "b.jt", "content of a");
    Mgr().StartupJTRenames(0);
    // The start accepted b.jt, and only then does the marker change. The later move reads its
    // names from this marker, so it has to check them again instead of relying on the check at the
    // start.
    node->SetMarker(kChanged2, "JT-CLONE-WORKAROUND|a.jt|../b.jt");
    EXPECT_NE(AbortText([&] { Mgr().PostProcessJTRenames(); }).find("the JT file name >../b.jt<"),
              std::string::npos);
    EXPECT_EQ(ReadWholeFile(Path("a.jt")), "content of a");
}
} // namespace
