/*
 * Checks how the manager reshapes product master data in each TSL mode, and what it does with
 * CATIA input. The first test runs a table of input and output maps through the in-place
 * adjustment; the second covers null documents and the file name form, which aborts.
 */
#include "MDTestFixture.h"

#include <gmock/gmock.h>

namespace
{
using MDAdjustTest = MDTest;
using Map = ZynMDManager::AttrMap;

// Revision and sequence come from the combined value, blanks leave the part number, in create and patch only.
TEST_F(MDAdjustTest, ProductMasterDataShapedForTheImportModes)
{
    struct Case
    {
        int mode;
        Map in;
        Map out;
    };
    // The comma row shows the padding: 1,2 comes out as Revision 0001 and Sequence 002. A lone 5
    // adds neither. A Revision of 0003 already present is kept, and then Sequence is not added
    // either.
    const Case cases[] = {
        {2,
         {{"J0revseq", "0001.001"}},
         {{"J0revseq", "0001.001"}, {"Revision", "0001"}, {"Sequence", "001"}}},
        {2, {{"J0revseq", "1,2"}}, {{"J0revseq", "1,2"}, {"Revision", "0001"}, {"Sequence", "002"}}},
        {2, {{"J0revseq", "5"}}, {{"J0revseq", "5"}}},
        {2,
         {{"J0revseq", "0001.001"}, {"Revision", "0003"}},
         {{"J0revseq", "0001.001"}, {"Revision", "0003"}}},
        {3, {{"Partnumber", "A 123 456 78 90"}}, {{"Partnumber", "A1234567890"}}},
        {3, {{"Partnumber", " A  12   3 "}}, {{"Partnumber", "A123"}}},
        {1,
         {{"Partnumber", "A 1"}, {"J0revseq", "0001.001"}},
         {{"Partnumber", "A 1"}, {"J0revseq", "0001.001"}}},
        {4, {{"Partnumber", "A 1"}}, {{"Partnumber", "A 1"}}},
    };
    for (const Case& c : cases)
    {
        ZynMDManager::ResetForTests();
        ZynMDManager::SetTslMode(c.mode);
        // The adjustment changes its argument, so each row works on a copy of its constant input.
        Map map = c.in;
        ZynMDManager::AdjustProductMDData(map);
        EXPECT_EQ(map, c.out) << c.mode << " " << c.in.begin()->second;
    }
}

TEST_F(MDAdjustTest, CatiaDocumentsGiveNothingAndTheFileNameFormEnds)
{
    EXPECT_TRUE(ZynMDManager::GetCATMDData(nullptr).empty());
    Map map = {{"Unmapped", "v"}};
    EXPECT_EQ(ZynMDManager::XetCATPartMDAttrs(static_cast<ZynCATDocument*>(nullptr), 1, map, 1), 1);
    EXPECT_EQ(ZynMDManager::GetPartNameMap().count("Unmapped"), 0u);
    EXPECT_NE(AbortText([&map] { ZynMDManager::XetCATPartMDAttrs(std::string("a.CATPart"), 1, map, 0); })
                  .find("Hoops!"),
              std::string::npos);
}
} // namespace
