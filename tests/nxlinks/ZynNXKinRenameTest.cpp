/*
 * Follows one kinematics set through its renaming: preparation, cloning, validation of the result
 * and repacking into an archive. The fixture builds a root part node and an archive node with old
 * and new names, and gives the set its rename scheme from them. Tests then lay out the files a
 * clone would leave, or run the clone itself, and call the rename tools. Build comes before
 * Unpacked and Cloned, which act on the set it creates. Whether the set was unpacked by this run
 * and whether it was cloned together decide what is packed, what is listed for deletion and
 * whether the file entity keeps its Containedfiles.
 */
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "TestOptionList.h"
#include "ZynNXKinTestSupport.h"
#include "ZynNXKinematics.h"
#include "ZynNXRenameTools.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include "ZynTmpDir.h"
#include "ZynZipTools.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{
namespace fs = std::filesystem;

// A structure with the root part robot.prt, renamed to newRoot, and its kinematics archive node robot.zip,
// renamed to newZip; the archive node's set is the test's.
class KinRenameTest : public KinFolderTest
{
protected:
    void SetUp() override
    {
        KinFolderTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0); // any entity type will do here
        fileEntity = std::make_unique<ZynTSLEntity>("j0NXKin", TSL_ENTITY_SOURCE_INFILE);
    }
    void TearDown() override
    {
        // The fixture owns the entity and destroys it before the structure, so the node is
        // detached from it here. The pointer is null in a test that never called Build.
        if (archive)
            archive->SetTslFileEntity(nullptr, 1);
        KinFolderTest::TearDown();
    }

    // The new names have to be on the nodes before SetRenameScheme, because the scheme is taken
    // from the structure. Equal old and new root names give a set that needs no clone.
    void Build(const std::string& newRoot, const std::string& newZip)
    {
        root = new AsmNodeNXProd(dir.File("robot.prt"));
        root->SetExternalNameNew(newRoot, 0);
        structure.AddNode(root);
        archive = new AsmLeafNXKinArc(dir.File("robot.zip"));
        archive->SetExternalNameNew(newZip, 0);
        structure.AddNode(archive);
        // The tests later read whether this attribute is still active; it names a file under the
        // old folder name, which no longer fits once the set is cloned.
        fileEntity->SetAttrVal("Containedfiles", "\"robot/robot.sim\"", 2);
        archive->SetTslFileEntity(fileEntity.get(), 0);
        set = std::make_unique<ZynNXKinematics>(dir.File("robot.prt"), ZynNXKinematics::SCAN_UNZIPPED);
        // The node only borrows the set; the unique_ptr keeps ownership.
        archive->SetKinematics(set.get());
        set->SetRenameScheme(structure);
    }

    // The delivered archive robot.zip, unpacked by this run.
    void Unpacked()
    {
        MakeSet("robot", {"robot.sim", "robot.afu", "parts.txt"});
        Pack("robot.zip", "robot");
        // Unzip must bring the folder back from the archive, so the original goes first. The map
        // names each of the three packed entries.
        fs::remove_all(dir.File("robot"));
        set->Unzip({{"robot/robot.sim", "1"}, {"robot/robot.afu", "1"}, {"robot/parts.txt", "1"}});
        ASSERT_TRUE(set->IsUnzipped());
    }

    // What the clone left in the working directory under the new name.
    void Cloned(const std::vector<std::string>& files)
    {
        // No clone runs here: the files are written by hand and the set is merely marked as
        // cloned. Whatever an earlier call left in robot_new stays there.
        dir.Write("robot_new.prt", "root");
        for (const auto& file : files)
            dir.Write("robot_new/" + file, "cloned " + file);
        set->SetCloned();
    }

    bool IsDeleteCandidate(const std::string& name) const
    {
        return gRoxLumen.GetDeleteCandidates().count(dir.File(name)) != 0;
    }

    AsmStruct structure;
    AsmNode* root = nullptr;
    AsmNode* archive = nullptr;
    std::unique_ptr<ZynTSLEntity> fileEntity;
    std::unique_ptr<ZynNXKinematics> set;
};
} // namespace

TEST_F(KinRenameTest, ClonedUnpackedSetIsPackedUnderItsNewName)
{
    Build("robot_new.prt", "robot_new.zip");
    Unpacked();
    Cloned({"robot_new.sim", "robot.afu", "parts.txt"});
    ZynNXRenameTools::FinalizeKins(structure);
    EXPECT_TRUE(Logged("Result kinematics >robot_new< validates"));
    // The list is compared as a whole, so the new archive holds the three files under robot_new/
    // and no separate entry for the folder.
    EXPECT_EQ(
        Entries(dir.File("robot_new.zip")),
        (std::vector<std::string>{"robot_new/parts.txt", "robot_new/robot.afu", "robot_new/robot_new.sim"}));
    // The old archive, the old folder and the folder the new archive was packed from are all
    // superseded by robot_new.zip, which alone has to survive.
    for (const char* name : {"robot.zip", "robot", "robot/robot.sim", "robot_new", "robot_new/robot_new.sim"})
        EXPECT_TRUE(IsDeleteCandidate(name)) << name;
    EXPECT_FALSE(IsDeleteCandidate("robot_new.zip"));
    EXPECT_EQ(fileEntity->IsAttrActive("Containedfiles"), 0);
}

