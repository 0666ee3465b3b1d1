/*
 * Covers the handling of design tables attached to parts: recording them on structure nodes or as
 * leaf nodes, passing them between runs as info lines, and repairing references to renamed
 * documents. Most tests build a small structure with table references, run one tool and compare
 * the nodes' table maps, the log and the files on disk. Tables are recorded once per run, so a
 * test that wants a second run resets the tools first. Tests that change global options or the
 * working directory inside a loop put them back before the next case.
 */
#include "ZynNXDTTools.h"
#include "AsmStructUtils.h"
#include "InfoFileAccessDouble.h"
#include "NXToolsTestSupport.h"
#include "ZynFileTools.h"
#include "ZynNXSubProcInfoAccess.h"
#include <filesystem>
#include <fstream>
#include <list>
#include <vector>

namespace
{
constexpr int kBrokenDT = 72;
constexpr int kAssocChanged = 15;

// A table with adaptable 0 is one whose expression cannot be changed, which makes the repair
// abort; active is passed through to the recorded flag.
std::string DesignTable(const std::string& reference, const std::string& alias, int active = 1,
                        int adaptable = 1)
{
    return "<DesignTable reference=\"" + reference + "\" alias=\"" + alias + "\" active=\"" +
           std::to_string(active) + "\" adaptable=\"" + std::to_string(adaptable) + "\"/>\n";
}

} // namespace

class ZynNXDTToolsTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynNXDTTools::ResetForTests();
    }
    void TearDown() override
    {
        // The info file access is a local of the test that registers it, so the pointer must not
        // stay registered beyond that test.
        ZynNXSubProcInfoAccess::Register(nullptr);
        NXToolsTest::TearDown();
    }
    // car (product) over wheel (part); wheel reads two tables, one present, one missing.
    void BuildCar()
    {
        // This is the only table document on disk. Both gone.xls and car.xls are missing, which
        // gives each of the two nodes one broken table.
        Write("wheel.xls", "table");
        mWheel = Node<AsmLeafNXPart>("wheel.prt", PartText("part", DesignTable(Path("wheel.xls"), "W") +
                                                                       DesignTable(Path("gone.xls"), "", 0)));
        mCar = Node("car.prt",
                    PartText("product", Component(1, "wheel.prt", "W1") + DesignTable(Path("car.xls"), "C")));
        Link(mCar, mWheel);
    }
    AsmNode* mCar = nullptr;
    AsmNode* mWheel = nullptr;
};

TEST_F(ZynNXDTToolsTest, InfoLinesRoundTrip)
{
    // Besides the ordinary line, the cases try empty fields, a negative flag, backslashes and an
    // alias that looks like the line's own header; all must come back unchanged.
    const struct
    {
        std::string node, doc, alias;
        int active;
    } cases[] = {{"/w/car.prt", "/w/t.xls", "alias text", 1},
                 {"/w/car.prt", "/w/t.xls", "", 0},
                 {"", "", "", -7},
                 {"C:\\a b\\c.prt", "\\\\srv\\t.xls", "<DT        INFO>", 1}};
    for (const auto& c : cases)
    {
        const std::string line = ZynNXDTTools::MakeDTInfoLine(c.node, c.doc, c.alias, c.active);
        std::string node, doc, alias;
        // The value 99 occurs in no case, so a parser that forgets to set the flag is noticed.
        int active = 99;
        ASSERT_EQ(ZynNXDTTools::ParseDTInfoLine(line, node, doc, alias, active), 0) << line;
        EXPECT_EQ(std::tie(node, doc, alias, active), std::tie(c.node, c.doc, c.alias, c.active)) << line;
    }
    // The separator is |%| and an empty alias keeps its place, which leaves two separators side by
    // side.
    EXPECT_EQ(ZynNXDTTools::MakeDTInfoLine("n", "d", "", 1), "<DT        INFO>|%|n|%|d|%||%|1");
}

