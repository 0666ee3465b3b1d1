/*
 * Tests the instance lists that a father product collects in its V5 file entity. Each call for an
 * instance either appends to these lists, creating the entity on first use, or is refused with a
 * log message. The children linked below the father supply the OBIDs, so the tests build those
 * links first.
 */
#include "MDStructureFixture.h"
#include "ZynMDAccess.h"
#include "ZynOptionList.h"

namespace
{
// Instance lists of products, recorded in the father's V5 file entity.
class MDInstanceListsTest : public MDStructureTest
{
protected:
    static AsmNode* PartWithObid(AsmNode* father, const std::string& partNumber, const std::string& obid)
    {
        AsmNode* child = Part(partNumber);
        // An empty OBID leaves the attribute unset, which gives the case of a matched child
        // without one.
        if (!obid.empty())
            child->SetGeneralAttribute("AsmNodeGenAttr_DCMFL_OBID", obid);
        Link(father, child);
        return child;
    }
    static std::string List(AsmNode* father, const std::string& name)
    {
        ZynTSLEntity* entity = father->GetTslV5FileEntity();
        // The marker tells a father without an entity from one whose list is merely empty.
        return entity ? entity->GetOptAttrVal(name) : "<no entity>";
    }
    static std::vector<std::string> Lists(AsmNode* father)
    {
        std::vector<std::string> lists;
        for (const char* name : {"X0subassinstnames", "X0partpartnumbers", "X0modelinstnames",
                                 "X0modelpartnumbers", "X0oldmodelobids", "X0newmodelobids"})
            lists.push_back(List(father, name));
        return lists;
    }
};

TEST_F(MDInstanceListsTest, PartAndSubAssemblyInstancesFillTheirLists)
{
    AsmNode* top = Product("TOP");
    PartWithObid(top, "A", "OA");
    PartWithObid(top, "B", "OB");
    PartWithObid(top, "B", "OB2");
    EXPECT_EQ(top->GetTslV5FileEntity(), nullptr);

    ZynMDManager::CreateInstanceLists(top, 0, 0, "i1", "B");
    ZynTSLEntity* holder = top->GetTslV5FileEntity();
    ASSERT_NE(holder, nullptr);
    // Two children have the number B, and the first one linked supplies OB; OB2 is not used. The
    // second list holds the father's number, and the old and new OBID start out equal.
    EXPECT_EQ(Lists(top), (std::vector<std::string>{"", "TOP", "i1", "B", "OB", "OB"}));

    // A second instance of the same part appends to the same entity; a sub-assembly is not looked for.
    ZynMDManager::CreateInstanceLists(top, 0, 0, "i2", "B");
    ZynMDManager::CreateInstanceLists(top, 1, 0, "sub1", "MISSING");
    EXPECT_EQ(top->GetTslV5FileEntity(), holder);
    // Entries are joined by two bars and match by position, so the second entry of each part list
    // belongs to i2. The sub-assembly adds only its instance name.
    EXPECT_EQ(Lists(top),
              (std::vector<std::string>{"sub1", "TOP||TOP", "i1||i2", "B||B", "OB||OB", "OB||OB"}));
    EXPECT_FALSE(Logged("was not found in the master structure"));
}

TEST_F(MDInstanceListsTest, BlackBoxChildrenAndMissingChildren)
{
    AsmNode* top = Product("TOP");
    PartWithObid(top, "A", "OA");
    PartWithObid(top, "BB1", "O1")->SetIsLU(1);
    PartWithObid(top, "BB2", "O2")->SetIsLU(1);
    // A sub-assembly that is also the black-box root is handled like a part instance.
    ZynMDManager::CreateInstanceLists(top, 1, 1, "bb", "PASSED");
    // The part number is recorded as passed, but the OBID comes from the first child marked as LU:
    // BB1 with O1, not the earlier child A. BB2 would fit too, hence the one message about several
    // children.
    EXPECT_EQ(Lists(top), (std::vector<std::string>{"", "TOP", "bb", "PASSED", "O1", "O1"}));
    EXPECT_EQ(CountInFile("Found more than one BBox child for "), 1);

    ZynMDManager::CreateInstanceLists(top, 0, 0, "x", "NOPE");
    EXPECT_TRUE(Logged("For Father TOP, a child with prodid >NOPE<"));
    // A child that is not found adds nothing, so the lists keep their single entry.
    EXPECT_EQ(List(top, "X0modelinstnames"), "bb");
}

TEST_F(MDInstanceListsTest, RefusedFathersRecordNothing)
{
    // Components exist in patch runs only.
    ZynMDManager::RegisterAccess();
    InitMode(3);
    AsmNode* component = Product("COMP");
    component->SetIsComp(1);
    AsmNode* part = Part("P");
    AsmNode* box = Product("BOX");
    box->SetIsLU(1);
    AsmNode* good = Product("GOOD");
    PartWithObid(good, "C", "");

    struct Case
    {
        AsmNode* father;
        std::string child;
        std::string message;
    };
    // Each row fails for one reason. GOOD is refused only for its empty child name and is used
    // again below with a real one.
    const std::vector<Case> cases{
        {component, "C", "Called CreateInstanceLists for a component of "},
        {part, "C", "Called CreateInstanceLists for non-product node "},
        {box, "C", "Don't CreateInstanceLists for BBox father node "},
        {good, "", "Called CreateInstanceLists with empty input childProdName, child instance = i"},
    };
    for (const auto& c : cases)
    {
        ZynMDManager::CreateInstanceLists(c.father, 0, 0, "i", c.child);
        EXPECT_TRUE(Logged(c.message)) << c.message;
        // A refusal comes before the entity is created, so none is left behind.
        EXPECT_EQ(c.father->GetTslV5FileEntity(), nullptr) << c.message;
    }

    // A matched child without OBID records empty OBIDs; only a run that is no TSL export says so.
    for (const char* tslExport : {"Yes", "No"})
    {
        SetOption("RoxLumenTslExport", tslExport);
        ClearLog();
        ZynMDManager::CreateInstanceLists(good, 0, 0, "i", "C");
        EXPECT_EQ(Logged("ZynMDManager::CreateInstanceLists - childObid for father node GOOD is empty"),
                  std::string(tslExport) == "No");
    }
    // Both passes of the loop appended an entry, so the missing OBID does not stop the recording.
    EXPECT_EQ(List(good, "X0modelinstnames"), "i||i");
    // The access was registered in this test alone, and the fixture's tear-down does not reset it.
    ZynMDAccess::ResetForTests();
}
} // namespace