// The archive keeps its name while the root part is renamed: the new archive replaces the old one, which
// must not be deleted at the end.
TEST_F(KinRenameTest, ArchiveThatKeepsItsNameIsNotDeleted)
{
    Build("robot_new.prt", "robot.zip");
    Unpacked();
    Cloned({"robot_new.sim", "robot.afu", "parts.txt"});
    ZynNXRenameTools::FinalizeKins(structure);
    EXPECT_FALSE(IsDeleteCandidate("robot.zip"));
    // Archive name and folder name are independent: the folder inside follows the root part's new
    // name, while the file stays robot.zip.
    EXPECT_FALSE(fs::exists(dir.File("robot_new.zip")));
    EXPECT_EQ(
        Entries(dir.File("robot.zip")),
        (std::vector<std::string>{"robot_new/parts.txt", "robot_new/robot.afu", "robot_new/robot_new.sim"}));
}

TEST_F(KinRenameTest, ClonedSetThatWasNotUnpackedIsNotPacked)
{
    Build("robot_new.prt", "robot_new.zip");
    // The folder is simply there and Unzip is never called, so the set counts as the user's own
    // unpacked one. The result then stays a folder: robot_new is kept, robot is listed for
    // deletion and no archive is written.
    MakeSet("robot", {"robot.sim"});
    Cloned({"robot_new.sim"});
    ZynNXRenameTools::FinalizeKins(structure);
    EXPECT_FALSE(fs::exists(dir.File("robot_new.zip")));
    EXPECT_EQ(fileEntity->IsAttrActive("Containedfiles"), 0);
    EXPECT_TRUE(IsDeleteCandidate("robot"));
    EXPECT_FALSE(IsDeleteCandidate("robot_new"));
}

// Old and new names agree and nothing was cloned, so the unpacked folder is compared with itself.
// It is still deleted at the end because this run unpacked it, while the archive and its
// Containedfiles remain valid as they are.
TEST_F(KinRenameTest, SetThatKeepsItsNameIsCheckedAgainstItself)
{
    Build("robot.prt", "robot.zip");
    Unpacked();
    ZynNXRenameTools::FinalizeKins(structure);
    EXPECT_TRUE(Logged("Result kinematics >robot< validates"));
    EXPECT_TRUE(IsDeleteCandidate("robot"));
    EXPECT_FALSE(IsDeleteCandidate("robot.zip"));
    EXPECT_EQ(fileEntity->IsAttrActive("Containedfiles"), 1);
}

// The source set has three files, one of them a .sim. A different total alone is a warning, but a
// different number of .sim files ends the run.
TEST_F(KinRenameTest, ResultSetsWithOtherFileCountsWarnOrEndTheRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> result;
        const char* text;
        bool ends;
    };
    // The first result has four files with one .sim, giving (3|4). The second has three files, but
    // robot_new.sim.txt does not end in .sim, so no simulation file is left. The third also has
    // three files, two of them .sim, giving (1|2).
    const Case cases[] = {
        {"one file more",
         {"robot_new.sim", "robot.afu", "parts.txt", "clone.log"},
         "does not have the same number of files (3|4)",
         false},
        {"one .sim less", {"robot.afu", "parts.txt", "robot_new.sim.txt"}, "does not validate", true},
        {"other .sim count",
         {"robot_new.sim", "second.sim", "robot.afu"},
         "does not have the correct number of sim files (1|2)",
         true},
    };
    Build("robot_new.prt", "robot_new.zip");
    MakeSet("robot", {"robot.sim", "robot.afu", "parts.txt"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cloned only adds files, so leftovers of the previous case would change the counts.
        fs::remove_all(dir.File("robot_new"));
        Cloned(c.result);
        // Without this, a text logged by an earlier case could satisfy the checks below.
        ClearLog();
        const std::string aborted = AbortText([&] { ZynNXRenameTools::ValidateResultKins(set.get()); });
        // An empty abort text means that the validation returned normally.
        EXPECT_EQ(!aborted.empty(), c.ends) << aborted;
        EXPECT_TRUE(Logged(std::string("Result kinematics >robot_new< ") + c.text)) << Log();
        EXPECT_TRUE(Logged("RootPartFullName  = >" + dir.File("robot_new.prt") + "<"))
            << "the result is dumped";
        if (c.ends)
        {
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
        }
    }
}

