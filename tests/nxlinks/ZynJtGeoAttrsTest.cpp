/*
 * Covers what happens to geometric values of mirrored JT parts, and the repair that gives a
 * product holding only JT children its part number. The mirror cases write a small part file, open
 * it, erase and read the properties back, first directly and then through the access classes the
 * lower layers use. The repair cases build a root, a product and its children, call
 * ModifyAsmForMissingCdiass and check names, files and original numbers. Registrations and the
 * clone manager outlive a test, so they are reset by hand or by the fixture.
 */
#include "../nxexport/NXToolsTestSupport.h"
#include "AsmLink.h"
#include "AsmStructPrepAccess.h"
#include "AsmStructUtils.h"
#include "ScopedEnv.h"
#include "ZynFileTools.h"
#include "ZynJtAttributeTool.h"
#include "ZynJtCloneMgr.h"
#include "ZynJtMirrorMaker.h"
#include "ZynJtToolsAccess.h"
#include "ZynNXMetaDataMgrAccess.h"
#include "ZynNXObjectUtils.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <functional>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
// The log speaks of unsetting, but the property stays in the part and carries this text in place
// of its number.
const char* const kMarkerText = "[UNKNOWN - THIS IS A MIRRORED OCCURRENCE]";

// The kind written here matters: the same attributes in a file of kind part are not touched.
std::string JtWrapper(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"jtwrapper\" "
           "jtKind=\"8\">\n" +
           attributes + "</ZynNXPart>\n";
}

using JtGeoAttrs = NXToolsTest;

TEST_F(JtGeoAttrs, MirroredJtWrapperPartLosesItsGeometricValues)
{
    // The list mixes hits and misses. The j0 names have to match in full, so j0Ixxy survives
    // beside j0Ixx, while free names such as gravity are caught as well and Weight is kept.
    const std::string attrs = Attribute("j0CentreOfGravity_x", "1.0") + Attribute("j0Ixx", "2.0") +
                              Attribute("Weight", "3.0") + Attribute("center of gravity x", "4.0") +
                              Attribute("gravity", "5.0") + Attribute("j0Ixxy", "6.0");
    const std::string path = Write("wheel_VEK_MIRRORED.prt", JtWrapper(attrs));
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    ASSERT_NE(part, nullptr);
    ZynJtMirrorMaker::EraseGeoAttrs(part, ZynJtMirrorMaker::GetGeoAttrs());
    for (const std::string name : {"j0CentreOfGravity_x", "j0Ixx", "center of gravity x", "gravity"})
    {
        EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, name), kMarkerText) << name;
        EXPECT_TRUE(Logged("Unset >" + name + "<")) << name;
    }
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "Weight"), "3.0");
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "j0Ixxy"), "6.0") << "j0Ixx matches only in full";
    EXPECT_TRUE(Logged("Start    to erase potentially wrong geometric meta datas from mirror part >"));
}

TEST_F(JtGeoAttrs, OtherPartsAreLeftAloneWithoutALine)
{
    // Each row misses one condition: the suffix in capital letters, the suffix at all, or the JT
    // wrapper kind.
    const struct
    {
        std::string file, text;
    } cases[] = {
        {"wheel_vek_mirrored.prt", JtWrapper(Attribute("j0Ixx", "2.0"))},
        {"wheel.prt", JtWrapper(Attribute("j0Ixx", "2.0"))},
        {"body_VEK_MIRRORED.prt", PartText("part", Attribute("j0Ixx", "2.0"))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ZYNNXPart* part = ZYNNXPart::Open(Write(c.file, c.text).c_str(), nullptr, 0, 0, 1, nullptr, 0);
        ASSERT_NE(part, nullptr);
        ZynJtMirrorMaker::EraseGeoAttrs(part, ZynJtMirrorMaker::GetGeoAttrs());
        EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "j0Ixx"), "2.0");
    }
    // A null part is passed over quietly. The log is not cleared between the rows, so the check
    // below speaks for all of them and for this call.
    ZynJtMirrorMaker::EraseGeoAttrs(nullptr, ZynJtMirrorMaker::GetGeoAttrs());
    EXPECT_FALSE(Logged("Start    to erase"));
}

TEST_F(JtGeoAttrs, AttributeToolOnlyLogsAndLeavesTheJtFileAsItWas)
{
    const std::string jt = Write("wheel_VEK_MIRRORED.jt", "ZYNJT 1\nkind part\n");
    ZynJtAttributeTool::EraseGeoAttrs(jt);
    EXPECT_EQ(ReadWholeFile(jt), "ZYNJT 1\nkind part\n");
    EXPECT_EQ(LogLines("to erase potentially wrong geometric meta datas from mirror JT").size(), 2u);
    // Cleared so that the lines of the first call can't be taken for lines of the missing file.
    ClearLog();
    ZynJtAttributeTool::EraseGeoAttrs(Path("missing.jt"));
    EXPECT_FALSE(Logged("to erase"));

    ZynJtAttributeTool runner;
    // An inactive tool fits the unchanged file above; the options are still put together and can
    // be checked without a run.
    EXPECT_EQ(runner.IsActive(), 0);
    for (const auto& [name, type] : ZynJtAttributeTool::GetGeoAttrs())
        runner.AddAttrDeletion(name);
    // Each added name is wrapped in its own blanks, hence the two blanks between entries. The
    // order is the one in which GetGeoAttrs yields the names.
    EXPECT_EQ(runner.GetOptions(), " -r j0CentreOfGravity_x  -r j0CentreOfGravity_y  -r j0CentreOfGravity_z "
                                   " -r j0Ixx  -r j0Ixy  -r j0Ixz  -r j0Iyy  -r j0Iyz  -r j0Izz ");
}

