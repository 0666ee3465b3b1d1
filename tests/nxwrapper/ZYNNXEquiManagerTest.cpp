#include "ZYNNXEquiManager.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComparator.h"
#include "ZYNNXComponent.h"
#include "ZYNNXComponentAssembly.h"
#include "ZYNNXComponentList.h"
#include "ZYNNXPart.h"

using ZYNNXEquiManagerTest = NXWrapperTest;

TEST_F(ZYNNXEquiManagerTest, NoRemovedOccurrenceIsALocalEquivalentAfterClear)
{
    Write("leaf.prt", PartText("part"));
    Write("sub.prt", PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\"/>\n"));
    Write("top.prt", PartText("product", "<Component id=\"1\" name=\"SUB\" file=\"sub.prt\"/>\n"));
    ZYNNXPart* top = ZYNNXPart::Open(Path("top.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(top, nullptr);
    ZYNNXComponentList* all = top->GetRootComponent()->GetAllChildren();
    ASSERT_EQ(all->count, 2);
    ZYNNXComponent* leafInTop = all->occurrences[1];
    ZYNNXComponent::TidyChildrenList(all);
    ZYNNXComponent* local = leafInTop->GetLocalEquivalent();
    ASSERT_NE(local, nullptr);

    ZYNNXPart* sub = leafInTop->GetDirectOwnerPart();
    ZYNNXComparator any;
    int removed = 0;
    ASSERT_EQ(sub->GetComponentAssembly()->RemoveChildComponents(any, 0, removed), 0);
    ASSERT_EQ(removed, 1);
    // Until the cache is cleared NX answers what it looked up before.
    EXPECT_EQ(leafInTop->GetLocalEquivalent(), local);
    EXPECT_NE(local->WasRemoved(), 0);
    ZYNNXEquiManager::GetInstance().Clear();
    EXPECT_EQ(leafInTop->GetLocalEquivalent(), nullptr);
    EXPECT_EQ(local->GetLocalEquivalent(), nullptr);
}