TEST_F(ZynNXDTToolsTest, InfoLineParserReadsTheActiveFlagLikeADecimalAndRefusesBadLines)
{
    // The flag is read as leading blanks, one optional sign and then digits up to the first other
    // character: " +12x" gives 12, while "+-5" and "yes" have no digits to read and give 0. Values
    // beyond the range of int stop at its limits, and further fields are ignored. A line needs
    // five fields and the exact, case-sensitive header, or it is refused with 1.
    const struct
    {
        std::string line;
        int result;
        int active;
        std::string warning;
    } cases[] = {
        {"<DT        INFO>|%|n|%|d|%|a|%| +12x", 0, 12, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|-3", 0, -3, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|yes", 0, 0, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|99999999999999", 0, 2147483647, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|\t-99999999999999", 0, -2147483647 - 1, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|-2147483648", 0, -2147483647 - 1, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|+-5", 0, 0, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|-", 0, 0, ""},
        {"<DT        INFO>|%|n|%|d|%|a|%|1|%|more", 0, 1, ""},
        {"<DT        INFO>|%|n|%|d|%|1", 1, -1, "Invalid too short token line >"},
        {"<dt        info>|%|n|%|d|%|a|%|1", 1, -1, "Invalid token line >"},
        {"", 1, -1, "Invalid token line ><"},
    };
    for (const auto& c : cases)
    {
        ClearLog();
        std::string node, doc, alias;
        // Refused lines are expected to leave this -1 in place, so a caller's value survives a
        // failed parse.
        int active = -1;
        EXPECT_EQ(ZynNXDTTools::ParseDTInfoLine(c.line, node, doc, alias, active), c.result) << c.line;
        EXPECT_EQ(active, c.active) << c.line;
        if (!c.warning.empty())
        {
            EXPECT_TRUE(Logged("WARNING!: " + c.warning)) << c.line;
        }
    }
}

TEST_F(ZynNXDTToolsTest, TablesAreRecordedOnTheirNodesChildrenFirstAndOncePerRun)
{
    BuildCar();
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    // The map goes from the full document path to the active flag; an inactive table is recorded
    // too, with 0.
    EXPECT_EQ(mWheel->GetDTs(), (std::map<std::string, int>{{Path("wheel.xls"), 1}, {Path("gone.xls"), 0}}));
    EXPECT_EQ(mCar->GetDTs(), (std::map<std::string, int>{{Path("car.xls"), 1}}));
    // Missing documents are recorded all the same and counted as broken for their node.
    EXPECT_EQ(mStats.Count("wheel.prt", kBrokenDT), 1);
    EXPECT_EQ(mStats.Count("car.prt", kBrokenDT), 1);
    const std::string log = Log();
    // The child's line must stand earlier in the log than its father's, which shows the order in
    // which the nodes are visited.
    EXPECT_LT(log.find("wheel.prt has an attached (active)"), log.find("car.prt has an attached (active)"));
    EXPECT_TRUE(Logged("wheel.prt has an attached (inactive) design table document : "));
    // Forward road: no leaf nodes.
    EXPECT_EQ(mCar->GetNumChildLinks(), 1);

    // The same structure is processed again without a reset, so the tools must not read any part a
    // second time.
    ClearLog();
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    EXPECT_FALSE(Logged("has an attached"));
}

TEST_F(ZynNXDTToolsTest, OptionsThatSwitchTheAttachmentOff)
{
    const struct
    {
        std::string option, value;
        bool attached;
    } cases[] = {{"RoxLumenDTProcessing", "OnlyNXRepair", false},
                 {"RoxLumenDTProcessing", "None", false},
                 {"RoxLumenDTProcessing", "OnlyNX2TSL", true},
                 {"RoxLumenMMLAnalysis", "OnlyAFC", false},
                 {"RoxLumenTslExport", "Yes", false},
                 {"RoxLumenScanDisallowed", "Only", false}};
    for (const auto& c : cases)
    {
        // Each case needs an empty structure, no open parts and a tool state that has not yet
        // recorded anything; otherwise the once-per-run rule alone would explain a missing table.
        AsmStruct::GetMainStruct()->Clear();
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZynNXDTTools::ResetForTests();
        // The former text is put back at the end of the case, so that one option switching the
        // attachment off does not decide the cases after it.
        const std::string before = ZynOptionList::Text(c.option);
        SetOption(c.option, c.value);
        AsmNode* car = Node("car.prt", PartText("product", DesignTable(Path("car.xls"), "C")));
        ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
        EXPECT_EQ(car->GetDTs().size(), c.attached ? 1u : 0u) << c.option << "=" << c.value;
        SetOption(c.option, before);
    }
}

TEST_F(ZynNXDTToolsTest, ReverseRoadHangsOneLeafPerDocumentUnderItsNode)
{
    BuildCar();
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), false);
    // Here the second argument is false, so documents become nodes of their own, found by their
    // unique path.
    AsmNode* leaf = AsmStruct::GetMainStruct()->GetNodeByUniquePath(Path("wheel.xls"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetExternalName(), "wheel.xls");
    EXPECT_EQ(leaf->GetProductLabel(), "designtable");
    EXPECT_EQ(leaf->GetProductIdentifier(), "design table for wheel.prt");
    // A part's tables hang under its fathers, a product's under itself.
    EXPECT_EQ(mWheel->GetNumChildLinks(), 0);
    // The four links are the wheel itself, the wheel's two tables wheel.xls and gone.xls, and the
    // car's own car.xls.
    EXPECT_EQ(mCar->GetNumChildLinks(), 4);
}

