/*
 * Checks what PostProcess does to a structure under different customer modes: reporting file
 * sizes, finding renamed files, mapping send-to names, postfixing missing products, pruning and
 * starting the master data steps. Two further tests call the Unicode and letter-case adjustments
 * directly. The tests build nodes, mostly with files in the test folder, set mode and options, run
 * the step and read back logs, names and recorded calls. Send-to mappings, node sizes and the
 * registered master data access outlive a single structure, so they are reset separately from
 * Main().
 */
#include "PrepTestSupport.h"
#include "ZynFileTools.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"

namespace
{
class PostProcessTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        preptest::PrepTest::SetUp();
        gRoxLumen.Init();
        gRoxLumen.SetWorkingDir(folder.Path());
        // The send-to names of an earlier test would rename the files of this one.
        AsmStructUtils::ClearSendtoMappings();
    }
    void TearDown() override
    {
        // A test that ends early leaves its master data access registered after it is gone.
        ZynMDAccess::ResetForTests();
        preptest::PrepTest::TearDown();
    }
};

// Log lines are compared as exact text, so the repeated blanks matter. The contradiction test also
// searches the log for this text to locate the size report.
const char* const kOverall = "To-be-processed      assembly has  ";
} // namespace

// The sizes of the NX files against the two thresholds, and the monitoring switch-off above a quarter of the
// repair threshold.
TEST_F(PostProcessTest, CustomerModeOneReportsSizesAgainstTheThresholds)
{
    struct Case
    {
        const char* what;
        // The three numbers are file sizes in bytes. A jt of 0 means that no JT node is created,
        // which also changes the wording of the geometry line.
        int part;
        int product;
        int jt;
        // Thresholds are passed as option text, so a case can also give words or nothing instead
        // of a number.
        const char* repair;
        const char* mdUpdate;
        std::vector<std::string> warnings; // "WARNING.: " lines
        std::vector<std::string> infos;
        bool monitoringOff;
    };
    const std::string geo = "NX geom parts (prt+jt) of the assembly have ";
    // In the first case the overall size is 400 + 300 + 100 = 800 and the geometry is 400 + 100 =
    // 500. The overall size exceeds both thresholds and is reported twice, while 500 exceeds only
    // 300 and is reported once. A quarter of 600 is 150, so monitoring goes off at 800 but stays
    // on for the 100 bytes of the second case. In the third case the thresholds are no numbers, so
    // 1234 bytes bring no warning and are printed with a dot between the thousands.
    const Case cases[] = {
        {"both critical",
         400,
         300,
         100,
         "600",
         "300",
         {kOverall + std::string("a critical overall size of >800< Bytes"),
          geo + "a critical overall size of >500< Bytes",
          kOverall + std::string("a critical overall size of >800< Bytes")},
         {},
         true},
        {"small",
         60,
         30,
         10,
         "600",
         "300",
         {},
         {kOverall + std::string("an overall size of >100< Bytes"), geo + "an overall size of >70< Bytes"},
         false},
        {"no JT and thresholds that are no numbers",
         1000,
         234,
         0,
         "many",
         "",
         {},
         {kOverall + std::string("an overall size of >1.234< Bytes"),
          "NX geom parts of the assembly have an overall size of >1.000< Bytes"},
         false},
    };
    for (const Case& test : cases)
    {
        Main().Clear();
        ClearLog();
        // The sizes are cleared through AsmStructUtils and not with the structure, so that no case
        // counts files of the one before.
        AsmStructUtils::ClearNodeSizes();
        gRoxLumen.SetCustMode(1);
        // The first case leaves the switch text in this option, which would make the later cases
        // appear to have monitoring off.
        SetOption("RoxLumenGenericTestSwitch", "");
        SetOption("RoxLumenCritAssSizeRepair", test.repair);
        SetOption("RoxLumenCritAssSizeMDUpdate", test.mdUpdate);
        // The folder serves all cases of the test, so the part size, different in each case, goes
        // into the file names to keep them apart.
        const std::string tag = std::to_string(test.part);
        // A text of n equal characters gives a file of n bytes, which ties the expected sums
        // directly to the case numbers.
        AsmNode* product = File<AsmNodeNXProd>("prod" + tag + ".prt", std::string(test.product, 'p').c_str());
        Link(product, File<AsmLeafNXPart>("part" + tag + ".prt", std::string(test.part, 'x').c_str()));
        if (test.jt)
            Link(product, File<AsmLeafNXJT>("leaf" + tag + ".jt", std::string(test.jt, 'j').c_str()));
        Main().PostProcess();
        EXPECT_EQ(LogLines("WARNING.: "), test.warnings) << test.what;
        EXPECT_EQ(LogLines("INFO    : "), test.infos) << test.what;
        EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"),
                  test.monitoringOff ? "_OmitCheckForLinkStatus" : "")
            << test.what;
        // A second pass does not append the switch again.
        Main().PostProcess();
        EXPECT_EQ(ZynOptionList::Text("RoxLumenGenericTestSwitch"),
                  test.monitoringOff ? "_OmitCheckForLinkStatus" : "")
            << test.what;
    }
}

