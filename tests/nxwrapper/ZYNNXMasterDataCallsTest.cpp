#include "NXWrapperTestSupport.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXSession.h"

// The calls the master-data and kinematics steps make: open with the "Never" mode and a part type, ask
// the kind and whether a part is a JT wrapper, read the file name and test attributes by name.
using ZYNNXMasterDataCallsTest = NXWrapperTest;

TEST_F(ZYNNXMasterDataCallsTest, OpenByTypeAndAskTheKind)
{
    Write("arm.prt", PartText("part", "<Attribute name=\"MirrorPartType\">L</Attribute>\n"));
    Write("robot.prt", PartText("product", "<Arrangements/>\n<Component id=\"1\" file=\"arm.prt\"/>\n"));
    Write("cell.sim", PartText("simulation", "<Reference type=\"8\" file=\"robot.prt\"/>\n"));
    Write("sheet.prt", PartText("drawing"));
    Write("wheel.jt", "ZYNJT 1\nkind part\n");
    ZYNNXSession session;
    ZYNNXPartClassificator::SetClassifyValidateMode(1);

    struct Case
    {
        const char* file;
        int partType;
        int product, part, drawing;
        bool jtWrapper;
    };
    const Case cases[] = {
        {"cell.sim", 32, 0, 0, 0, false}, {"arm.prt", 0, 0, 1, 0, false},  {"robot.prt", 0, 1, 0, 0, false},
        {"sheet.prt", 0, 0, 0, 1, false}, {"wheel.jt", 0, 0, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ZYNNXPart* part = ZYNNXPart::Open(Path(c.file).c_str(), nullptr, 0, 0, 1, "", c.partType);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->IsProduct() != 0, c.product != 0);
        EXPECT_EQ(part->IsPart() != 0, c.part != 0);
        EXPECT_EQ(part->IsDrawing() != 0, c.drawing != 0);
        EXPECT_EQ(part->IsJTWrapper() != 0, c.jtWrapper);
        char name[512] = "";
        part->GetFileNameC(name);
        EXPECT_FALSE(std::string(name).empty());
        part->Dump(0, 1);
    }
    EXPECT_EQ(ZYNNXPart::Open(Path("missing.prt").c_str(), nullptr, 0, 0, 1, "", 0), nullptr);
    // Opening the simulation loaded the parts it simulates.
    ZYNNXObject* arm = ZYNNXObjectManager::GetInstance().GetC(Path("arm.prt").c_str(), 2);
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(arm->HasAttribute("MirrorPartType"), 0);
    EXPECT_EQ(arm->HasAttribute("mirrorparttype"), 0);
    EXPECT_NE(ZYNNXPart::IsMetaDataAttribute("PARTNUMBER"), 0);
    EXPECT_EQ(ZYNNXPart::IsMetaDataAttribute("MirrorPartType"), 0);
}
