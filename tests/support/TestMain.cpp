#include "TempFolder.h"
#include "TestOptionList.h"
#include "TestStateReset.h"
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestOptionList();
    // Files a run writes beside itself (the error file of an abort, say) go to a folder of this test
    // process, never into the build or source tree.
    const std::filesystem::path start = std::filesystem::current_path();
    int result = 0;
    {
        TempFolder work("morlex_cwd_");
        std::filesystem::current_path(work.Path());
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestStateReset);
        result = RUN_ALL_TESTS();
        std::filesystem::current_path(start);
    }
    return result;
}