TEST_F(PostProcessTest, CustomerModeOneRunsTheClosingChecksAndTheMasterData)
{
    // The fake records the calls that arrive through this access, so the test can compare both the
    // steps taken and their order.
    AsmStructPrepAccess::Register(&fake);
    gRoxLumen.SetCustMode(1);
    SetOption("RoxLumenTslExport", "Yes");
    SetOption("RoxLumenActivateSendTo", "Yes");
    AsmNode* renamed = File<AsmLeafNXPart>("old.prt", "x");
    // The new name differs from the current one, which gives one renamed file and one send-to
    // mapping from old.prt to new.prt.
    renamed->SetExternalNameNew("new.prt", 0);
    Main().PostProcess();
    EXPECT_EQ(gRoxLumen.GetFilesRenamed(), 1);
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("old.prt"), "new.prt");
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"CreateAllDefaultEntities",
                                                    "SetOrUnsetTslMirrorAttribute old.prt 0"}));
}

// The size report's walk tells whether a file is renamed and picks the send-to names: a new path that
// follows the current one is no rename, a UUID name (in exact letter case) or a new name anywhere in the
// list is; LU kinds other than 0, 4 and 5, and a kind 5 node keeping its name are left out of the mapping.
TEST_F(PostProcessTest, TheSizeWalkFindsRenamedFilesAndPicksTheSendtoNames)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* newName; // empty: the new name follows the name
        int lu;
        bool renamed;
        bool mapped;
    };
    // The two expectations are independent. A kept file of kind 0 is not counted as renamed but is
    // still mapped, while kind 5 is mapped only when its name changes.
    const Case cases[] = {
        {"kept", "a.prt", "", 0, false, true},
        {"new name given as the same text", "a.prt", "a.prt", 0, false, true},
        {"renamed", "a.prt", "b.prt", 0, true, true},
        {"good uuid", "GOOD_UUID_a.prt", "", 0, true, true},
        {"bad uuid", "BAD_UUID_a.prt", "", 0, true, true},
        {"uuid prefix in other letter case", "Good_Uuid_a.prt", "", 0, false, true},
        {"LU kind 1", "a.prt", "", 1, false, false},
        {"LU kind 4", "a.prt", "", 4, false, true},
        {"LU kind 5 kept", "a.prt", "", 5, false, false},
        {"LU kind 5 renamed", "a.prt", "b.prt", 5, true, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Main().Clear();
        AsmStructUtils::ClearSendtoMappings();
        // The number of renamed files is compared with exactly 0 or 1, so the global state must
        // start anew for each case. Init, the folder and the mode are then set again before the
        // run.
        gRoxLumen.ResetForTests();
        gRoxLumen.Init();
        gRoxLumen.SetWorkingDir(folder.Path());
        gRoxLumen.SetCustMode(1);
        // Plain nodes before the one of the case: the last node of the list still counts.
        File<AsmLeafNXPart>("first.prt", "x");
        File<AsmLeafNXPart>("second.prt", "x");
        AsmNode* node = File<AsmLeafNXPart>(test.name, "x");
        // An empty new name skips the call altogether. This keeps the first case, where the name
        // is merely followed, apart from the second, where the same text is set explicitly.
        if (*test.newName)
            node->SetExternalNameNew(test.newName, 0);
        node->SetIsLU(test.lu);
        Main().PostProcess();
        EXPECT_EQ(gRoxLumen.GetFilesRenamed(), test.renamed ? 1 : 0);
        EXPECT_EQ(AsmStructUtils::IsOldSendtoName(test.name, 0), test.mapped ? 1 : 0);
        // An ordinary node stays mapped even when the node of the case is left out, so the
        // exclusion concerns single nodes and not the whole list.
        EXPECT_EQ(AsmStructUtils::IsOldSendtoName("first.prt", 0), 1);
    }
}

