/*
 * Checks how ZynInfluencingParameter turns a set of files or items into an estimate in seconds.
 * Items are added one by one or from a directory, the factor is set, and the estimate is worked
 * out from the item count or the summed file sizes. Sparse files supply sizes of several gigabytes
 * without filling the disk.
 */
#include "ZynInfluencingParameter.h"
#include "MeasuringTest.h"
#include <filesystem>

namespace
{
using P = ZynInfluencingParameter;

class InfluencingParameter : public MeasuringTest
{
protected:
    // A file of the given size that takes no room on the disk.
    std::string Sparse(const std::string& name, uintmax_t bytes)
    {
        const std::string path = folder.Write(name, "");
        // Resizing needs an existing file, so an empty one is written first and then extended.
        std::filesystem::resize_file(path, bytes);
        return path;
    }
    static P Counting(int items, double factor)
    {
        P parameter("task", "FILECOUNT", P::FILECOUNT, 0);
        for (int i = 0; i < items; ++i)
            parameter.AddInfluencingItem("item" + std::to_string(i));
        parameter.SetFactor(factor);
        return parameter;
    }
};
} // namespace

TEST_F(InfluencingParameter, EstimateIsFactorTimesNormalisedSizeTruncated)
{
    struct Case
    {
        int items;
        double factor;
        int seconds;
    };
    // The count is divided by 100 before the factor applies: 150 items give 1.5 x 2 = 3, 49 items
    // give 0.98 and so 0.
    for (const Case& c : {Case{150, 2, 3}, Case{49, 2, 0}, Case{0, 2, 0}, Case{300, 5, 15}})
        EXPECT_EQ(Counting(c.items, c.factor).GetEstimateInSeconds(), c.seconds) << c.items;
    EXPECT_EQ(Counting(300, 5).Describe(), "[FILECOUNT : 15 secs]");

    P sizes("task", "FILESIZE", P::FILESIZE, 1);
    EXPECT_EQ(sizes.GetEstimateInSeconds(), 0);
    sizes.AddItem({1, Sparse("a.prt", 125000000)});
    sizes.AddItem({1, Sparse("b.prt", 125000000)});
    sizes.AddItem({1, folder.File("missing.prt")});    // left out: its path does not exist
    sizes.AddInfluencingItem(folder.File("gone.prt")); // counts 0 bytes
    EXPECT_EQ(sizes.GetNumItems(), 3u);
    sizes.SetFactor(10);
    // Sizes count in units of 100000000 bytes: 250000000 bytes are 2.5, which gives 25 with factor
    // 10 and, cut off, 2 with factor 1.
    EXPECT_EQ(sizes.GetEstimateInSeconds(), 25);
    sizes.SetFactor(1);
    EXPECT_EQ(sizes.GetEstimateInSeconds(), 2);
}

TEST_F(InfluencingParameter, FilesOfFourGigabytesAndMoreCountInFull)
{
    P sizes("task", "FILESIZE", P::FILESIZE, 1);
    sizes.AddInfluencingItem(Sparse("big.prt", 5000000000ULL));
    sizes.AddInfluencingItem(Sparse("big.jt", 4294967296ULL));
    // The sum of 9294967296 bytes is 92.9 units. In 32 bits the second file alone would wrap to 0
    // bytes.
    EXPECT_EQ(sizes.GetEstimateInSeconds(), 92);
}

TEST_F(InfluencingParameter, DirectoryItemsByExactSuffix)
{
    for (const char* name : {"a.prt", "b.PRT", "c.prt.bak", "d", "sub/e.prt"})
        folder.Write(name, "x");
    const std::set<std::string> prt = {"prt"};
    P byDir("task", "FILECOUNT", P::FILECOUNT, 1);
    byDir.AddInfluencingDirItems(folder.Path(), &prt);
    // Only a.prt counts: the suffix is compared with its case, only the last suffix matters, and
    // subfolders are not entered.
    EXPECT_EQ(byDir.GetNumItems(), 1u);
    // A file stands for all files beside it, itself among them.
    P byFile("task", "FILECOUNT", P::FILECOUNT, 1);
    byFile.AddInfluencingDirItems(folder.File("d"), nullptr);
    EXPECT_EQ(byFile.GetNumItems(), 4u);
    P missing("task", "FILECOUNT", P::FILECOUNT, 1);
    missing.AddInfluencingDirItems(folder.File("nowhere"), &prt);
    EXPECT_EQ(missing.GetNumItems(), 0u);
    EXPECT_EQ(LogLines("@@ WARNING : ZynInfluencingParameter::AddInfluencingDirItems - input >").size(), 1u);
}

TEST_F(InfluencingParameter, UnknownCategoryEndsTheRunWithAnInternalError)
{
    EXPECT_EQ(P::GetCategoryName(0), "<UNKNOWN II>");
    EXPECT_EQ(P::GetCategoryName(3), "<UNKNOWN II>");
    P empty("task", "?", 3, 0);
    // The message depends on whether there are items: without them it ends in (III), with one in
    // (II).
    EXPECT_NE(AbortText([&] { empty.GetEstimateInSeconds(); }).find("--- Category is NYI (III)"),
              std::string::npos);
    P withItems("task", "?", 3, 0);
    withItems.AddInfluencingItem("x");
    EXPECT_NE(AbortText([&] { withItems.GetEstimateInSeconds(); }).find("--- Category is NYI (II)"),
              std::string::npos);
}
