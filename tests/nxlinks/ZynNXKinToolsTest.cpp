/*
 * Checks the search for NX kinematics sets in a directory and the functions that tie a set to the
 * assembly structure. A set is a root part with a subdirectory of the same base name, lying
 * unpacked or in a zip archive. A scan returns a map keyed by set pointers that the caller has to
 * free, which the fixture does. Scans that found nothing are remembered across calls, so repeating
 * one after a change on disk needs ResetForTests first. The last tests need no scan and work on
 * nodes and sets built by hand.
 */
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include "AsmStructUtils.h"
#include "ZynNXKinTestSupport.h"
#include "ZynNXKinematics.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"

#include <filesystem>
#include <memory>

namespace
{
class KinScanTest : public KinFolderTest
{
protected:
    ZynNXKinMap Scan(int onlyValid, int selection)
    {
        ZynNXKinMap found = ZynNXKinTools::FindAllKinematics(dir.Path(), onlyValid, selection);
        // Each key is taken over here, so sets from several scans stay usable side by side until
        // the fixture goes.
        for (const auto& [kinematics, unused] : found)
            owned.emplace_back(kinematics);
        return found;
    }
    ZynNXKinematics* Only(const ZynNXKinMap& found)
    {
        EXPECT_EQ(found.size(), 1u);
        // A failed EXPECT does not stop the test, so an empty map is answered with null and the
        // callers assert on it.
        return found.empty() ? nullptr : found.begin()->first;
    }
    std::vector<std::unique_ptr<ZynNXKinematics>> owned;
};
} // namespace

TEST_F(KinScanTest, TextsOfKindsValidityCodesAndScanModes)
{
    EXPECT_EQ(ZynNXKinTools::GetKinTypeText(0), "zipped (simple)");
    EXPECT_EQ(ZynNXKinTools::GetKinTypeText(1), "zipped (exact)");
    EXPECT_EQ(ZynNXKinTools::GetKinTypeText(2), "unzipped");
    EXPECT_EQ(ZynNXKinTools::GetKinTypeText(5), "");
    EXPECT_EQ(ZynNXKinTools::GetValidityText(999), "VALID");
    EXPECT_EQ(ZynNXKinTools::GetValidityText(7), "<unknown>");
    // The numbers are the kinds tested above. None and an empty value both fall to 2, the unzipped
    // kind, so unpacked sets are still looked for.
    const std::pair<const char*, int> modes[] = {{"UnzippedOnly", 2},
                                                 {"Unzipped_And_ZippedSimple", 0},
                                                 {"Unzipped_And_ZippedExact", 1},
                                                 {"None", 2},
                                                 {"", 2}};
    for (const auto& [value, kind] : modes)
        EXPECT_EQ(ZynNXKinTools::GetKinScanMode(value), kind) << value;
    EXPECT_EQ(ZynNXKinTools::GetKinSubDir(dir.File("robot.prt")), dir.File("robot"));
}

TEST_F(KinScanTest, UnzippedSetIsFoundAndAFemFileIsAccepted)
{
    MakeSet("robot", {"motion.sim", "mesh.fem"});
    // A part without a folder of its own name is no set, so the count stays at one.
    dir.Write("plain.prt", "a part without set");
    ZynNXKinematics* set = Only(Scan(1, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), "robot");
    EXPECT_EQ(set->GetScanType(), ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_TRUE(set->IsValid());
    EXPECT_TRUE(Logged("Finished scanning for (1) NX kinematic"));
    EXPECT_FALSE(Logged("NX kinematics,"));
}

TEST_F(KinScanTest, SetFoundZippedAndUnzippedKeepsTheUnzippedOne)
{
    MakeSet("robot", {"motion.sim"});
    // Pack leaves the folder in place, so the same set is found once in the archive and once
    // unpacked. Both have the name robot, and the zipped one is dropped.
    Pack("robot.zip", "robot");
    SetOption("RoxLumenKinScanMode", "Unzipped_And_ZippedSimple");
    ZynNXKinematics* set = Only(Scan(1, 2));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetScanType(), ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_EQ(Count("'Removing' duplicate kinematics node [robot], maybe it's data is present both zipped "
                    "*AND* unzipped"),
              1);
    EXPECT_TRUE(Logged("Finished scanning for duplicates, ret size = (1)"));
}

TEST_F(KinScanTest, ZipsAreLookedAtOnlyWhenTheScanModeAsks)
{
    MakeSet("robot", {"motion.sim"});
    Pack("robot.zip", "robot");
    // Only the archive is left, so a set can be found only if the scan really looks into zips.
    std::filesystem::remove_all(dir.File("robot"));
    for (const char* mode : {"UnzippedOnly", "None"})
    {
        SCOPED_TRACE(mode);
        // The previous round found nothing and that is remembered; without the reset the second
        // mode would not be scanned at all.
        ZynNXKinTools::ResetForTests();
        SetOption("RoxLumenKinScanMode", mode);
        EXPECT_TRUE(Scan(1, 2).empty());
        EXPECT_FALSE(Logged("zipped ("));
    }
    ZynNXKinTools::ResetForTests();
    SetOption("RoxLumenKinScanMode", "Unzipped_And_ZippedExact");
    ZynNXKinematics* set = Only(Scan(1, 2));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetScanType(), ZynNXKinematics::SCAN_ZIPPED_EXACT);
    // Selection 0 never looks at zips.
    ZynNXKinTools::ResetForTests();
    // The scan mode still asks for zips, so the empty result comes from the selection alone.
    EXPECT_TRUE(Scan(1, 0).empty());
}