// The send-to names are mapped on the size walk: two nodes of one file name that would take two new names end
// the run with code 300 naming both, and only after the size report, as when the names were mapped after it.
TEST_F(PostProcessTest, AContradictingSendtoMappingEndsTheRunAfterTheSizeReport)
{
    gRoxLumen.SetCustMode(1);
    AsmStructUtils::ClearSendtoMappings();
    File<AsmLeafNXPart>("first.prt", "x")->SetExternalNameNew("first_new.prt", 0);
    File<AsmLeafNXPart>("a.prt", "x")->SetExternalNameNew("b.prt", 0);
    // This node lies in another folder but has the same file name. The mapping goes by the bare
    // name, so the two new names b.prt and c.prt contradict each other.
    AsmNode* other = Add(new AsmLeafNXPart("/elsewhere/a.prt"));
    other->SetExternalNameNew("c.prt", 0);
    ClearLog();
    // The run ends inside the callable and its message comes back as text, so the test can go on
    // to read the abort code and the log.
    EXPECT_NE(AbortText([] { Main().PostProcess(); })
                  .find("Ambiguous old->new filename mapping for OLD name >a.prt< : it is impossible to rename "
                        "('split') this file to both >b.prt< and >c.prt<"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 300);
    const std::string log = Log();
    const size_t report = log.find(kOverall);
    // This must stop the test on failure: npos is the largest size_t, so comparing positions below
    // would say nothing without a report.
    ASSERT_NE(report, std::string::npos);
    EXPECT_LT(report, log.find("Ambiguous old->new"));
    // The mappings before the contradiction stand.
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("first.prt"), "first_new.prt");
}

TEST_F(PostProcessTest, CustomerModeTwoPostfixesMissingProductsAndStillPrunes)
{
    gRoxLumen.SetCustMode(2);
    // No file is written for this product, and that is what makes it missing. The second product
    // gets a file in the same folder and must keep its name.
    AsmNode* missing = Add(new AsmNodeProdV5("a.CATProduct", "a.CATProduct"));
    missing->SetExternalPath(folder.Path(), 0);
    missing->SetProductIdentifier("A1");
    folder.Write("b.CATProduct", "exists");
    AsmNode* present = Add(new AsmNodeProdV5("b.CATProduct", "b.CATProduct"));
    present->SetExternalPath(folder.Path(), 0);
    new AsmLink(present, missing, 1);
    SetOption("RoxLumenProdNamePostfix", "_X");
    Main().PostProcess();
    // The postfix goes to the end of the part number, but in the file name it goes before the
    // suffix: a.CATProduct becomes a_X.CATProduct.
    EXPECT_EQ(missing->GetProductIdentifier(), "A1_X");
    EXPECT_EQ(missing->GetExternalName(), "a_X.CATProduct");
    EXPECT_EQ(present->GetExternalName(), "b.CATProduct");
    EXPECT_EQ(LogLines("WARNING : "),
              (std::vector<std::string>{"Postfixing product filename+partnum of a.CATProduct"}));

    // Without a postfix the pruning still happens.
    SetOption("RoxLumenProdNamePostfix", "");
    // The pruning target is the name given by the first run. Emptying the postfix matters, since
    // the file is still missing and the product could otherwise be postfixed once more. The father
    // b.CATProduct is pruned away.
    SetOption("RoxLumenPruneSubTree", "a_X.CATProduct");
    Main().PostProcess();
    EXPECT_EQ(Shape(Main()), "a_X.CATProduct:\n");
}