// The layers below reach the JT tools once they are registered.
TEST_F(JtGeoAttrs, RegisteredToolsServeTheStructureAndTheMetaDataWriter)
{
    ZynJtToolsAccess::RegisterAll();
    ZynJtCloneMgr::ResetForTests();
    // Set through the structure layer and read back from the manager, which shows that both work
    // on the same state; 2 is the NX edit method.
    AsmStructPrep::SetJtCloneWorkaroundMethod(2);
    EXPECT_EQ(AsmStructPrep::GetJtCloneWorkaroundMethod(), 2);
    EXPECT_EQ(ZynJtCloneMgr::GetInstance().GetWorkaroundMethod(), ZYN_JT_CLONE_WORKAROUND_METHOD_NX_EDIT);

    const std::string path = Write("wheel_VEK_MIRRORED.prt", JtWrapper(Attribute("j0Iyy", "2.0")));
    ZYNNXPart* part = ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    // The caller gives no attribute list here; the registered tool supplies its own.
    ZynNXMetaDataMgrAccess::EraseGeoAttrs(part);
    EXPECT_EQ(ZynNXObjectUtils::GetProperty(part, "j0Iyy"), kMarkerText);

    // Without the tool the mirror is not made, and the pass learns of it.
    SetOption("RoxLumenJtMirrorMakerOptions", "<skip>");
    EXPECT_EQ(AsmStructPrep::MirrorJtFile(Write("a.jt", "ZYNJT 1\n")), "");
    // The registrations hold for the whole process, so they are taken back before another test can
    // reach the tools through them.
    AsmStructJtAccess::Register(nullptr);
    ZynNXMetaDataMgrAccess::Register(nullptr);
    ZynJtCloneMgr::ResetForTests();
}

// A copy-collection repair: a product the run created holding only JT children takes their original number.
class JtOnlyProducts : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        ZynJtCloneMgr::ResetForTests();
        // Kind 3 is the repair run that the cases rely on; with kind 1 the call changes nothing.
        gRoxLumen.SetTslProcessKind(3);
        root = Node("root.prt", PartText("product"));
        product = Node("P1.prt", PartText("product"));
        product->SetProductIdentifier("P1");
        Link(root, product);
        // The entry is kept by full path, so renaming the product has to move it too; the first
        // case checks both the old and the new path.
        gRoxLumen.AddNewlyCreatedFile(product->GetUniqueExternalFullPath());
    }
    void TearDown() override
    {
        ZynJtCloneMgr::ResetForTests();
        NXToolsTest::TearDown();
    }
    // Writes the file, sets its new name and hangs it below the product, which so keeps nothing
    // but JT children.
    AsmNode* JtChild(const std::string& name, const std::string& newName)
    {
        AsmNode* jt = Node<AsmLeafNXJT>(name, "ZYNJT 1\n");
        jt->SetExternalNameNew(newName, 0);
        Link(product, jt);
        return jt;
    }

    ScopedEnv multiCad{"ZYNNX_STANDIN_MULTICAD", "1"};
    AsmNode* root = nullptr;
    AsmNode* product = nullptr;
};

TEST_F(JtOnlyProducts, ProductTakesThePartNumberOfItsRenamedJtChild)
{
    // The number comes from the earlier name, not from y_1.jt. From x_1.jt the ending and the _1
    // are dropped, so the product becomes x.prt with the number x, while the JT node keeps x_1 as
    // its own original number.
    AsmNode* jt = JtChild("x_1.jt", "y_1.jt");
    ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass();
    EXPECT_EQ(product->GetExternalName(), "x.prt");
    EXPECT_TRUE(ZynFileTools::Exists(Path("x.prt")));
    EXPECT_FALSE(ZynFileTools::Exists(Path("P1.prt")));
    EXPECT_EQ(product->GetOriginalSNR(), "x");
    EXPECT_EQ(jt->GetOriginalSNR(), "x_1");
    EXPECT_EQ(mStats.Count("x.prt", 76), 1);
    EXPECT_TRUE(gRoxLumen.IsNewlyCreatedFile(ZynSystemTools::GetUniquePath(Path("x.prt"))));
    EXPECT_FALSE(gRoxLumen.IsNewlyCreatedFile(ZynSystemTools::GetUniquePath(Path("P1.prt"))));
}