// The same two files are valid when they lie unpacked, as an earlier test shows. In an exactly
// read archive the .fem file makes the set invalid.
TEST_F(KinScanTest, ExactZipWithAFemFileIsReturnedOnlyWhenInvalidSetsAreAsked)
{
    MakeSet("robot", {"motion.sim", "mesh.fem"});
    Pack("robot.zip", "robot");
    std::filesystem::remove_all(dir.File("robot"));
    const std::string warning = "Detected a file conglomerate in subdir [robot] that looks like an NX "
                                "kinematics, but cannot be processed";
    ZynNXKinematics* set = Only(ZynNXKinTools::FindAllKinematicsSub(dir.Path(), 0, 1));
    ASSERT_NE(set, nullptr);
    // This set did not come through Scan, so it is handed to the owner list by hand.
    owned.emplace_back(set);
    EXPECT_EQ(set->GetValidity(), ZynNXKinematics::FEM_SIMULATION);
    EXPECT_EQ(Count(warning), 1);
    EXPECT_TRUE(Logged("Reason: A .sim file is present in the subdirectory, but also a .fem file."));
    EXPECT_TRUE(ZynNXKinTools::FindAllKinematicsSub(dir.Path(), 1, 1).empty());
    // The second call returns nothing but still warns; the flag filters the result, not the
    // message.
    EXPECT_EQ(Count(warning), 2);
}

TEST_F(KinScanTest, AScanThatFoundNothingIsNotRepeated)
{
    const std::string start = "Start    scanning for [only valid] [unzipped]";
    EXPECT_TRUE(Scan(1, 0).empty());
    EXPECT_EQ(Count(start), 1);
    EXPECT_TRUE(Logged("No subdirs present"));
    // The set appears only after the empty scan. The next call with the same flag answers from
    // memory, which the unchanged count of start lines proves.
    MakeSet("robot", {"motion.sim"});
    EXPECT_TRUE(Scan(1, 0).empty()) << "the empty result is remembered";
    EXPECT_EQ(Count(start), 1);
    // Another flag is another scan; one that found sets scans again.
    EXPECT_EQ(Scan(0, 0).size(), 1u);
    EXPECT_EQ(Scan(0, 0).size(), 1u);
    EXPECT_EQ(Count("Start    scanning for [valid+invalid] [unzipped]"), 2);
}