TEST_F(ZynNXDTToolsTest, DocumentsOutsideTheRootDirectoryAreRefused)
{
    // The document exists but lies in a separate temporary folder, so it is its place and not its
    // absence that gets it refused.
    TempFolder elsewhere("nxdt_other_");
    const std::string outside = elsewhere.Write("far.xls", "table");
    AsmNode* car = Node("car.prt", PartText("product", DesignTable(outside, "")));
    // The working directory lies below the root's directory.
    gRoxLumen.SetWorkingDir(WorkDir() + "/sub");
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    EXPECT_TRUE(car->GetDTs().empty());
    EXPECT_TRUE(Logged("Dependent (existing) DT document >" + outside +
                       "< is not within the directory of the Asm root"));

    // Without the reset the second call would skip the car as already done, and the effect of the
    // option would not show.
    ZynNXDTTools::ResetForTests();
    SetOption("RoxLumenAllowSubFolder", "Yes");
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    EXPECT_EQ(car->GetDTs().size(), 1u);
}

TEST_F(ZynNXDTToolsTest, ChildRunsWriteInfoLinesThatAnFNRunReadsBack)
{
    const std::string info = Path("subproc.info");
    InfoFileAccess access(info);
    // With an access object registered, the run also writes each table it finds to the info file,
    // one line per table.
    ZynNXSubProcInfoAccess::Register(&access);
    BuildCar();
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    const std::string written = ReadWholeFile(info);
    EXPECT_NE(written.find(ZynNXDTTools::MakeDTInfoLine(Path("wheel.prt"), Path("wheel.xls"), "W", 1) + "\n"),
              std::string::npos);
    EXPECT_TRUE(Logged("[INFOFILE-DT]"));

    // A second child run wrote the same lines; other kinds of lines and bad ones stand beside them.
    std::ofstream(info, std::ios::app)
        << written << "<DRW      ASSOC>|%|x\n<DT        INFO>|%|bad\n"
        << ZynNXDTTools::MakeDTInfoLine("/elsewhere/unknown.prt", "u.xls", "", 1) << "\n";
    // The stream above is a temporary that closes with its statement, so the added lines are on
    // disk before the next run reads them. The structure is then emptied, so that tables found
    // later can only come from that run.
    AsmStruct::GetMainStruct()->Clear();
    ZynNXDTTools::ResetForTests();
    ClearLog();
    AsmNode* wheel = Node<AsmLeafNXPart>("wheel.prt");
    AsmNode* car = Node("car.prt");
    // In this mode the tables are taken from the info file named by the next option, and the parts
    // are not opened for them.
    SetOption("RoxLumenSubProcMode", "6");
    SetOption("RoxLumenLogSubProcInfoFile", info);
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    // Every line for the wheel stands in the file twice, but the map is keyed by document, so the
    // repeated lines change nothing.
    EXPECT_EQ(wheel->GetDTs(), (std::map<std::string, int>{{Path("wheel.xls"), 1}, {Path("gone.xls"), 0}}));
    EXPECT_EQ(car->GetDTs().size(), 1u);
    EXPECT_TRUE(Logged("Cannot parse DT information from line"));
    // A line for an unknown node costs a message only; the lines for known nodes are still
    // applied.
    EXPECT_TRUE(
        Logged("Cannot get node matching >/elsewhere/unknown.prt<, design table info may be incomplete"));
    EXPECT_FALSE(Logged("[INFOFILE-DT] <DRW"));
    EXPECT_FALSE(Logged("read design table info for")); // NX is not asked
}

TEST_F(ZynNXDTToolsTest, MissingInfoFileInAnFNRun)
{
    SetOption("RoxLumenSubProcMode", "6");
    // No such file is written, and the call must return with a log line instead of aborting.
    SetOption("RoxLumenLogSubProcInfoFile", Path("none.info"));
    ZynNXDTTools::AddDesignTablesToGlobalAsm(AsmStruct::GetMainStruct(), true);
    EXPECT_TRUE(Logged("Cannot properly pick up DT info, I lack " + Path("none.info")));
}

