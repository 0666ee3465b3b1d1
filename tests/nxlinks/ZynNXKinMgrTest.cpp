/*
 * Exercises the single shared manager of NX kinematics sets against real files in a temporary
 * folder. A test lays out a root part with its subdirectory or a packed archive, fills an
 * AsmStruct with nodes and then runs a phase of the manager: scan, pre-process or load. Scanning
 * starts from a root part node and hangs an archive node below it, while pre-processing starts
 * from an archive node that is already there. Manager and nodes point to the same sets, so
 * teardown has to gather those pointers before it frees them.
 */
#include "ZynNXKinMgr.h"
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "TestOptionList.h"
#include "ZynNXKinTestSupport.h"
#include "ZynNXKinematics.h"

#include <filesystem>
#include <set>

namespace
{
namespace fs = std::filesystem;

class KinMgrTest : public KinFolderTest
{
protected:
    void SetUp() override
    {
        KinFolderTest::SetUp();
        SetOption("RoxLumenKinScanMode", "UnzippedOnly");
    }

    // The sets live with their nodes to the end of a run; here they go with the test.
    void TearDown() override
    {
        // A set can be known to the manager and to several nodes at once; collecting the pointers
        // in a std::set makes sure that it is deleted once.
        std::set<ZynNXKinematics*> sets;
        for (const auto& [set, unused] : ZynNXKinMgr::GetInstance().GetKinematics())
            sets.insert(set);
        // Cleanup empties the manager's map but frees no set, so the map is read before this call
        // and the deletes follow after it.
        ZynNXKinMgr::GetInstance().Cleanup();
        for (AsmNode* node : structure.GetNodes())
            if (node && node->GetKinematics())
                sets.insert(node->GetKinematics());
        for (ZynNXKinematics* set : sets)
            delete set;
        KinFolderTest::TearDown();
    }

    // An archive node as a read TSL file gives it.
    AsmNode* AddArchiveNode(const std::string& zipName)
    {
        auto* node = new AsmLeafNXKinArc(dir.File(zipName));
        structure.AddNode(node);
        return node;
    }

    // The lookup compares whole strings, so the path must be the full one, as dir.File gives it.
    bool IsDeleteCandidate(const std::string& path) const
    {
        return gRoxLumen.GetDeleteCandidates().count(path) != 0;
    }

    // The text is empty when PreProcess returns without ending the run.
    std::string PreProcessAbortText()
    {
        return AbortText([&] { ZynNXKinMgr::GetInstance().PreProcess(structure); });
    }

    // Destroyed with the fixture, after TearDown, so the nodes are still there when TearDown walks
    // over them.
    AsmStruct structure;
};
} // namespace

TEST_F(KinMgrTest, ScanHangsAnArchiveNodeBelowTheRootPartNode)
{
    // The folder robot beside robot.prt is what makes this a set. No robot.zip exists; the archive
    // node's name is derived from the root part.
    MakeSet("robot", {"motion.sim"});
    auto* root = new AsmNodeNXProd(dir.File("robot.prt"));
    structure.AddNode(root);
    ZynNXKinMgr::GetInstance().ProcessScan(dir.Path(), structure);
    ASSERT_EQ(ZynNXKinMgr::GetInstance().GetKinematics().size(), 1u);
    ZynNXKinematics* set = ZynNXKinMgr::GetInstance().GetKinematics().begin()->first;
    ASSERT_EQ(root->GetNumChildLinks(), 1);
    AsmNode* archive = root->GetChildLink(0)->GetChild();
    EXPECT_TRUE(AsmStructUtils::NodeIsA(archive, ASMNODE_TYPE_NX_KIN_ARCHIVE));
    EXPECT_EQ(archive->GetProductIdentifier(), "NX kinematics for robot.prt");
    EXPECT_EQ(archive->GetExternalName(), "robot.zip");
    EXPECT_EQ(archive->GetKinematics(), set);
    EXPECT_EQ(root->GetKinematics(), set);
    EXPECT_TRUE(Logged("Start    scanning for NX kinematics"));
    EXPECT_TRUE(Logged("Finished attaching NX kinematics to the Asm"));

    // The 2 shows up as the two leading blanks of the expected start line.
    ZynNXKinMgr::GetInstance().Dump(2);
    EXPECT_TRUE(Logged("  Start    dumping NX kinematics"));
    EXPECT_TRUE(Logged("RootPartFullName  = >" + dir.File("robot.prt") + "<"));
    ZynNXKinMgr::GetInstance().Cleanup();
    EXPECT_TRUE(ZynNXKinMgr::GetInstance().GetKinematics().empty());
    EXPECT_EQ(root->GetKinematics(), set) << "the nodes keep their sets";
}

