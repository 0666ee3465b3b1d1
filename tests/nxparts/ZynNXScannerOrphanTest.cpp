/*
 * Checks which node the orphan manager hands back as the collector of a style. If no node of the
 * main structure carries the style as a marker, it makes one from the prefix and name; otherwise
 * it returns a node that already has the marker. Both tests work on the global main structure,
 * which SetUp() empties so that node counts start at zero.
 */
#include "AsmNode.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "ZynOrphanManager.h"
#include "ZynRoxLumen.h"
#include <gtest/gtest.h>

namespace
{
class ZynNXScannerOrphanTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        // Collector nodes are components, which exist on the reverse road.
        SetOption("RoxLumenReverse", "Yes");
        gRoxLumen.Init();
        AsmStruct::GetMainStruct()->Clear();
    }
};

TEST_F(ZynNXScannerOrphanTest, CollectorIsMadeOncePerStyle)
{
    const struct
    {
        std::string prefix;
        std::string name;
        std::string id;
        std::string extName;
    } cases[] = {
        {"P", "N", "P[N]", "N.prt"},
        {"", "N", "N", "N.prt"},
        {"P", "", "P", ".prt"},
    };
    int style = 0;
    for (const auto& c : cases)
    {
        const std::string styleName = "STYLE" + std::to_string(++style);
        // Taken afresh in each round, because the collectors of earlier styles stay in the
        // structure: before is 0, 1 and 2.
        const int before = AsmStruct::GetMainStruct()->GetNumNodes();
        AsmNode* node = ZynOrphanManager::GetInstance().GetCollectorNode(styleName, c.prefix, c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetProductIdentifier(), c.id);
        EXPECT_EQ(node->GetExternalName(), c.extName);
        EXPECT_EQ(node->GetExternalNameNew(), c.extName);
        EXPECT_EQ(node->GetIsComp(), 1);
        EXPECT_EQ(node->GetClassId(), 1013);
        std::string value;
        node->GetMarker(styleName, value);
        EXPECT_EQ(value, c.prefix);
        EXPECT_EQ(node->HasMarker("ASM-NODE-IS-COLLECTOR"), 1);
        EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), before + 1);
        // The style alone is the key: asking again with another prefix and name must give the same
        // node and add none.
        EXPECT_EQ(ZynOrphanManager::GetInstance().GetCollectorNode(styleName, "other", "other"), node);
        EXPECT_EQ(AsmStruct::GetMainStruct()->GetNumNodes(), before + 1);
    }
}

TEST_F(ZynNXScannerOrphanTest, SeveralNodesOfOneStyleGiveTheFirst)
{
    AsmStruct& main = *AsmStruct::GetMainStruct();
    auto* first = new AsmNodeNXProd("/w/first.prt");
    first->SetMarker("S", "x");
    main.AddNode(first);
    auto* second = new AsmNodeNXProd("/w/second.prt");
    second->SetMarker("S", "y");
    main.AddNode(second);
    // Both nodes carry the marker S, so the one added first wins, no third node is made and the
    // log gets a warning.
    EXPECT_EQ(ZynOrphanManager::GetInstance().GetCollectorNode("S", "P", "N"), first);
    EXPECT_EQ(main.GetNumNodes(), 2);
    EXPECT_TRUE(Logged("More than one orphan collector node of style >S<, using the first one"));
}
} // namespace