TEST_F(ZynNXDTToolsTest, RepairInternalizesAndReroutesRenamedDocumentsOnRealFiles)
{
    Write("old.xls", "table");
    Write("keep.xls", "table");
    // Two references share old.xls, to show that one document is handled once while both its
    // references are changed.
    AsmNode* car = Node("car.prt", PartText("product", DesignTable(Path("old.xls"), "A") +
                                                           DesignTable(Path("old.xls"), "B") +
                                                           DesignTable(Path("keep.xls"), "C")));
    AsmStructUtils::AddSendtoMapping("old.xls", "new.xls", 1);
    ZynNXDTTools::ProcessDTRepair(car);
    // The document is copied under its new name; the old file stays and is only noted as a
    // candidate for deletion, under its unique path.
    EXPECT_EQ(ReadWholeFile(Path("new.xls")), "table");
    EXPECT_TRUE(std::filesystem::exists(Path("old.xls"))); // removed by the end-of-run deletion
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(ZynSystemTools::GetUniquePath(Path("old.xls"))), 1u);
    EXPECT_TRUE(Logged("Rename DT doc >old.xls< to >new.xls<"));
    EXPECT_TRUE(Logged("At least one expression within >car.prt< was changed"));
    // One internalization and one reroute for the two references of the same document.
    EXPECT_EQ(mStats.Count("car.prt", kAssocChanged), 2);

    // The repair changes the part in memory only, so it has to be saved before its text can show
    // the new references.
    ASSERT_EQ(car->GetNXPart()->Save(), 0);
    const std::string saved = ReadWholeFile(Path("car.prt"));
    // Directories are replaced by a variable in front of the bare file name. This happens to
    // keep.xls as well, although it is not renamed.
    EXPECT_NE(saved.find("reference=\"$VLM_DESIGNTABLE_DIR/new.xls\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("reference=\"$VLM_DESIGNTABLE_DIR/keep.xls\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("old.xls"), std::string::npos) << saved;
    EXPECT_TRUE(Logged("Finished processing design table validation/reroute on >car.prt<"));
}

// The records handed to the library serve every read of the run: each read sees only its own part's tables,
// whatever an earlier read filled, and the capacity follows the option.
TEST_F(ZynNXDTToolsTest, ConsecutiveReadsSeeOnlyTheirOwnTables)
{
    AsmNode* two = Node("two.prt", PartText("product", DesignTable(Path("a-long-name.xls"), "ALIAS-ONE") +
                                                           DesignTable(Path("b.xls"), "B", 0)));
    AsmNode* none = Node("none.prt", PartText("product"));
    AsmNode* one = Node("one.prt", PartText("product", DesignTable(Path("c.xls"), "C")));
    // Each expected text joins file name, alias and active flag with blanks.
    struct Read
    {
        AsmNode* node;
        int capacity;
        std::vector<std::string> expected; // document file name and alias
    };
    // The order matters: a part without tables follows one with two, so leftovers would show at
    // once. With capacity 1 only the first table of two.prt is read; a later read with 100 must
    // bring both back, and the empty part after it must again see none.
    const std::vector<Read> reads = {{two, 64, {"a-long-name.xls ALIAS-ONE 1", "b.xls B 0"}},
                                     {none, 64, {}},
                                     {one, 64, {"c.xls C 1"}},
                                     {two, 1, {"a-long-name.xls ALIAS-ONE 1"}},
                                     {one, 3, {"c.xls C 1"}},
                                     {two, 100, {"a-long-name.xls ALIAS-ONE 1", "b.xls B 0"}},
                                     {none, 2, {}}};
    for (const Read& read : reads)
    {
        SetOption("RoxLumenMaxDesignTableRefs", std::to_string(read.capacity));
        std::list<std::string> docs, aliases;
        std::list<int> actives;
        ZynNXDTTools::GetDesignTables(read.node, docs, aliases, actives);
        std::vector<std::string> seen;
        auto alias = aliases.begin();
        auto active = actives.begin();
        // The three lists run in parallel, one entry per table in each, so the document list alone
        // decides when the loop ends.
        for (auto doc = docs.begin(); doc != docs.end(); ++doc, ++alias, ++active)
            seen.push_back(ZynFileTools::GetFileName(*doc) + " " + *alias + " " + std::to_string(*active));
        EXPECT_EQ(seen, read.expected) << read.node->GetExternalName() << " with " << read.capacity;
    }
}

TEST_F(ZynNXDTToolsTest, RepairOfAPartWithoutTablesOnlyReportsStartAndFinish)
{
    AsmNode* car = Node("car.prt", PartText("product"));
    ZynNXDTTools::ProcessDTRepair(car);
    EXPECT_TRUE(Logged("Start    processing design table validation/reroute on >car.prt<"));
    EXPECT_TRUE(Logged("Finished processing design table validation/reroute on >car.prt<"));
    EXPECT_FALSE(Logged("expression"));
    // An untouched part must not be marked as modified, even though the repair has gone through
    // it.
    EXPECT_FALSE(car->GetNXPart()->IsModified());
}

TEST_F(ZynNXDTToolsTest, ExpressionsThatCannotBeAdaptedEndTheRun)
{
    AsmNode* car = Node("car.prt", PartText("product", DesignTable(Path("t.xls"), "", 1, 0)));
    // The whole abort text is compared, so the message must name the affected part; the abort code
    // is checked separately below.
    EXPECT_EQ(Aborted([&] { ZynNXDTTools::ProcessDTRepair(car); }),
              "ZynNXDTTools::ProcessDTRepair - Cannot adapt at least one expression of >car.prt<.");
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 293);
}

