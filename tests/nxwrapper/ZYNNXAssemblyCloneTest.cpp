/*
 * Clones small assemblies from source to target and checks which files are copied, under which
 * names, and whether the references in the copies follow. SetUp() writes a three-level assembly,
 * and Clone() turns a list of name pairs into the arrays the cloner takes and runs it. The results
 * are read from disk: the target folder, the text of the copies and the clone log that the run
 * leaves beside them.
 */
#include "ZYNNXAssemblyClone.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXPart.h"
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

class ZYNNXAssemblyCloneTest : public NXWrapperTest
{
protected:
    void SetUp() override
    {
        NXWrapperTest::SetUp();
        fs::create_directories(mDir / "source");
        fs::create_directories(mDir / "target");
        // Three levels: top -> mid -> leaf, and a bolt of the top that is not renamed.
        Write("source/top.prt",
              PartText("product", "<Component id=\"1\" name=\"MID\" file=\"mid.prt\"/>\n"
                                  "<Component id=\"2\" name=\"BOLT\" file=\"bolt.prt\"/>\n"));
        Write("source/mid.prt",
              PartText("product", "<Component id=\"1\" name=\"LEAF\" file=\"leaf.prt\"/>\n"));
        Write("source/leaf.prt", PartText("part", mLeafBody));
        Write("source/bolt.prt", PartText("part"));
    }

    // The source names are relative to source, the target names are passed on as given. The result
    // is that of Run(): 0 when the clone went through, -1 when it was refused.
    int Clone(const std::string& root, std::vector<std::pair<std::string, std::string>> map,
              const std::string& savedDir = "")
    {
        std::vector<std::string> sources;
        std::vector<const char*> src, tgt;
        for (const auto& [from, to] : map)
            sources.push_back(Path("source/" + from));
        // A second loop, because the pointers into sources hold only once that vector has stopped
        // growing; a later push_back could move the strings.
        for (size_t i = 0; i < map.size(); ++i)
        {
            src.push_back(sources[i].c_str());
            // Points into map, which is a copy belonging to this call and so lives until Run() has
            // returned.
            tgt.push_back(map[i].second.c_str());
        }
        // The cloner gets no length, so a null entry ends each of the two arrays.
        src.push_back(nullptr);
        tgt.push_back(nullptr);
        ZYNNXAssemblyClone clone;
        clone.SetupRootC(Path("source/" + root).c_str());
        clone.SetupTargetDirC(Path("target").c_str());
        clone.SetupMap(src.data(), tgt.data());
        if (!savedDir.empty())
            clone.SetupSavedDirC(savedDir.c_str());
        return clone.Run(false);
    }

    // Looks at one level only: a subfolder appears under its own name, and its content does not
    // appear at all.
    std::set<std::string> TargetFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(mDir / "target"))
            names.insert(entry.path().filename().string());
        return names;
    }

    // SetUp() puts this into leaf.prt before the test body starts, so a test that wants another
    // leaf rewrites the file, as the next but one does.
    std::string mLeafBody;
};

