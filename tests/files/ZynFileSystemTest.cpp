#include "ZynFileSystem.h"
#include "FilesTestSupport.h"
#include <sys/wait.h>
#include <unistd.h>

using ZynFileSystemTest = FilesTest;

// A read-only file is told by its mode bits, which bind the superuser as well, or by the user's access.
TEST_F(ZynFileSystemTest, ReadOnlyTargets)
{
    Write("ro.tsl", "old");
    MakeReadOnly("ro.tsl");
    Write("rw.tsl", "old");
    std::string error;
    EXPECT_TRUE(ZynFileSystem::IsReadOnlyTarget(Path("ro.tsl"), error));
    EXPECT_EQ(error, ">" + Path("ro.tsl") + "< is read-only");
    EXPECT_FALSE(ZynFileSystem::IsReadOnlyTarget(Path("rw.tsl"), error));
    EXPECT_FALSE(ZynFileSystem::IsReadOnlyTarget(Path("missing.tsl"), error));
}

// A killed run leaves "<output>.zyn~<pid>_<n>" beside its output; the next writer of that output removes
// what a process that is gone left, and nothing else.
TEST_F(ZynFileSystemTest, StaleTemporaryFilesOfAnOutputAreRemoved)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string own = std::to_string(::getpid());
    for (const std::string& name : {"in.back.tsl.zyn~" + dead + "_2", "in.back.tsl.zyn~" + own + "_1",
                                    std::string("in.back.tsl.zyn~1_3"), "in.back.tsl.zyn~" + dead,
                                    "other.tsl.zyn~" + dead + "_1", std::string("in.back.tsl")})
        Write(name, "x");
    EXPECT_EQ(ZynFileSystem::RemoveStaleTempsBeside(Path("in.back.tsl")), 1);
    EXPECT_FALSE(Has("in.back.tsl.zyn~" + dead + "_2"));
    for (const std::string& kept :
         {"in.back.tsl.zyn~" + own + "_1", std::string("in.back.tsl.zyn~1_3"), "in.back.tsl.zyn~" + dead,
          "other.tsl.zyn~" + dead + "_1", std::string("in.back.tsl")})
        EXPECT_TRUE(Has(kept)) << kept;
}