TEST_F(ZynNXDTToolsTest, SendToNamesThatLeaveTheWorkingDirectoryAreNotFollowed)
{
    // The source file exists, so a refusal can only come from the target name.
    Write("old.xls", "table");
    // The send-to map keeps file names; what is left to refuse are the names of directories.
    for (const std::string target : {"..", "."})
    {
        // The second pass maps old.xls again, and the warning must name the newer target.
        AsmStructUtils::AddSendtoMapping("old.xls", target, 1);
        ClearLog();
        // An empty result means that no new name is to be used, both for a refused target and,
        // further down, for a file that is not there.
        EXPECT_EQ(ZynNXDTTools::ProcessDTFileRename("old.xls"), "") << target;
        EXPECT_TRUE(Logged("WARNING!: Design table document >old.xls< is not renamed to >" + target + "<"))
            << target;
    }
    // A refused rename must not note the old document for deletion, as no copy of it exists.
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
    EXPECT_EQ(ZynNXDTTools::ProcessDTFileRename("absent.xls"), "");
    EXPECT_TRUE(Logged("DT >absent.xls< does NOT exist in the working dir"));
}

TEST_F(ZynNXDTToolsTest, DesignTableVariableMustBeAPlainNameThatSteersNothing)
{
    // PATH, HOME, TMPDIR and LD_PRELOAD are environment variables that steer other programs. The
    // rest break the form of a name: lower case, a dash, no characters, or a digit at the start.
    for (const std::string bad : {"LD_PRELOAD", "PATH", "HOME", "lower", "A-B", "", "1ABC", "TMPDIR"})
    {
        SetOption("RoxLumenVlmDesignTableDir", bad);
        EXPECT_NE(Aborted([] { ZynNXDTTools::GetDesignTableVariable(); }), "") << bad;
        // The abort leaves its mark on the global object. Resetting it also makes it necessary to
        // set the working directory again for the next name.
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(WorkDir());
    }
    // Digits are accepted as long as they do not come first.
    SetOption("RoxLumenVlmDesignTableDir", "MY_DT_DIR2");
    EXPECT_EQ(ZynNXDTTools::GetDesignTableVariable(), "MY_DT_DIR2");
}

// The name is asked for every part: one asked before must not let a later refused one through, nor hide a
// change of the option.
TEST_F(ZynNXDTToolsTest, DesignTableVariableFollowsTheOptionAndRefusesEachTimeAfterAnAnswer)
{
    struct Step
    {
        const char* option;
        bool refused;
    };
    // The steps repeat an accepted name, follow it with a refused one, and return to it. LD_DT
    // comes twice, so a first refusal must not turn into an answer the second time, and OTHER_DIR
    // after it must work as before.
    for (const Step& step :
         {Step{"MY_DT_DIR2", false}, Step{"MY_DT_DIR2", false}, Step{"PATH", true}, Step{"MY_DT_DIR2", false},
          Step{"OTHER_DIR", false}, Step{"LD_DT", true}, Step{"LD_DT", true}, Step{"OTHER_DIR", false}})
    {
        SetOption("RoxLumenVlmDesignTableDir", step.option);
        // The answer starts empty in each step, so a name left from an earlier step cannot satisfy
        // the comparison.
        std::string answer;
        EXPECT_EQ(Aborted([&] { answer = ZynNXDTTools::GetDesignTableVariable(); }) != "", step.refused)
            << step.option;
        if (!step.refused)
        {
            EXPECT_EQ(answer, step.option);
        }
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(WorkDir());
    }
}
