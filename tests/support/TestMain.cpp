#include "TestOptionList.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestOptionList();
    return RUN_ALL_TESTS();
}