TEST_F(KinRenameTest, TransientificationRunPacksWhatItUnpacked)
{
    Build("robot.prt", "robot.zip");
    Unpacked();
    // Written after unpacking and absent from the list given to Unzip; finding it in the new
    // archive shows that the folder's present content is packed.
    dir.Write("robot/changed.txt", "saved by the run");
    auto* other = new AsmLeafNXKinArc(dir.File("arm.zip"));
    structure.AddNode(other); // no set: passed over
    // Outside sub-process mode 7 the call ends the run, and the folder must still be there
    // afterwards for the second, permitted call.
    EXPECT_NE(AbortText([&] { ZynNXRenameTools::FinalizeKinsTrsfcn(structure); }).find("Unexpected flow"),
              std::string::npos);
    ASSERT_TRUE(fs::exists(dir.File("robot")));
    SetOption("RoxLumenSubProcMode", "7");
    ZynNXRenameTools::FinalizeKinsTrsfcn(structure);
    // Here the folder goes at once, whereas FinalizeKins only lists it for deletion at the end of
    // the run.
    EXPECT_FALSE(fs::exists(dir.File("robot")));
    EXPECT_EQ(Entries(dir.File("robot.zip")),
              (std::vector<std::string>{"robot/changed.txt", "robot/parts.txt", "robot/robot.afu",
                                        "robot/robot.sim"}));
    EXPECT_FALSE(fs::exists(dir.File("tmp_archive_packaging")));
}

TEST_F(KinRenameTest, RemnantsOfAnEarlierTargetGo)
{
    Build("robot_new.prt", "robot_new.zip");
    MakeSet("robot", {"robot.sim"});
    // Left in place, this file would count as a second .sim file of the result when the clone is
    // validated. Only the target folder goes; the source folder robot is untouched.
    dir.Write("robot_new/old.sim", "left by an earlier run");
    ZynNXRenameTools::RemoveKinRemnants(structure);
    EXPECT_TRUE(Logged("Removing any remnants from target kinematics >robot_new<"));
    EXPECT_FALSE(fs::exists(dir.File("robot_new")));
    EXPECT_TRUE(fs::exists(dir.File("robot/robot.sim")));
}

TEST_F(KinRenameTest, SubdirectoryMissingAfterTheCloneIsMadeByHand)
{
    Build("robot_new.prt", "robot_new.zip");
    // With a log name, that file lies among the results and must be left out of the copy; with an
    // empty name there is none to skip. Both rounds therefore copy two files.
    for (const std::string log : {"clone.log", ""})
    {
        SCOPED_TRACE(log);
        TempFolder single{"single_"};
        single.Write("robot_new.sim", "sim");
        single.Write("robot.afu", "afu");
        if (!log.empty())
            single.Write(log, "log");
        // Not made by the object, so not removed by it either.
        ZynTmpDir named(fs::path(single.Path()).filename().string(), fs::path(single.Path()).parent_path(),
                        0);
        ZynTmpDir* singleDir = &named;
        ClearLog();
        // The folder robot_new is missing from the results, so it is made and the loose files are
        // copied into it.
        EXPECT_EQ(ZynNXRenameTools::ManuallyCopyToKinSubdir(singleDir, set.get(), log), 0);
        EXPECT_TRUE(Logged("Kinematics directory >robot_new< does NOT exist within"));
        EXPECT_TRUE(fs::exists(single.File("robot_new/robot_new.sim")));
        EXPECT_TRUE(fs::exists(single.File("robot_new/robot.afu")));
        EXPECT_FALSE(fs::exists(single.File("robot_new/clone.log")));
        EXPECT_TRUE(Logged("Finished to copy 2 files"));
        ClearLog();
        // The folder made by the first call is now found, so the second call succeeds without
        // copying. The log was cleared to show that.
        EXPECT_EQ(ZynNXRenameTools::ManuallyCopyToKinSubdir(singleDir, set.get(), log), 0);
        EXPECT_TRUE(Logged("Kinematics sub-directory >robot_new< does exist after UF_clone"));
        EXPECT_FALSE(Logged("Start    to copy"));
    }
}