// A run without a working directory works in the current one.
TEST_F(KinMgrTest, ScanWithoutWorkingDirectoryLooksInTheCurrentOne)
{
    MakeSet("robot", {"motion.sim"});
    structure.AddNode(new AsmNodeNXProd(dir.File("robot.prt")));
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes.
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    ZynNXKinMgr::GetInstance().ProcessScan("", structure);
    fs::current_path(before);
    EXPECT_EQ(ZynNXKinMgr::GetInstance().GetKinematics().size(), 1u);
    // The root part node plus the archive node that the scan added.
    EXPECT_EQ(structure.GetNumNodes(), 2);
}

// The set robot is found on disk, but the node is called ROBOT.prt. The scan compares case, so it
// only logs the mismatch and adds neither link nor node. GetKinAsmRootNode in the tools ignores
// case.
TEST_F(KinMgrTest, ScanMatchesTheRootPartNameExactly)
{
    MakeSet("robot", {"motion.sim"});
    auto* root = new AsmNodeNXProd(dir.File("ROBOT.prt"));
    structure.AddNode(root);
    ZynNXKinMgr::GetInstance().ProcessScan(dir.Path(), structure);
    EXPECT_TRUE(Logged("Cannot (uniquely) assign the kinematic >robot< to the internal AsmStruct"));
    EXPECT_EQ(root->GetNumChildLinks(), 0);
    EXPECT_EQ(structure.GetNumNodes(), 1);
}

