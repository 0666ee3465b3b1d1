/*
 * Checks how component occurrences that carry a Teamcenter UID instead of a file are given the
 * file of a matching child node. The fixture builds a product with two such occurrences and a
 * plain one, and the tests link child nodes whose UID and item_id drive the match.
 * ReplaceTCBasedLinks works from the children of the node, while ReplaceTCBasedOccs takes one UID
 * and one target file directly. Finished replacements are remembered between calls, so the fixture
 * has to reset them.
 */
#include "NXToolsTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZynMetaAttribute.h"
#include "ZynNXExport.h"

namespace
{
constexpr int kReplaced = 35;

void Meta(AsmNode* node, const std::string& name, const std::string& value)
{
    node->AddMetaAttribute(new ZynMetaAttribute(name, value, 1, 0, 0));
}
} // namespace

class ZynNXExportTCLinksTest : public NXToolsTest
{
protected:
    void SetUp() override
    {
        NXToolsTest::SetUp();
        // The tests share the pair of UID7 and new.prt, which would otherwise count as already
        // done after the first of them.
        ZynNXExport::ResetTCReplacementsForTests();
        Write("new.prt", PartText("part"));
        Write("wheel.prt", PartText("part"));
        const std::string key = "<Attribute name=\"item_id\">000123</Attribute>";
        const std::string other = "<Attribute name=\"item_id\">999</Attribute>";
        // Both tcUid texts contain UID7 without being equal to it, so the match is on a part of
        // the text; only item_id tells TC_A from TC_B.
        mCar = Node("car.prt", PartText("product", Component(1, "", "TC_A", " tcUid=\"xUID7x\"", key) +
                                                       Component(2, "", "TC_B", " tcUid=\"xUID7y\"", other) +
                                                       Component(3, "wheel.prt", "PLAIN")));
        mCarPart = mCar->GetNXPart();
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise work on
        // a null part.
        ASSERT_NE(mCarPart, nullptr);
    }
    AsmNode* Child(const std::string& file, const std::string& uid, const std::string& itemId)
    {
        AsmNode* child = Node<AsmLeafNXPart>(file);
        if (!uid.empty())
            Meta(child, "ZYN_TC_UID", uid);
        if (!itemId.empty())
            Meta(child, "item_id", itemId);
        Link(mCar, child);
        return child;
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (ZYNNXComponent* instance : mCarPart->Instances())
            files.push_back(instance->Data().file);
        return files;
    }
    AsmNode* mCar = nullptr;
    ZYNNXPart* mCarPart = nullptr;
};

TEST_F(ZynNXExportTCLinksTest, TeamcenterOccurrencesAreReplacedByUidAndKeyAttributes)
{
    // UID7 fits both occurrences, but the child's 000123 equals only the item_id of TC_A. TC_B has
    // 999 and keeps its empty file.
    SetOption("RoxLumenTCKeys", "item_id");
    Child("new.prt", "UID7", "000123");
    Child("new.prt", "UID7", "000123"); // the same UID again
    Child("wheel.prt", "", "");         // no UID: nothing to replace
    ZynNXExport::ReplaceTCBasedLinks(mCarPart, mCar);
    EXPECT_EQ(Files(), (std::vector<std::string>{"new.prt", "", "wheel.prt"}));
    EXPECT_EQ(mStats.Count(mCarPart->FullPath(), kReplaced), 1);
    EXPECT_TRUE(Logged("For this, also enforce the match of the following attribute(s):"));
    EXPECT_TRUE(Logged("Skip     to replace TC-based links from >UID7< to >new.prt< (already done)"));
    EXPECT_EQ(CountInFile("Start    to replace TC-based links"), 2);
}

TEST_F(ZynNXExportTCLinksTest, WithoutKeysEveryMatchingOccurrenceIsReplacedOnce)
{
    SetOption("RoxLumenTCKeys", "");
    Child("new.prt", "UID7", "");
    ZynNXExport::ReplaceTCBasedLinks(mCarPart, mCar);
    EXPECT_EQ(Files(), (std::vector<std::string>{"new.prt", "new.prt", "wheel.prt"}));
    // Unlike the test with a key, TC_B is filled too, and the statistics count each replaced
    // occurrence, here 2.
    EXPECT_EQ(mStats.Count(mCarPart->FullPath(), kReplaced), 2);
    EXPECT_FALSE(Logged("For this, also enforce"));
}

TEST_F(ZynNXExportTCLinksTest, MissingTargetsAndSwitchLeaveTheOccurrences)
{
    SetTestSwitches("DontReplaceTCBasedLinks");
    Child("new.prt", "UID7", "");
    ZynNXExport::ReplaceTCBasedLinks(mCarPart, mCar);
    EXPECT_FALSE(Logged("Entering for"));
    SetTestSwitches("");

    // An absent target file is logged and changes nothing, whereas an empty UID further down
    // aborts.
    ZynNXExport::ReplaceTCBasedOccs(mCarPart, "UID7", {}, Path("absent.prt"));
    EXPECT_TRUE(Logged(Path("absent.prt") + " does not exist"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"", "", "wheel.prt"}));
    EXPECT_NE(Aborted([&] { ZynNXExport::ReplaceTCBasedOccs(mCarPart, "", {}, Path("new.prt")); })
                  .find("NULL input"),
              std::string::npos);
}
