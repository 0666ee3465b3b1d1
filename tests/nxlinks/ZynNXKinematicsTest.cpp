/*
 * Exercises a kinematic file set: a root part, a subdirectory of the same name beside it and,
 * optionally, an archive of that subdirectory. The cases lead from recognizing a set on disk or in
 * an archive, through its paths and listings, to packing, unpacking, renaming, ordering and
 * dumping. Refusals are checked by the abort text, warnings by the captured log, which some cases
 * clear so that an earlier message cannot satisfy or spoil a later check. The last two cases
 * register functions through which assembly nodes reach a set; these are static, so each case
 * takes its own back at the end.
 */
#include "ZynNXKinematics.h"
#include "AsmKinematicsAccess.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynNXKinTestSupport.h"
#include "ZynRoxLumen.h"
#include "ZynZipTools.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Each case works in its own folder, which is the run's working directory.
class KinematicsTest : public KinFolderTest
{
};

TEST_F(KinematicsTest, UnzippedSetValidity)
{
    struct Case
    {
        const char* base;
        std::vector<std::string> files;
        bool root;
        bool subDir;
        int code;
    };
    // A .sim file together with either an .afu or a .fem is enough on disk. The last three rows
    // each take one needed piece away and expect the code for exactly that piece.
    const Case cases[] = {
        {"valid", {"a.sim", "a.afu"}, true, true, ZynNXKinematics::VALID},
        {"fem", {"a.sim", "a.fem"}, true, true, ZynNXKinematics::VALID},
        {"nosim", {"a.afu"}, true, true, ZynNXKinematics::NO_SIM_FILE},
        {"nodir", {}, true, false, ZynNXKinematics::DIR_MISSING},
        {"noroot", {"a.sim"}, false, true, ZynNXKinematics::ROOT_MISSING},
    };
    for (const auto& c : cases)
    {
        std::string root = dir.File(std::string(c.base) + ".prt");
        if (c.subDir)
        {
            MakeSet(c.base, c.files, c.root);
        }
        else if (c.root)
        {
            dir.Write(std::string(c.base) + ".prt", "root");
        }
        ZynNXKinematics set(root, ZynNXKinematics::SCAN_UNZIPPED);
        EXPECT_EQ(set.GetValidity(), c.code) << c.base;
        // Codes up to 2 mean that the files do not even look like a set; higher codes do, also
        // when the set is not valid.
        EXPECT_EQ(set.LooksLikeKinematics(), c.code > 2) << c.base;
        // Whatever the scan type, a missing root part decides.
        if (!c.root)
        {
            for (int type : {0, 1, 2})
                EXPECT_EQ(ZynNXKinematics(root, type).GetValidity(), ZynNXKinematics::ROOT_MISSING);
        }
    }
    // Uses the nosim files that the loop above left in the folder, so it has to come after it.
    // CheckValidity returns the code like GetValidity but also logs the reason in words.
    ZynNXKinematics invalid(dir.File("nosim.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_EQ(invalid.CheckValidity(), ZynNXKinematics::NO_SIM_FILE);
    EXPECT_TRUE(Logged(">nosim< does not seem to be a valid NX kinematic file conglomerate, reason: [No .sim "
                       "file is present in the subdirectory]"));
}

TEST_F(KinematicsTest, ZippedSetValidity)
{
    struct Case
    {
        const char* base;
        std::vector<std::string> files;
        const char* entries; // what the archive is packed from; "" leaves the archive out
        int simpleCode, exactCode;
    };
    // The simple scan gives 999 wherever the archive is present, while the exact scan also judges
    // the entries: zfem lacks an .afu and gets 4, zupper has its extension in upper case and gets
    // 3, zflat is packed with -j, which drops the folder from the entry name, and gets 2. The .fem
    // that suffices on disk does not suffice here.
    const Case cases[] = {
        {"zvalid", {"a.sim", "a.afu"}, "zvalid", 999, 999},
        {"zfem", {"a.sim", "a.fem"}, "zfem", 999, 4},
        {"zupper", {"a.SIM"}, "zupper", 999, 3},
        {"zmissing", {"a.sim"}, "", 0, 0},
        {"zflat", {"a.sim"}, "zflat/a.sim -j", 999, 2},
    };
    for (const auto& c : cases)
    {
        const std::string root = MakeSet(c.base, c.files);
        if (*c.entries)
            Pack(std::string(c.base) + ".zip", c.entries);
        // Archives of earlier cases stay in the folder. When zmissing is scanned, zvalid.zip,
        // zfem.zip and zupper.zip lie beside it and must not be taken for its own, hence 0.
        EXPECT_EQ(ZynNXKinematics(root, ZynNXKinematics::SCAN_ZIPPED_SIMPLE).GetValidity(), c.simpleCode)
            << c.base;
        EXPECT_EQ(ZynNXKinematics(root, ZynNXKinematics::SCAN_ZIPPED_EXACT).GetValidity(), c.exactCode)
            << c.base;
    }
}

TEST_F(KinematicsTest, PathsAndListings)
{
    // b.sim is named before a.sim so that the sorted order checked below cannot come from the
    // order of creation.
    const std::string root = MakeSet("arm", {"b.sim", "a.sim", "arm.afu"});
    ZynNXKinematics set(root, ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_EQ(set.GetRootPartFullName(), root);
    EXPECT_EQ(set.GetRootPartFileName(), "arm.prt");
    EXPECT_EQ(set.GetSubDirFullPath(), dir.File("arm"));
    EXPECT_EQ(set.GetSubDirName(), "arm");
    // No archive exists here: its name and path are derived from the root part alone.
    EXPECT_EQ(set.GetKinZipName(), "arm.zip");
    EXPECT_EQ(set.GetKinZipFullPath(), dir.File("arm.zip"));
    EXPECT_EQ(set.GetNumSimFiles(), 2);
    EXPECT_EQ(set.GetSimFilePath(0), dir.File("arm/a.sim")); // sorted
    EXPECT_EQ(set.GetSimFileRelPath(1), "arm/b.sim");
    EXPECT_EQ(set.GetSimDocCount(), 2);
    EXPECT_EQ(set.GetSimDocPath(1), dir.File("arm/b.sim"));
    EXPECT_EQ(set.GetNumFiles(), 3);
    // Only the file name is compared; the folder of the argument plays no part.
    EXPECT_TRUE(set.ContainsFile("/elsewhere/arm.afu"));
    EXPECT_EQ(set.GetRelFileNames(),
              (std::map<std::string, int>{{"arm/a.sim", 1}, {"arm/arm.afu", 1}, {"arm/b.sim", 1}}));
    // With two files the valid indexes are 0 and 1. Anything outside gives an empty string instead
    // of aborting.
    EXPECT_EQ(set.GetSimFilePath(2), "");
    EXPECT_TRUE(
        Logged("Found [2] .sim files in subdirectory >" + dir.File("arm") + "<, cannot access the 2.th"));
    EXPECT_EQ(set.GetSimFilePath(-1), "");
    ZynNXKinematics none(dir.File("ghost.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    // The message about the two files of arm is still in the log and would make the check below
    // fail.
    ClearLog();
    EXPECT_EQ(none.GetSimFilePath(0), "");
    EXPECT_FALSE(Logged("Found"));
}

TEST_F(KinematicsTest, TwoZipsHoldingTheSubdirectory)
{
    const std::string root = MakeSet("leg", {"a.sim"});
    // Neither archive is named after the set, so it can only be recognized by the leg folder
    // inside. The first one is used and the warning names both.
    Pack("a_first.zip", "leg");
    Pack("b_second.zip", "leg");
    ZynNXKinematics set(root, ZynNXKinematics::SCAN_ZIPPED_SIMPLE);
    EXPECT_EQ(set.GetKinZipName(), "a_first.zip");
    EXPECT_TRUE(Logged("Found two zip files ( a_first.zip , b_second.zip )"));
}

TEST_F(KinematicsTest, ZipPacksExactlyTheSubdirectoryAndUnzipRestoresIt)
{
    const std::string root = MakeSet("hand", {"hand.sim", "hand_1.afu"});
    // Only files directly in the subdirectory belong in the archive, so deep.sim must not turn up
    // among the entries, although it is a .sim file.
    fs::create_directories(dir.File("hand/nested"));
    dir.Write("hand/nested/deep.sim", "deep");
    ZynNXKinematics set(root, ZynNXKinematics::SCAN_UNZIPPED);
    set.Zip();
    EXPECT_EQ(Entries(dir.File("hand.zip")), (std::vector<std::string>{"hand/hand.sim", "hand/hand_1.afu"}));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("tmp_archive_packaging"), std::string::npos);
    // Zip runs in this process, so its intermediate file would carry this process id in its name.
    EXPECT_FALSE(fs::exists(dir.File("hand.zip." + std::to_string(::getpid()) + ".part.zip")));

    // With the folder gone, the files found afterwards can only come from the archive.
    fs::remove_all(dir.File("hand"));
    ZynNXKinematics unpacked(root, ZynNXKinematics::SCAN_UNZIPPED);
    unpacked.Unzip({{"hand/hand.sim", "4"}, {"hand/hand_1.afu", "10"}});
    EXPECT_TRUE(unpacked.IsUnzipped());
    EXPECT_EQ(ReadWholeFile(dir.File("hand/hand_1.afu")), "data of hand_1.afu");
    ClearLog();
    unpacked.Unzip({});
    EXPECT_TRUE(Logged(">hand< was already unzipped"));
    // The set remembers that it was unzipped and does not unpack again. If the folder has vanished
    // since, the next call aborts rather than going on without files.
    fs::remove_all(dir.File("hand"));
    EXPECT_NE(
        AbortText([&] { unpacked.Unzip({}); }).find("does not exist, even though >hand.zip< was unzipped"),
        std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
}

TEST_F(KinematicsTest, FailedZipLeavesTheOldArchive)
{
    const std::string root = MakeSet("foot", {"foot.sim"});
    Pack("foot.zip", "foot");
    const std::string before = ReadWholeFile(dir.File("foot.zip"));
    // /bin/false does nothing and exits with failure, so packing fails while an intact foot.zip is
    // already in place. The old bytes must survive and no part file may remain.
    SetOption("RoxLumenZipTool", "/bin/false");
    ZynNXKinematics set(root, ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_NE(AbortText([&] { set.Zip(); }), "");
    EXPECT_EQ(ReadWholeFile(dir.File("foot.zip")), before);
    EXPECT_FALSE(fs::exists(dir.File("foot.zip." + std::to_string(::getpid()) + ".part.zip")));
}

TEST_F(KinematicsTest, UnzipWarnsOrRefuses)
{
    const std::string root = MakeSet("knee", {"knee.sim"});
    // A folder without an archive only earns a warning, and neither of the two an error line. In
    // both cases the call returns and the set does not count as unzipped.
    ZynNXKinematics onlyDir(root, ZynNXKinematics::SCAN_UNZIPPED);
    onlyDir.Unzip({});
    EXPECT_FALSE(onlyDir.IsUnzipped());
    EXPECT_TRUE(Logged("does exist. Is this intended?"));
    ZynNXKinematics nothing(dir.File("none.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    nothing.Unzip({});
    EXPECT_FALSE(nothing.IsUnzipped());
    EXPECT_TRUE(Logged("KIN_ERROR : Neither >"));
    Pack("knee.zip", "knee");
    // The archive itself holds just the knee folder; the refusal comes from the entry name handed
    // in, which would lead out of the working folder.
    ZynNXKinematics unsafe(root, ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_NE(AbortText(
                  [&] {
                      unsafe.Unzip({{"../evil", "1"}});
                  })
                  .find("Failed to unzip"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir.File("knee/knee.sim"))); // refused before anything was removed
}

TEST_F(KinematicsTest, EntryNames)
{
    // Accepted is one folder name with a slash, followed by at most one file name. Thus d/f.sim
    // and d/ pass, while d lacks the slash, d/e/f is one level too deep, and absolute paths,
    // parent steps, backslashes and drive letters are turned down.
    const std::pair<const char*, bool> cases[] = {
        {"d/f.sim", true}, {"d/", true},    {"d", false},    {"/d/f", false}, {"d/e/f", false},
        {"../f", false},   {"d/..", false}, {"d\\f", false}, {"", false},     {"C:/f", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(ZynNXKinematics::IsSafeEntryName(name), safe) << name;
}

TEST_F(KinematicsTest, RenameScheme)
{
    ZynNXKinematics set(dir.File("Abc.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    // No scheme has been set yet, so there is nothing to apply and the call aborts.
    // SetRenameScheme has to come first.
    EXPECT_NE(AbortText([&] { set.ApplyRenameScheme("x"); }).find("Wrong renaming scheme"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
    set.SetRenameScheme("Abc", "Xyz");
    EXPECT_TRUE(set.NeedsRenaming());
    // The old name is replaced wherever it occurs, as given and in all lower case, the latter by
    // the lower case new name. Other spellings such as ABC stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Abc_kin.sim", "Xyz_kin.sim"}, {"abc_kin.sim", "xyz_kin.sim"}, {"ABC_kin.sim", "ABC_kin.sim"},
        {"Abc_Abc.afu", "Xyz_Xyz.afu"}, {"other.afu", "other.afu"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(set.ApplyRenameScheme(in), out) << in;
    EXPECT_TRUE(Logged("lower case scenario: [abc_kin.sim] => [xyz_kin.sim]"));
    // With 1 the subdirectory name is given as it will be after renaming.
    EXPECT_EQ(set.GetSubDirName(1), "Xyz");
    set.SetRenameScheme("Same", "Same");
    EXPECT_FALSE(set.NeedsRenaming());
    // A new name that holds the old one is applied once, in either case.
    set.SetRenameScheme("robot", "robot_new");
    EXPECT_EQ(set.ApplyRenameScheme("robot_robot.sim"), "robot_new_robot_new.sim");
    // Replacing Arm first gives Arm_arm-arm.sim. A separate lower case pass over that result would
    // also hit the arm just inserted and give Arm_arm_arm-arm_arm.sim.
    set.SetRenameScheme("Arm", "Arm_arm");
    EXPECT_EQ(set.ApplyRenameScheme("Arm-arm.sim"), "Arm_arm-arm_arm.sim");
}

TEST_F(KinematicsTest, HashOrdersDescending)
{
    ZynNXKinematics a(dir.File("a.prt"), 2), b(dir.File("b.prt"), 2), a2(dir.File("a.prt"), 2);
    EXPECT_NE(a.GetHash(), 0u);
    // The order runs against the hash: a comes before b exactly when b has the smaller hash. Which
    // of the two that is does not matter here.
    EXPECT_EQ(a < b, b.GetHash() < a.GetHash());
    // Two sets with the same root part are equivalent, neither before the other, as ordered
    // containers require.
    EXPECT_FALSE(a < a2);
    EXPECT_FALSE(a2 < a);
}

TEST_F(KinematicsTest, DumpWithoutSubdirectory)
{
    ZynNXKinematics set(dir.File("gone.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    // The dump must cope with a missing folder: it reports zero files and the reason, and writes
    // no line for a single file.
    set.Dump(2);
    EXPECT_TRUE(Logged("  #SimFiles         = >0<"));
    EXPECT_TRUE(Logged("  Validity          = >The referred root prt does not exist<"));
    EXPECT_FALSE(Logged("SimFile           = >"));
}

// The node dump lists the simulation documents of the set the node carries, each with its full path; a node
// without a set lists none.
TEST_F(KinematicsTest, NodeDumpListsTheSimulationDocumentsOfItsSet)
{
    // Connects the nodes to the set's list of documents; DumpSimDocs relies on it. The
    // registration is undone at the end of the test.
    ZynNXKinematics::RegisterAccess();
    // Declared before the node, which is only given its address, so that the set outlives it.
    ZynNXKinematics kinematics(MakeSet("arm", {"b.sim", "a.sim", "arm.afu"}), ZynNXKinematics::SCAN_UNZIPPED);
    // The structure answers which nodes may carry a set.
    AsmStruct::GetMainStruct();
    AsmNodeNXProd product(dir.File("arm.prt"));
    product.DumpSimDocs();
    EXPECT_FALSE(Logged("simdoc"));
    product.SetKinematics(&kinematics);
    product.DumpSimDocs();
    EXPECT_EQ(CountInFile("simdoc       = "), 2);
    EXPECT_TRUE(Logged("simdoc       = " + dir.File("arm/a.sim")));
    EXPECT_TRUE(Logged("simdoc       = " + dir.File("arm/b.sim")));
    EXPECT_FALSE(Logged("arm.afu"));
    AsmKinematicsAccess::RegisterSimDocs(nullptr);
}

// A set given to a node that may not carry one stays off it, and the warning names the set and the node.
TEST_F(KinematicsTest, SetRefusedByANodeIsNamedInTheWarning)
{
    // The node gets the set's name for its warning through this function.
    AsmKinematicsAccess::Register([](ZynNXKinematics* kinematics) { return kinematics->GetName(); });
    ZynNXKinematics kinematics(dir.Path() + "/robot.prt", ZynNXKinematics::SCAN_UNZIPPED);
    AsmLeafNXDrw drawing(dir.Path() + "/robot_dwg.prt");
    drawing.SetKinematics(&kinematics);
    EXPECT_EQ(drawing.GetKinematics(), nullptr);
    EXPECT_TRUE(
        Logged("Cannot assign the kinematic >" + kinematics.GetName() + "< to the node >robot_dwg.prt<"))
        << Log();
    AsmKinematicsAccess::Register(nullptr);
}
} // namespace