TEST_F(PostProcessTest, UnicodeModelsMoveAtOnceOtherDocumentsStay)
{
    // The two bytes C3 A4 are one UTF-8 character, an a with umlaut.
    const std::string utf = "m\xC3\xA4";
    AsmNode* model = Add(new AsmLeafV4(utf + ".model", ""));
    model->SetExternalPath(folder.Path(), 0);
    model->SetExternalPathNew(folder.Path(), 0);
    model->SetExternalNameNew("m.model", 0);
    folder.Write(utf + ".model", "model");
    // The part has the same Unicode name and also a new name, but it is not a model, so both its
    // node and its file must stay as they are.
    AsmNode* part = Add(new AsmLeafV5(utf + ".CATPart", ""));
    part->SetExternalPath(folder.Path(), 0);
    part->SetExternalNameNew("p.CATPart", 0);
    folder.Write(utf + ".CATPart", "part");
    // The byte E4 would open a UTF-8 sequence of three bytes, but a dot follows it, so the name is
    // not valid UTF-8 and the node keeps it.
    AsmNode* latin = Add(new AsmLeafV4("l\xE4.model", ""));
    latin->SetExternalPath(folder.Path(), 0);
    latin->SetExternalNameNew("l.model", 0);

    Main().PrepareForModelsWithUnicodeConflict();
    // The move covers both sides: the content is found under the new file name, and the node now
    // refers to that name as its current one.
    EXPECT_EQ(ReadWholeFile(folder.File("m.model")), "model");
    EXPECT_EQ(model->GetExternalName(), "m.model");
    EXPECT_EQ(part->GetExternalName(), utf + ".CATPart");
    EXPECT_EQ(ReadWholeFile(folder.File(utf + ".CATPart")), "part");
    EXPECT_EQ(latin->GetExternalName(), "l\xE4.model") << "a single Latin-1 byte is no UTF-8 character";
}

TEST_F(PostProcessTest, LowerCaseConflictsFollowTheFilesOnlyWhenTheExactFileIsMissing)
{
    // Exact.prt and EXACT.prt have to exist side by side, so the test needs a file system that
    // tells letter case apart. Part.prt is present only as PART.prt, and none.prt in no spelling
    // at all.
    folder.Write("PART.prt", "x");
    folder.Write("Exact.prt", "x");
    folder.Write("EXACT.prt", "x");
    AsmNode* differing = File<AsmLeafNXPart>("Part.prt");
    AsmNode* exact = File<AsmLeafNXPart>("Exact.prt");
    AsmNode* absent = File<AsmLeafNXPart>("none.prt");
    // Only the node for Part.prt takes over the spelling found on disk, with one warning. An exact
    // match wins over other spellings, and a file without any match leaves its node unchanged and
    // unreported.
    Main().AdjustLowerCaseConflicts();
    EXPECT_EQ(differing->GetExternalName(), "PART.prt");
    EXPECT_EQ(exact->GetExternalName(), "Exact.prt");
    EXPECT_EQ(absent->GetExternalName(), "none.prt");
    EXPECT_EQ(
        LogLines("WARNING : "),
        (std::vector<std::string>{"Filename casing conflict: >PART.prt< is present on the file system, but "
                                  "the master structure refers to >Part.prt<"}));
}

namespace
{
// A master data access that returns a mode fixed at construction. The other answers are constant
// and the setters do nothing, so only the mode can make two runs differ.
class ModeAccess : public ZynMDAccess
{
public:
    explicit ModeAccess(int mode) : mMode(mode) {}
    int GetTslMode() override { return mMode; }
    int OmitSpecialAttr(const std::string&, ZynTSLEntity*) override { return 0; }
    void SetTslFolderReadMode(int) override {}
    int GetTslFolderReadMode() override { return 1; }
    void SetTslFolderWriteMode(int) override {}
    int GetTslFolderWriteMode() override { return 1; }

private:
    int mMode;
};
} // namespace

TEST_F(PostProcessTest, TheTslModeDecidesTheMasterDataSteps)
{
    AsmStructPrepAccess::Register(&fake);
    gRoxLumen.SetCustMode(1);
    File<AsmLeafNXPart>("a.prt", "x");
    // Registration passes the address of a local object, so the object must live until another one
    // is registered or the access is reset. Mode 2 creates the default entities first and then
    // synchronizes the assembly.
    ModeAccess create(2);
    ZynMDAccess::Register(&create);
    Main().PostProcess();
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"CreateAllDefaultEntities", "SynchAsm"}));

    // Mode 3 is not allowed on this path, and PostProcess ends the run with a message instead of
    // carrying on.
    ModeAccess patch(3);
    ZynMDAccess::Register(&patch);
    EXPECT_NE(AbortText([] { Main().PostProcess(); }).find("Unexpected control flow for TSL Patch mode"),
              std::string::npos);
    // The reset happens while the local access objects still exist, so no pointer to them remains
    // registered after the test body.
    ZynMDAccess::ResetForTests();
}
