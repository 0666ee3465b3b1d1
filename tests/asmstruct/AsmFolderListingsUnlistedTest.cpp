// A pass that asks for few files of a folder lists none: below a missing folder it answers from one stat of
// the folder, elsewhere from the path's own stat. Each answer is the stat's, asked twice so that the second
// round answers from the folders already looked at.
#include "AsmFolderListings.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(AsmFolderListingsUnlistedTest, AnswersAsAStatOfThePath)
{
    TempFolder folder;
    folder.Write("part.prt", "x");
    folder.Write("sub/inner.prt", "x");
    folder.Write("plain", "x");
    // A folder whose name ends in a backslash, beside no folder of the name without it.
    folder.Write("back\\/inner.prt", "x");
    const std::string& base = folder.Path();
    const std::vector<std::string> paths{base + "/part.prt",
                                         base + "/missing.prt",
                                         base + "/sub/inner.prt",
                                         base + "/sub/missing.prt",
                                         base + "/sub//inner.prt",
                                         base + "/sub/inner.prt//",
                                         base + "/sub/../part.prt",
                                         base + "/nofolder/part.prt",
                                         base + "/nofolder/deeper/part.prt",
                                         base + "/nofolder/../part.prt",
                                         base + "/nofolder//part.prt",
                                         base + "/nofolder/",
                                         base + "/plain/part.prt",
                                         base + "/plain/..",
                                         base + "/back\\/inner.prt",
                                         base + "/back/inner.prt",
                                         base + "/part.prt\\",
                                         base + "//part.prt",
                                         "/",
                                         "",
                                         "relative_missing.prt",
                                         "/no_such_top_folder/x.prt",
                                         std::string("/bad\0/x.prt", 11)};
    AsmFolderListings files;
    for (int round = 0; round < 2; ++round)
        for (const std::string& path : paths)
            EXPECT_EQ(files.ExistsUnlisted(path), ZynFileTools::Exists(path) != 0) << round << " " << path;
}
