#include "MDTestFixture.h"
#include "NXPartsTestSupport.h"

namespace
{
// Master data read from stand-in NX parts.
class MDFtrExtTest : public NXPartsTest
{
protected:
    void SetUp() override
    {
        NXPartsTest::SetUp();
        ZynMDManager::ResetForTests();
        ZynMDUtils::ResetForTests();
    }
};

TEST_F(MDFtrExtTest, ProductMasterDataStringIsRead)
{
    ZYNNXPart* product = OpenNew("asm.prt", "product",
                                 Attribute("VOZ_MasterData", "PartNumber:A12\nRemark:a\n:b") +
                                     Attribute("VOZ_TableData", "tbsv"));
    ASSERT_NE(product, nullptr);
    // The line break followed by a colon continues the value before it, so Remark becomes a, a
    // line break and b. The key PartNumber is stored as Partnumber.
    EXPECT_EQ(ZynMDManager::GetPRTMDData(product, 1),
              (ZynMDManager::AttrMap{{"Partnumber", "A12"}, {"Remark", "a\nb"}}));
    std::string value;
    // The name is found regardless of case. A missing one returns -1 and clears the value left by
    // the lookup before.
    EXPECT_EQ(ZynMDManager::GetPRTMDDataAttr(product, 1, "PARTNUMBER", value), 1);
    EXPECT_EQ(value, "A12");
    EXPECT_EQ(ZynMDManager::GetPRTMDDataAttr(product, 1, "Weight", value), -1);
    EXPECT_EQ(value, "");
    EXPECT_EQ(ZynMDManager::GetPRTProductFtrExtString(product, "NXFTREXT_STYLE_TBSVDATA"), "tbsv");
    EXPECT_TRUE(Logged("Start    reading TBSV   data from >asm.prt<"));
    EXPECT_EQ(ZynMDManager::GetPRTProductFtrExtString(product, "NXFTREXT_STYLE_DSDZDATA"), "");
    EXPECT_TRUE(Logged("DSDZ attribute >VOZ_FeatureData<    is not present for >asm.prt<"));
}

TEST_F(MDFtrExtTest, ProductWithoutMasterDataGivesAnEmptyMap)
{
    ZYNNXPart* product = OpenNew("bare.prt", "product");
    ASSERT_NE(product, nullptr);
    EXPECT_TRUE(ZynMDManager::GetPRTMDData(product, 1).empty());
    // Passing 0 as the second argument aborts, even for a part without master data.
    EXPECT_NE(Aborted([&] { ZynMDManager::GetPRTMDData(product, 0); }).find("Should not be here"),
              std::string::npos);
}

TEST_F(MDFtrExtTest, UnreadablePartWarns)
{
    // The old text shows that a failed read clears the output. Here 1 means failure, while the
    // attribute lookup above returns 1 for a hit.
    std::string value = "old";
    EXPECT_EQ(ZynMDManager::GetMDProperty(nullptr, "VOZ_MasterData", value), 1);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(Logged("Something went wrong reading the master data attribute >VOZ_MasterData<"));
}
} // namespace