TEST_F(JtOnlyProducts, NothingChangesOutsideARepairOrWithoutMultiCad)
{
    AsmNode* jt = JtChild("x_1.jt", "y_1.jt");
    // A new name on the product would give it an original number in a repair run, so this also
    // catches a pass that stops only half of its work.
    product->SetExternalNameNew("P2.prt", 0);
    const std::string before = product->GetOriginalSNR();
    const std::string jtBefore = jt->GetOriginalSNR();
    // Each entry switches off one condition while the loop restores the others first.
    const std::function<void()> setups[] = {
        [] { gRoxLumen.SetTslProcessKind(1); },
        [] { SetTestSwitches("OmitTransientLoading"); },
        []
        {
            // The variable is set back when the lambda ends, but the controls have already read
            // the 0 and keep it until the next reload.
            ScopedEnv off("ZYNNX_STANDIN_MULTICAD", "0");
            ZYNNXControls::Reload();
        },
    };
    for (const auto& setup : setups)
    {
        gRoxLumen.SetTslProcessKind(3);
        SetTestSwitches("");
        // Undoes the multi-CAD value an earlier setup may have left in the controls.
        ZYNNXControls::Reload();
        setup();
        ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass();
        EXPECT_EQ(product->GetExternalName(), "P1.prt");
        EXPECT_EQ(product->GetOriginalSNR(), before) << "not even the renamed assembly part";
        EXPECT_TRUE(ZynFileTools::Exists(Path("P1.prt")));
        EXPECT_EQ(jt->GetOriginalSNR(), jtBefore);
    }
    EXPECT_EQ(mStats.Count("x.prt", 76), 0);
}

TEST_F(JtOnlyProducts, RenamedAssemblyPartThatIsNoJtOnlyProductGetsItsOldNumber)
{
    // This part has no JT children and is not linked to the product. It gets the number a from its
    // present name, but its file name is left for the normal renaming.
    AsmNode* other = Node("a.prt", PartText("product"));
    other->SetExternalNameNew("b.prt", 0);
    ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass();
    EXPECT_EQ(other->GetOriginalSNR(), "a");
    EXPECT_EQ(other->GetExternalName(), "a.prt");
}

TEST_F(JtOnlyProducts, SuspiciousChildNamesAndRefusedPartNumbers)
{
    // Unlike x_1.jt this name has no underscore part to split off, so no number is taken from it
    // and the product stays as it is.
    JtChild("plain.jt", "other.jt");
    ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass();
    EXPECT_TRUE(Logged("Suspicious jt child name >plain.jt<"));
    EXPECT_EQ(product->GetExternalName(), "P1.prt");

    // An original part number from the PDM never moves the file out of the folder.
    auto* version = new ZynTSLEntity("j0Version", TSL_ENTITY_SOURCE_INFILE);
    // The stored number goes before the one from the child name. With the ending added it becomes
    // ../evil.prt, which is no plain file name, so the run ends before anything moves.
    version->SetAttrVal("i4OriginalSnr", "../evil", 2);
    product->SetTslVersionEntity(version, 0);
    EXPECT_NE(AbortText([] { ZynJtCloneMgr::GetInstance().ModifyAsmForMissingCdiass(); })
                  .find("the JT file name >../evil.prt<"),
              std::string::npos);
    EXPECT_EQ(product->GetExternalName(), "P1.prt");
    EXPECT_TRUE(ZynFileTools::Exists(Path("P1.prt")));
}
} // namespace

// The TSL writer writes a node's entity without a copy only where the revert would leave it as it is.
TEST_F(JtGeoAttrs, OnlyANodeRenamedForTheWorkaroundGetsItsEarlierNameBack)
{
    ZynTSLTypeUtils::SetRegistrationChecks(0);
    ZynJtCloneMgr::ResetForTests();
    for (const bool renamed : {false, true})
    {
        AsmNode* node = Node(renamed ? "renamed.prt" : "kept.prt", PartText("part"));
        // The node is an ordinary part and both rounds use the same record, so the marker alone
        // decides about the revert.
        if (renamed)
            node->SetMarker("ASM-NODE-CHANGED-FOR-JT-CLONE-WORKAROUND", "");
        ZynTSLEntity file("j0NXPrt", TSL_ENTITY_SOURCE_INFILE);
        file.SetAttrVal("J0originalfilename", "JT-CLONE-WORKAROUND|old.jt|new.jt", 2);
        // This check and the revert have to agree: true here promises that the call below answers
        // nothing and leaves the entity unchanged. If they drifted apart, an entity written
        // without a copy could be altered.
        EXPECT_EQ(ZynJtCloneMgr::RevertLeavesNode(node), !renamed) << renamed;
        EXPECT_EQ(ZynJtCloneMgr::GetInstance().RevertTslChanges(node, &file), renamed ? "new.jt" : "") << renamed;
        EXPECT_EQ(file.GetAttrVal("J0originalfilename"), renamed ? "old.jt" : "JT-CLONE-WORKAROUND|old.jt|new.jt")
            << renamed;
    }
    EXPECT_TRUE(ZynJtCloneMgr::RevertLeavesNode(nullptr));
    // The fixture used here does not reset the manager itself.
    ZynJtCloneMgr::ResetForTests();
}
