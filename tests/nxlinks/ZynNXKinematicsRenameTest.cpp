/*
 * Checks how a kinematic file set is renamed from Abc to Xyz: the names it hands out, the target
 * set it creates, the copying by hand and the removal of the old files. The fixture writes a root
 * part and a filled subdirectory and sets the rename scheme before each test. Files in the
 * subdirectory hold their own name as content, which later shows where a copy came from.
 */
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZynNXKinematics.h"
#include "ZynRoxLumen.h"
#include "ZynTmpDir.h"

#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

// A set "Abc" in the working directory, to be renamed to "Xyz".
class KinematicsRenameTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        gRoxLumen.SetWorkingDir(dir.Path());
        dir.Write("Abc.prt", "root");
        for (const char* file : {"Abc_1.sim", "Abc.afu", "Abc_1.fem", "plain.dat"})
            dir.Write(std::string("Abc/") + file, file);
        set.SetRenameScheme("Abc", "Xyz");
    }

    // The folder must be declared first, because the set takes its path from it. Both exist before
    // SetUp writes a file, so the set has to find its files later than at construction.
    TempFolder dir;
    ZynNXKinematics set{dir.File("Abc.prt"), ZynNXKinematics::SCAN_UNZIPPED};
};

TEST_F(KinematicsRenameTest, NewFileNamesPerMode)
{
    struct Case
    {
        const char* file;
        int mode;
        std::string expected;
    };
    // Mode 0 gives the bare name, 1 puts the new subdirectory before it and 2 gives the full path.
    // Abc.afu keeps its name although it contains Abc, while its folder still becomes Xyz.
    const Case cases[] = {
        {"Abc/Abc_1.sim", 0, "Xyz_1.sim"},
        {"Abc/Abc_1.sim", 1, "Xyz/Xyz_1.sim"},
        {"Abc/Abc_1.sim", 2, dir.File("Xyz/Xyz_1.sim")},
        {"Abc/Abc.afu", 2, dir.File("Xyz/Abc.afu")},
        {"Abc/plain.dat", 1, "Xyz/plain.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.GetKinFileNameNew(dir.File(c.file), c.mode), c.expected) << c.file << " " << c.mode;
    EXPECT_NE(AbortText([&] { set.GetKinFileNameNew(dir.File("Abc/Abc_1.sim"), 3); }).find("Bad index 3"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
    EXPECT_NE(AbortText([&] { set.GetKinFileNameNew("Abc_1.sim", 0); }).find("Expected a full path instead"),
              std::string::npos);
}

TEST_F(KinematicsRenameTest, TargetSetLiesBesideUnderTheNewName)
{
    std::unique_ptr<ZynNXKinematics> target(set.CreateTargetKinematics());
    EXPECT_EQ(target->GetRootPartFullName(), dir.File("Xyz.prt"));
    EXPECT_EQ(target->GetSubDirFullPath(), dir.File("Xyz"));
}

TEST_F(KinematicsRenameTest, ManualCopyOnlyWhenAskedFor)
{
    std::map<std::string, std::string> renames{{"keep", "me"}};
    fs::create_directories(dir.File("Xyz"));
    // Until the option below is set, even 1 as the last argument neither copies a file nor touches
    // the map.
    set.ManualCopy(nullptr, renames, 1);
    EXPECT_EQ(renames.size(), 1u);
    EXPECT_FALSE(fs::exists(dir.File("Xyz/Xyz_1.sim")));

    SetOption("RoxLumenRenameMethod", "NXEdit");
    // The content differs from that of Abc_1.fem, so overwriting the earlier clone would show.
    dir.Write("Xyz/Xyz_1.fem", "cloned before");
    set.ManualCopy(nullptr, renames, 0);
    EXPECT_FALSE(fs::exists(dir.File("Xyz/Xyz_1.sim"))); // left to the clone
    EXPECT_EQ(ReadWholeFile(dir.File("Xyz/Xyz_1.fem")), "cloned before");
    EXPECT_EQ(ReadWholeFile(dir.File("Xyz/plain.dat")), "plain.dat");
    EXPECT_EQ(renames, (std::map<std::string, std::string>{{"keep", "me"}}));

    ZynTmpDir into("", dir.File("out"), 0);
    fs::create_directories(dir.File("out/Xyz"));
    // With a target folder and 1, the .sim is copied as well. A changed name is recorded from full
    // old path to bare new name, an unchanged one such as Abc.afu is not.
    set.ManualCopy(&into, renames, 1);
    EXPECT_EQ(ReadWholeFile(dir.File("out/Xyz/Xyz_1.sim")), "Abc_1.sim");
    EXPECT_EQ(ReadWholeFile(dir.File("out/Xyz/Abc.afu")), "Abc.afu");
    EXPECT_EQ(renames[dir.File("Abc/Abc_1.sim")], "Xyz_1.sim");
    EXPECT_EQ(renames.count(dir.File("Abc/Abc.afu")), 0u);
}

TEST_F(KinematicsRenameTest, CleanupRegistersOrRemoves)
{
    // 0 only registers the files and their folder as delete candidates, 1 removes the folder at
    // once; the root part stays.
    set.Cleanup(0);
    EXPECT_TRUE(fs::exists(dir.File("Abc/plain.dat")));
    const auto& candidates = gRoxLumen.GetDeleteCandidates();
    EXPECT_EQ(candidates.count(dir.File("Abc/plain.dat")), 1u);
    EXPECT_EQ(candidates.count(dir.File("Abc")), 1u);
    set.Cleanup(1);
    EXPECT_FALSE(fs::exists(dir.File("Abc")));
    EXPECT_TRUE(fs::exists(dir.File("Abc.prt")));
}

TEST_F(KinematicsRenameTest, CleanupStaysInsideTheWorkingDirectory)
{
    TempFolder elsewhere;
    elsewhere.Write("Out.prt", "root");
    elsewhere.Write("Out/Out.sim", "sim");
    ZynNXKinematics outside(elsewhere.File("Out.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    outside.Cleanup(1);
    EXPECT_TRUE(fs::exists(elsewhere.File("Out/Out.sim")));
    EXPECT_TRUE(Logged("lies outside the working directory"));
}
} // namespace