// A missing path and a path that is a plain file are told apart by their texts, but both end the
// run.
TEST_F(KinMgrTest, ScanOfAMissingDirectoryOrAFileEndsTheRun)
{
    EXPECT_NE(AbortText([&] { ZynNXKinMgr::GetInstance().ProcessScan(dir.File("gone"), structure); })
                  .find("Directory >" + dir.File("gone") + "< does not exist"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
    const std::string file = dir.Write("plain.txt", "x");
    EXPECT_NE(AbortText([&] { ZynNXKinMgr::GetInstance().ProcessScan(file, structure); })
                  .find("'Directory' >" + file + "< is not a directory"),
              std::string::npos);
}

TEST_F(KinMgrTest, PreProcessUnpacksTheArchiveForDeletionAtTheEnd)
{
    MakeSet("robot", {"motion.sim", "robot.afu"});
    Pack("robot.zip", "robot");
    // With the folder gone, the archive is the only source of the set, so finding motion.sim later
    // proves that it was unpacked.
    fs::remove_all(dir.File("robot"));
    AsmNode* node = AddArchiveNode("robot.zip");
    ZynNXKinMgr::GetInstance().PreProcess(structure);
    ZynNXKinematics* set = node->GetKinematics();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsUnzipped());
    EXPECT_TRUE(set->IsValid());
    EXPECT_TRUE(fs::exists(dir.File("robot/motion.sim")));
    // The unpacked folder is listed itself and so is every file in it; the delivered archive is
    // not.
    for (const char* path : {"robot", "robot/motion.sim", "robot/robot.afu"})
        EXPECT_TRUE(IsDeleteCandidate(dir.File(path))) << path;
    EXPECT_FALSE(IsDeleteCandidate(dir.File("robot.zip")));
}

// A set the user left unpacked beside a missing archive is used, and it is not this run's to delete.
TEST_F(KinMgrTest, PreProcessLeavesAnUnpackedSetItDidNotUnpack)
{
    MakeSet("robot", {"motion.sim"});
    AsmNode* node = AddArchiveNode("robot.zip");
    ZynNXKinMgr::GetInstance().PreProcess(structure);
    ASSERT_NE(node->GetKinematics(), nullptr);
    EXPECT_EQ(node->GetKinematics()->GetRootPartFullName(), dir.File("robot.prt"));
    // IsUnzipped tells whether this run did the unpacking, not whether an unpacked folder exists.
    // It is what keeps the user's folder out of the delete candidates.
    EXPECT_FALSE(node->GetKinematics()->IsUnzipped());
    EXPECT_TRUE(Logged("< does not exist, >" + dir.File("robot") + "< does exist. Is this intended?"));
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
}

TEST_F(KinMgrTest, PreProcessEndsTheRunOnASetThatCannotBeCloned)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files; // in the packed folder robot; none: no archive at all
        const char* text;
    };
    const Case cases[] = {
        {"no archive, no folder", {}, "[A directory with the expected name does not exist]"},
        {"no .sim file", {"notes.txt"}, "[No .sim file is present in the subdirectory]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and working directory, so the archive of one case cannot
        // satisfy the next.
        TempFolder own{"kinmgr_"};
        gRoxLumen.SetWorkingDir(own.Path());
        own.Write("robot.prt", "root");
        if (!c.files.empty())
        {
            for (const auto& file : c.files)
                own.Write("robot/" + file, "x");
            // The folder is removed after packing so that only the archive holds the files. The &&
            // chain turns a failed step into a nonzero status, which stops the test.
            const std::string command = "cd '" + own.Path() + "' && zip -q -r robot.zip robot && rm -r robot";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        // TearDown does not walk this structure. That leaves nothing behind, because a refused set
        // is not hung on its node, as the last check of the loop shows.
        AsmStruct local;
        auto* node = new AsmLeafNXKinArc(own.File("robot.zip"));
        local.AddNode(node);
        const std::string text = AbortText([&] { ZynNXKinMgr::GetInstance().PreProcess(local); });
        EXPECT_NE(
            text.find(std::string("NX kinematics >robot.zip< does not appear to be clonable ") + c.text),
            std::string::npos)
            << text;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
        EXPECT_EQ(node->GetKinematics(), nullptr);
    }
}

// The archive holds two top-level folders, robot and arm, so there is no single one to take as the
// set. The unpacked folder robot still lies beside it, yet the archive's content decides.
TEST_F(KinMgrTest, PreProcessRefusesAnArchiveWithoutOnePlainDirectory)
{
    MakeSet("robot", {"motion.sim"});
    MakeSet("arm", {"motion.sim"});
    Pack("robot.zip", "robot arm");
    AddArchiveNode("robot.zip");
    EXPECT_NE(PreProcessAbortText().find(
                  "< does not contain a unique directory, this is invalid for a kinematic zip archive"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
}

// The folder robot would be accepted without its archive in a normal run, so the missing set and
// the missing log line both come from the option.
TEST_F(KinMgrTest, PreProcessDoesNothingForMetaDataOnlyRuns)
{
    MakeSet("robot", {"motion.sim"});
    AsmNode* node = AddArchiveNode("robot.zip");
    SetOption("RoxLumenActivateMetaDataOnly", "Yes");
    ZynNXKinMgr::GetInstance().PreProcess(structure);
    EXPECT_EQ(node->GetKinematics(), nullptr);
    EXPECT_FALSE(Logged("pre-processing NX kinematics"));
}

TEST_F(KinMgrTest, LoadKinsOpensNothingWhenSwitchedOff)
{
    MakeSet("robot", {"motion.sim"});
    AsmNode* node = AddArchiveNode("robot.zip");
    // Pre-processing has to hang a set on the node first; otherwise loading would have nothing to
    // open and the silent log would prove nothing about the switch.
    ZynNXKinMgr::GetInstance().PreProcess(structure);
    ASSERT_NE(node->GetKinematics(), nullptr);
    SetTestSwitches("DontPreLoadKins");
    ZynNXKinMgr::GetInstance().LoadKins(structure);
    EXPECT_FALSE(Logged("simulation file"));
}