TEST_F(ZYNNXAssemblyCloneTest, RenamedSubAssemblyReopensFromTheTargetFolder)
{
    // leaf.prt is mapped to its own name, which still gets it copied. bolt.prt has no entry and
    // stays behind.
    ASSERT_EQ(
        Clone("top.prt", {{"top.prt", "new_top.prt"}, {"mid.prt", "new_mid.prt"}, {"leaf.prt", "leaf.prt"}}),
        0);
    EXPECT_EQ(TargetFiles(),
              (std::set<std::string>{"new_top.prt", "new_mid.prt", "leaf.prt", "zynnx_clone.log"}));
    // The sources are untouched.
    EXPECT_EQ(Read(Path("source/top.prt")).find("new_"), std::string::npos);

    // Opens the copy from disk, so the references are followed as any later reader of the file
    // would follow them.
    ZYNNXPart* top = ZYNNXPart::Open(Path("target/new_top.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetChildCount(2), 2);
    auto* mid = static_cast<ZYNNXComponent*>(top->GetChild(2, 0));
    auto* bolt = static_cast<ZYNNXComponent*>(top->GetChild(2, 1));
    ASSERT_NE(mid->GetPrototype(), nullptr);
    EXPECT_EQ(mid->GetPrototype()->FullPath(), Path("target/new_mid.prt"));
    // The unmapped bolt keeps its name and is still found where it was.
    ASSERT_NE(bolt->GetPrototype(), nullptr);
    EXPECT_EQ(bolt->GetPrototype()->FullPath(), Path("source/bolt.prt"));
    ZYNNXPart* newMid = mid->GetPrototype();
    ASSERT_EQ(newMid->GetChildCount(2), 1);
    auto* leaf = static_cast<ZYNNXComponent*>(newMid->GetChild(2, 0));
    ASSERT_NE(leaf->GetPrototype(), nullptr);
    EXPECT_EQ(leaf->GetPrototype()->FullPath(), Path("target/leaf.prt"));

    const std::string log = Read(Path("target/zynnx_clone.log"));
    EXPECT_NE(log.find("CLONED  >" + Path("source/mid.prt") + "< as >new_mid.prt<"), std::string::npos);
    EXPECT_NE(log.find("KEPT    >" + Path("source/bolt.prt") + "< not mapped"), std::string::npos);
}

TEST_F(ZYNNXAssemblyCloneTest, APartFileCanAskToBeLeftOut)
{
    // Replaces the leaf written by SetUp(). Its own request wins over the map entry l2.prt, and
    // the run still counts as a success.
    Write("source/leaf.prt", PartText("part", "<Fixture cloneOmit=\"1\"/>\n"));
    ASSERT_EQ(Clone("top.prt", {{"top.prt", "t2.prt"}, {"mid.prt", "m2.prt"}, {"leaf.prt", "l2.prt"}}), 0);
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"t2.prt", "m2.prt", "zynnx_clone.log"}));
    EXPECT_NE(Read(Path("target/zynnx_clone.log")).find("OMITTED >" + Path("source/leaf.prt") + "<"),
              std::string::npos);
}

TEST_F(ZYNNXAssemblyCloneTest, KinematicsSetFollowsItsSimulationFile)
{
    Write("source/motion.sim", PartText("simulation", "<Reference type=\"8\" file=\"top.prt\"/>\n"));
    // The simulation file is the root here and reaches the assembly through its reference. That
    // reference has to name top2.prt in the copy.
    ASSERT_EQ(Clone("motion.sim", {{"motion.sim", "motion2.sim"}, {"top.prt", "top2.prt"}}), 0);
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"motion2.sim", "top2.prt", "zynnx_clone.log"}));
    EXPECT_NE(Read(Path("target/motion2.sim")).find("file=\"top2.prt\""), std::string::npos);
}

TEST_F(ZYNNXAssemblyCloneTest, RefusesTargetNamesOutsideTheTargetFolderAndMissingFolders)
{
    EXPECT_EQ(Clone("top.prt", {{"top.prt", "../escaped.prt"}}), -1);
    // From target the name would lead one level up, which is where a file would have landed.
    EXPECT_FALSE(fs::exists(mDir / "escaped.prt"));
    EXPECT_NE(Read(Path("target/zynnx_clone.log")).find("REFUSED"), std::string::npos);

    // Set up by hand because Clone() always uses the existing target folder. With no folder to
    // hold a clone log, the complaint is looked for in the library's log.
    ZYNNXAssemblyClone clone;
    clone.SetupRootC(Path("source/top.prt").c_str());
    clone.SetupTargetDirC(Path("nowhere").c_str());
    EXPECT_EQ(clone.Run(false), -1);
    EXPECT_NE(Log().find("Clone target directory"), std::string::npos);
}

TEST_F(ZYNNXAssemblyCloneTest, UnmappedPartsThatReferToRenamedFilesAreClonedUnderTheirOwnNames)
{
    ASSERT_EQ(Clone("top.prt", {{"leaf.prt", "leaf2.prt"}}), 0);
    // mid refers to the renamed leaf, top only to mid and the bolt: only mid follows.
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"mid.prt", "leaf2.prt", "zynnx_clone.log"}));
    // mid.prt keeps its name, but its text had to change to name leaf2.prt, which is why it is
    // copied. As its name stays the same, nothing changes for top.prt and the effect ends there.
    const std::string mid = Read(Path("target/mid.prt"));
    EXPECT_NE(mid.find("file=\"leaf2.prt\""), std::string::npos) << mid;
    const std::string log = Read(Path("target/zynnx_clone.log"));
    EXPECT_NE(log.find("CLONED  >" + Path("source/mid.prt") + "< as >mid.prt<"), std::string::npos);
    EXPECT_NE(log.find("KEPT    >" + Path("source/top.prt") + "< not mapped"), std::string::npos);
}