TEST_F(KinRenameTest, PreparationNeedsASetOnEveryArchiveNode)
{
    // Of the two archive nodes, only the one from Build has a set; arm.zip has none.
    Build("robot_new.prt", "robot_new.zip");
    auto* bare = new AsmLeafNXKinArc(dir.File("arm.zip"));
    structure.AddNode(bare);
    ZynNXRenameTools::PrepareKins(structure);
    EXPECT_TRUE(Logged("Error preparing the NX kinematics clone process, pNode = >arm.zip< (the zip is not "
                       "present)"));
    EXPECT_TRUE(set->NeedsRenaming());
    // The same missing set was only logged as an error above; in this mode it ends the run.
    gRoxLumen.SetCustMode(1);
    EXPECT_NE(AbortText([&] { ZynNXRenameTools::PrepareKins(structure); })
                  .find("Error preparing the NX kinematics clone process, pNode = >arm.zip<"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
}

TEST_F(KinRenameTest, SetThatNeedsNoCloneHasItsArchiveMoved)
{
    // The root part keeps its name, so nothing inside the set changes and only the archive gets a
    // new file name. No simulation file is renamed, hence the empty map, and no results directory
    // is needed.
    Build("robot.prt", "robot_v2.zip");
    MakeSet("robot", {"robot.sim"});
    Pack("robot.zip", "robot");
    ZynNXRenameTools::RenameMap kinMap;
    ZynNXRenameTools::GlobalKinClone(structure, {}, kinMap, nullptr);
    EXPECT_TRUE(Logged("kinematics >robot< does not need to be cloned (renamed)"));
    EXPECT_TRUE(kinMap.empty());
    EXPECT_TRUE(fs::exists(dir.File("robot_v2.zip")));
    EXPECT_FALSE(set->IsCloned());
}

TEST_F(KinRenameTest, ArchiveIsNotMovedOutOfTheWorkingDirectory)
{
    Build("robot.prt", "robot_v2.zip");
    // These two calls replace the target that Build set. The name .. denotes a directory, so it
    // cannot be the new name of an archive, and the run ends before robot.zip is touched.
    archive->SetExternalPathNew(dir.File("elsewhere") + "/..", 0);
    archive->SetExternalNameNew("..", 0);
    MakeSet("robot", {"robot.sim"});
    Pack("robot.zip", "robot");
    ZynNXRenameTools::RenameMap kinMap;
    EXPECT_NE(AbortText([&] { ZynNXRenameTools::GlobalKinClone(structure, {}, kinMap, nullptr); })
                  .find("is not a plain file name in the working directory"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir.File("robot.zip")));
}

// Each simulation file is cloned on its own; the later clones still know the earlier files' new names.
TEST_F(KinRenameTest, EverySimulationFileIsClonedIntoTheRenamedFolder)
{
    // The smallest files the reference editing can work on: a part without references, and below
    // it a simulation that refers to robot.prt.
    const std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n"
        "</ZynNXPart>\n";
    const std::string sim =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" "
        "kind=\"simulation\">\n<Reference type=\"8\" file=\"robot.prt\"/>\n</ZynNXPart>\n";
    dir.Write("robot.prt", part);
    // Two simulation files in one folder, so that the second clone runs after the first has
    // already produced a new name.
    dir.Write("robot/robot.sim", sim);
    dir.Write("robot/robot_2.sim", sim);
    Build("robot_new.prt", "robot_new.zip");
    SetOption("RoxLumenRenameMethod", "NXEdit");
    SetOption("RoxLumenSubProcMode", "6");
    // The program as placed beside the reference-editor stand-in.
    const fs::path editor(NX_EDIT_REFERENCES_EXE);
    // The first parent_path drops the file name and the next two climb two directories, so
    // /b/a/x/editor would give /b/morlex.
    gRoxLumen.SetExecutable((editor.parent_path().parent_path().parent_path() / "morlex").string());
    ZynTmpDir results("tmp_clone_dir_global_results", dir.Path(), 1);
    // The results directory has to exist before the clone, which writes its renamed folder into
    // it.
    ASSERT_EQ(results.Create(), 0);
    ZynNXRenameTools::RenameMap kinMap;
    const std::string aborted = AbortText(
        [&]
        {
            ZynNXRenameTools::GlobalKinClone(structure, {{dir.File("robot.prt"), "robot_new.prt"}}, kinMap,
                                             &results);
        });
    ASSERT_EQ(aborted, "");
    // Keys are full old paths and values bare new names. The leading root name is replaced and the
    // rest kept, so robot_2.sim becomes robot_new_2.sim.
    EXPECT_EQ(kinMap, (ZynNXRenameTools::RenameMap{{dir.File("robot/robot.sim"), "robot_new.sim"},
                                                   {dir.File("robot/robot_2.sim"), "robot_new_2.sim"}}));
    EXPECT_TRUE(set->IsCloned());
    EXPECT_FALSE(Logged("This may disrupt LDH handling")) << "reference editing loads no sub-tree";
    for (const char* name : {"robot_new/robot_new.sim", "robot_new/robot_new_2.sim"})
    {
        // The clones lie in the results directory. Their reference must have followed the root
        // part's new name from the map passed in, or the renamed simulation would still point to
        // robot.prt.
        const std::string cloned = ReadWholeFile(results.GetPath() + "/" + name);
        EXPECT_NE(cloned.find("file=\"robot_new.prt\""), std::string::npos) << name << cloned;
    }
}