TEST_F(KinScanTest, SubdirectoriesWithoutRootPartsOrRootPartsWithoutSimFiles)
{
    // The folder loose has no loose.prt beside it, so it is not even reported as an invalid set.
    std::filesystem::create_directories(dir.File("loose"));
    dir.Write("loose/motion.sim", "sim");
    EXPECT_TRUE(Scan(0, 0).empty());
    // The next scan with flag 0 would otherwise repeat the remembered empty one.
    ZynNXKinTools::ResetForTests();
    // A root part and its folder without a .sim file look like a kinematics that cannot be processed.
    MakeSet("robot", {"notes.txt"});
    EXPECT_TRUE(Scan(1, 0).empty());
    ZynNXKinematics* set = Only(Scan(0, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetValidity(), ZynNXKinematics::NO_SIM_FILE);
    // Both scans warn, the one that leaves the set out and the one that returns it.
    EXPECT_EQ(Count("Detected a file conglomerate in subdir [robot]"), 2);
    EXPECT_TRUE(Logged("Reason: No .sim file is present in the subdirectory"));
}

TEST_F(KinScanTest, OddCallsFindNothingOrEndTheRun)
{
    MakeSet("robot", {"motion.sim"});
    // The folder holds a valid set, so the empty result is due to sub-process mode 7.
    SetOption("RoxLumenSubProcMode", "7");
    EXPECT_TRUE(Scan(1, 2).empty());
    SetOption("RoxLumenSubProcMode", "1");
    EXPECT_TRUE(ZynNXKinTools::FindAllKinematics(dir.File("gone"), 1, 0).empty());
    EXPECT_TRUE(Logged(">" + dir.File("gone") + "< does not exist"));
    // Selections run from 0 to 2; 3 is outside and ends the run.
    EXPECT_NE(AbortText([&] { Scan(1, 3); }).find("Bad enum 3"), std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
}

// An empty dump turns off later dumps even when the flag differs, here 1 and then 0. The scan
// memory, in contrast, is kept per flag. Only the reset lets the third dump list the file.
TEST_F(KinScanTest, DumpIsSwitchedOffOnceItFoundNothing)
{
    ZynNXKinTools::DumpAllKinematics(dir.Path(), 1, 0);
    MakeSet("robot", {"motion.sim"});
    ClearLog();
    ZynNXKinTools::DumpAllKinematics(dir.Path(), 0, 0);
    EXPECT_FALSE(Logged("Start    scanning")) << Log();
    ZynNXKinTools::ResetForTests();
    ZynNXKinTools::DumpAllKinematics(dir.Path(), 0, 0);
    EXPECT_TRUE(Logged("motion.sim")) << Log();
}

TEST_F(KinScanTest, ArchiveNodeHangsBelowTheRootPart)
{
    MakeSet("robot", {"motion.sim"});
    ZynNXKinematics set(dir.File("robot.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    // The switch affects only the texts: the identifier and label name robot.prt for 0 and
    // robot_new.prt for 1. The archive stays robot.zip in both its old and its new name.
    for (int useNew : {0, 1})
    {
        SCOPED_TRACE(useNew);
        AsmStruct structure;
        auto* root = new AsmNodeNXProd(dir.File("robot.prt"));
        root->SetExternalNameNew("robot_new.prt", 0);
        structure.AddNode(root);
        AsmNode* node = ZynNXKinTools::AddKinAsmNode(structure, root, useNew, &set);
        ASSERT_NE(node, nullptr);
        const std::string rootName = useNew ? "robot_new.prt" : "robot.prt";
        EXPECT_TRUE(AsmStructUtils::NodeIsA(node, ASMNODE_TYPE_NX_KIN_ARCHIVE));
        EXPECT_EQ(structure.GetNumNodes(), 2);
        EXPECT_EQ(node->GetFilename(), dir.File("robot.zip"));
        EXPECT_EQ(node->GetExternalName(), "robot.zip");
        EXPECT_EQ(node->GetExternalNameNew(), "robot.zip");
        EXPECT_EQ(node->GetExternalFullPath(), dir.File("robot.zip"));
        EXPECT_EQ(node->GetProductIdentifier(), "NX kinematics for " + rootName);
        EXPECT_EQ(node->GetProductLabel(), "NX kinematics for " + rootName);
        EXPECT_EQ(node->GetMetaDataEncoding(), 1);
        ASSERT_EQ(node->GetNumFatherLinks(), 1);
        EXPECT_EQ(node->GetFatherLink(0)->GetFather(), root);
    }
}

// The part robot.prt matches the node ROBOT.prt here, unlike in the manager's scan. The names come
// back in the node's own spelling without extension, but the new subdirectory name is in lower
// case: Robot2.prt gives robot2.
TEST_F(KinScanTest, RootNodeIsFoundIgnoringCaseOrTheRunEnds)
{
    AsmStruct structure;
    auto* root = new AsmNodeNXProd(dir.File("ROBOT.prt"));
    root->SetExternalNameNew("Robot2.prt", 0);
    structure.AddNode(root);
    ZynNXKinematics set(dir.File("robot.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_EQ(ZynNXKinTools::GetKinAsmRootNode(&set, structure), root);
    std::string oldName, newName;
    ZynNXKinTools::GetKinRootNames(&set, structure, oldName, newName);
    EXPECT_EQ(oldName, "ROBOT");
    EXPECT_EQ(newName, "Robot2");
    set.SetRenameScheme(structure);
    EXPECT_EQ(set.GetSubDirName(1), "robot2") << "the scheme comes from that node, also in lower case";

    // No node matches arm.prt, and a set without a root node ends the run instead of returning
    // null.
    ZynNXKinematics stray(dir.File("arm.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    EXPECT_NE(AbortText([&] { ZynNXKinTools::GetKinAsmRootNode(&stray, structure); })
                  .find("Did not find asm root >arm.prt< for NXKin >arm<"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 297);
}

// A node without a file entity and a null node are both accepted and change nothing. With an
// entity attached, the attribute goes from active to inactive.
TEST_F(KinScanTest, ContainedFilesAreDeactivated)
{
    ZynTSLTypeUtils::SetRegistrationChecks(0); // any entity type will do here
    ZynTSLEntity file("j0NXKin", TSL_ENTITY_SOURCE_INFILE);
    file.SetAttrVal("Containedfiles", "robot/motion.sim", 2);
    // This node lives on the stack and is never added to a structure.
    AsmLeafNXKinArc node(dir.File("robot.zip"));
    ZynNXKinTools::DeactivateContainedFiles(&node); // no entity: nothing to do
    node.SetTslFileEntity(&file, 0);
    ASSERT_EQ(file.IsAttrActive("Containedfiles"), 1);
    ZynNXKinTools::DeactivateContainedFiles(&node);
    EXPECT_EQ(file.IsAttrActive("Containedfiles"), 0);
    ZynNXKinTools::DeactivateContainedFiles(nullptr);
    node.SetTslFileEntity(nullptr, 1);
}