// The simulation file lies in the kinematics folder named after the part it simulates: it finds the part one
// level up, and it and the other files of its folder land in the folder of the part's new name.
TEST_F(ZYNNXAssemblyCloneTest, KinematicsFolderFollowsItsRenamedPart)
{
    Write("source/robot.prt", PartText("part"));
    Write("source/robot/robot.sim", PartText("simulation", "<Reference type=\"8\" file=\"robot.prt\"/>\n"));
    Write("source/robot/other.sim", PartText("simulation"));
    Write("source/robot/robot.afu", "functions");
    Write("source/robot/Robot_1.fem", "mesh");
    ASSERT_EQ(Clone("robot/robot.sim", {{"robot/robot.sim", "robot2.sim"}, {"robot.prt", "robot2.prt"}}), 0);
    // The simulation file is not found at the top of the target: it lies in robot2, the folder
    // named after the part's new name.
    EXPECT_EQ(TargetFiles(), (std::set<std::string>{"robot2", "robot2.prt", "zynnx_clone.log"}));
    std::set<std::string> folder;
    for (const auto& entry : fs::directory_iterator(mDir / "target" / "robot2"))
        folder.insert(entry.path().filename().string());
    // Only the mapped file is renamed. robot.afu and Robot_1.fem come along under their old names,
    // while other.sim, a second simulation file without a map entry, stays behind.
    EXPECT_EQ(folder, (std::set<std::string>{"robot2.sim", "robot.afu", "Robot_1.fem"}));
    EXPECT_NE(Read(Path("target/robot2/robot2.sim")).find("file=\"robot2.prt\""), std::string::npos);
    EXPECT_EQ(Read(Path("target/robot2/robot.afu")), "functions");
}

// Clones that are moved on to another folder name that folder for their renamed components; unmapped ones
// keep the folder they were found in, or the folder that one is handed back to.
TEST_F(ZYNNXAssemblyCloneTest, RenamedComponentsNameTheFolderTheClonesMoveTo)
{
    struct Case
    {
        const char* what;
        std::string savedDir;
        std::string handedBack; // the work folder handed back to the final folder
        std::string expectedMid;
        std::string expectedBolt;
    };
    // The renamed mid.prt is always given the saved folder, or target if none is set. bolt.prt was
    // found in source: in the third case source is handed back to final, so final is named, but in
    // the fourth the pair concerns another folder and source stays.
    const Case cases[] = {
        {"unset", "", "", Path("target"), Path("source")},
        {"final folder", Path("final"), "", Path("final"), Path("source")},
        {"source folder handed back", Path("final"), Path("source"), Path("final"), Path("final")},
        {"another folder handed back", Path("final"), Path("elsewhere"), Path("final"), Path("source")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts each round with an empty target, so that the text read below can only come from
        // the clone of this round.
        fs::remove_all(mDir / "target");
        fs::create_directories(mDir / "target");
        // Called in each round, also with an empty work folder, so that the pair of the round
        // before is replaced.
        ZYNNXSysUtils_SetHandBackDir(c.handedBack.c_str(), Path("final").c_str());
        ASSERT_EQ(Clone("top.prt", {{"top.prt", "t2.prt"}, {"mid.prt", "m2.prt"}}, c.savedDir), 0);
        const std::string top = Read(Path("target/t2.prt"));
        // The copy still lies in target at this point; savedDir already names the folder it is to
        // be moved to.
        EXPECT_NE(top.find("file=\"m2.prt\" savedDir=\"" + c.expectedMid + "\""), std::string::npos) << top;
        EXPECT_NE(top.find("file=\"bolt.prt\" savedDir=\"" + c.expectedBolt + "\""), std::string::npos)
            << top;
    }
}
