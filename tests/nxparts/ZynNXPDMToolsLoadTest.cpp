/*
 * These tests drive the load side of ZynNXPDMTools: load options, duplicate file names, part
 * identity, the question of a file's type, and modification times. The fixture names a journal
 * file through an environment variable, and a test empties that file, makes its call and compares
 * the lines the call left, so both the calls and their order count. Other tests look at return
 * values, the log or the text of an abort. The journal has to be emptied directly before the call
 * under test, because reading it returns the whole file.
 */
#include "NXPartsTestSupport.h"
#include "ScopedEnv.h"
#include "ZYNNXJournal.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include <filesystem>
#include <fstream>

namespace
{
// A file that is missing fails to open, so the first getline ends the loop and the result is
// empty. The tests rely on this, as they delete the journal and may then read it without any call
// having written it again.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Prefix of the load-option lines in the journal: Call("SetLoadFrom(0)") gives
// ZYNNXLoadOptions::SetLoadFrom(0).
const std::string kLoad = "ZYNNXLoadOptions::";
std::string Call(const std::string& call)
{
    return kLoad + call;
}
// Invalidation(2) gives ZYNNXPartClassificator::SetInvalidationMode(2), a line that stands among
// the load-option lines because both go into the same journal.
std::string Invalidation(int mode)
{
    return "ZYNNXPartClassificator::SetInvalidationMode(" + std::to_string(mode) + ")";
}
} // namespace

// Fixture that gives each test its own journal file and puts the environment back afterwards.
class ZynNXPDMToolsLoadTest : public NXPartsTest
{
protected:
    // The base fixture comes first, and the variable is set before the controls are reloaded.
    // TearDown keeps the same rule in reverse: it drops the variable and then reloads, so the next
    // test does not go on with this test's journal path.
    void SetUp() override
    {
        NXPartsTest::SetUp();
        mJournal = Path("journal.txt");
        mEnv = std::make_unique<ScopedEnv>("ZYNNX_STANDIN_JOURNAL", mJournal);
        ZYNNXControls::Reload();
        ZYNNXJournal::Reset();
    }
    void TearDown() override
    {
        ZYNNXJournal::Reset();
        mEnv.reset();
        ZYNNXControls::Reload();
        NXPartsTest::TearDown();
    }
    // Returns everything the journal file holds, not just what is new since the last call. A test
    // that wants only the lines of one call removes the file before it.
    std::vector<std::string> Journal()
    {
        ZYNNXJournal::Reset();
        return Lines(mJournal);
    }

    std::string mJournal;
    // Held by pointer so that the variable can be set once the path is known and restored in the
    // middle of TearDown, ahead of the reload, instead of when the fixture object dies.
    std::unique_ptr<ScopedEnv> mEnv;
};

// The load-option calls in their exact order, per TSL mode, sub-mode and test switches.
TEST_F(ZynNXPDMToolsLoadTest, LoadOptionCallsComeInTheirExactOrder)
{
    const std::string in = Write("in/asm.prt", PartText("product"));
    // The folder below gives the directory list a second entry, so the expected line shows that
    // subfolders are included; the assertion on "sub" guards this setup.
    std::filesystem::create_directories(Path("in/sub"));
    SetOption("InFile", in);
    // The folder of InFile and every folder below it, as the folder tools list them.
    std::string dirs;
    // Builds the bracketed list as the journal shows it, each folder in quotes and separated by a
    // comma and a blank. As the folders come from GetSubdirectories, the test demands the same
    // order as that function gives, whatever it is.
    for (const std::string& dir : ZynFolderTools::GetSubdirectories(in, 1, 1))
        dirs += (dirs.empty() ? "" : ", ") + std::string("\"") + dir + "\"";
    dirs = Call("SetLoadFromDirs([" + dirs + "])");
    ASSERT_NE(dirs.find("sub"), std::string::npos);
    struct Case
    {
        const char* what;
        int mode;
        int subMode;
        const char* switches;
        const char* updateLocking;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> head = {Call("SetPartNameStyle(0)"), Call("SetComponentLoad(3)")};
    // Puts a case's own calls between the two opening calls and the closing SetComponentLoad(7).
    // Import repair thus expects five lines: SetPartNameStyle(0), SetComponentLoad(3),
    // SetComponentLoad(2), SetInvalidationMode(4) and SetComponentLoad(7).
    auto with = [&](std::vector<std::string> tail)
    {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        all.push_back(Call("SetComponentLoad(7)"));
        return all;
    };
    // Modes 3 and 2 share SetComponentLoad(1), SetComponentLoad(6) and invalidation mode 2, and
    // differ in where parts are loaded from: without switches the last word is SetLoadFrom(0),
    // with both switches the directory list is set twice and SetLoadFrom(2) follows. Modes 1 and 4
    // set no load-from value at all, even with LOAD_FROM_DIR given. Neither "Never" nor "Smart"
    // adds an update lock line.
    const Case cases[] = {
        {"patch: from the part's directory", 3, 0, "", "Never",
         with({Call("SetComponentLoad(1)"), Call("SetComponentLoad(6)"), Invalidation(2),
               Call("SetLoadFrom(0)")})},
        {"create with sub dirs and as saved", 2, 0, "LOAD_FROM_SUB_DIRS LOAD_FROM_AS_SAVED", "Smart",
         with({Call("SetComponentLoad(1)"), Call("SetComponentLoad(6)"), Invalidation(2), dirs, dirs,
               Call("SetLoadFrom(2)")})},
        {"export repair ignores the load-from switches", 1, 0, "LOAD_FROM_DIR", "Never",
         with({Call("SetComponentLoad(2)"), Invalidation(3)})},
        {"import repair", 4, 0, "", "Never", with({Call("SetComponentLoad(2)"), Invalidation(4)})},
    };
    for (const Case& c : cases)
    {
        SetTestSwitches(c.switches);
        SetOption("RoxLumenPrtUpdateLocking", c.updateLocking);
        // The result is dropped on purpose: the journal is reset and its file deleted, so lines
        // from the previous case or from the setup do not count.
        Journal();
        std::filesystem::remove(mJournal);
        ZynNXPDMTools::SetLoadOptions(c.mode, c.subMode);
        EXPECT_EQ(Journal(), c.expected) << c.what;
    }
}

TEST_F(ZynNXPDMToolsLoadTest, SwitchesAndUpdateLockingAddTheirCallsAroundTheModesOwn)
{
    SetOption("RoxLumenPrtUpdateLocking", "Always");
    SetTestSwitches("NeverLoadPMIOnJT JT_EXTRACT_TYPE_ALL COMPONENT_LOAD_NOT_LIGHTWEIGHT COMPONENT_LOAD_NONE "
                    "COMPONENT_LOAD_DISALLOW_SUBSTITUTION");
    Journal();
    std::filesystem::remove(mJournal);
    ZynNXPDMTools::SetLoadOptions(1, 0);
    // Compared with plain mode 1, the switches replace the opening SetComponentLoad(3) by 4 and
    // the closing 7 by 8, and SetComponentLoad(0) comes after the mode's own pair. The update lock
    // and the two JT calls stand before any component load call.
    const std::vector<std::string> expected = {Call("SetPartNameStyle(0)"),
                                               Call("SetUpdateLock(true)"),
                                               Call("SetLoadPMIOnJT(1)"),
                                               Call("SetJtExtract(1)"),
                                               Call("SetComponentLoad(4)"),
                                               Call("SetComponentLoad(2)"),
                                               Invalidation(3),
                                               Call("SetComponentLoad(0)"),
                                               Call("SetComponentLoad(8)")};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(ZynNXPDMToolsLoadTest, AnUnknownTslModeIsAnInternalError)
{
    // Mode 0 lies outside the modes 1 to 4 used above; it must abort instead of loading with some
    // default.
    EXPECT_EQ(Aborted([] { ZynNXPDMTools::SetLoadOptions(0, 0); }),
              "Internal error in ZynNXPDMTools::SetLoadOptions");
}

TEST_F(ZynNXPDMToolsLoadTest, SameFileNameInTwoDirectoriesIsReportedOnceButCaseVariantsAreNot)
{
    // wheel.prt has the same spelling in both folders and gives the one message, while Axle.prt
    // and axle.prt count as different names.
    Write("a/wheel.prt", PartText("part"));
    Write("b/wheel.prt", PartText("part"));
    Write("a/Axle.prt", PartText("part"));
    Write("b/axle.prt", PartText("part"));
    ZynNXPDMTools::CheckMultipleDirectories({Path("a"), Path("b")});
    EXPECT_EQ(CountInFile("is detected in multiple directories"), 1);
    EXPECT_TRUE(Logged("[wheel.prt] is detected in multiple directories, scan/repair results are potentially "
                       "unpredictable"));
    EXPECT_TRUE(Logged("[MULTIPLE DIRECTORIES]"));
}

TEST_F(ZynNXPDMToolsLoadTest, FileIdentityAndOpenability)
{
    // A null part gives a placeholder text, so callers can put the result into a message without
    // testing the pointer.
    EXPECT_EQ(ZynNXPDMTools::GetFullPath(nullptr), "<unknown full path>");
    EXPECT_EQ(ZynNXPDMTools::GetFileName(nullptr), "<unknown file name>");
    ZYNNXPart* part = OpenNew("p.prt", "part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ZynNXPDMTools::GetFullPath(part), Path("p.prt"));
    EXPECT_EQ(ZynNXPDMTools::GetFileName(part), "p.prt");

    // With 0 as second argument the suffix alone decides, so a path in a folder that does not
    // exist passes. With 1 the file has to exist too, which is why the same x.prt is refused
    // further down.
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/x.prt", 0), 1);
    // The suffix in any letter case: NX opens x.PRT as a part.
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/x.PRT", 0), 1);
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/x.Jt", 0), 1);
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/x.xls", 0), 0);
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/x.prt", 1), 0);
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("p.prt", 1), 1); // a bare name lies in the working directory
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("missing.prt", 1), 0);
    EXPECT_EQ(ZynNXPDMTools::CanBeOpened("/nowhere/k.sim", 0), 1);
}

TEST_F(ZynNXPDMToolsLoadTest, IsTypeOfOpensAPathOnceAndAnswersFromItsBestTypeAfterwards)
{
    const std::string product = Write("asm.prt", PartText("product"));
    EXPECT_EQ(ZynNXPDMTools::IsTypeOf(product, ZYN_NXPART_TYPE_PRODUCT), 1);
    // The session is cleaned up and the journal emptied after the first question, so a second
    // opening would show up as journal lines. Asking for PART first checks that the remembered
    // type also serves a question with the answer no.
    ZYNNXObjectManager::GetInstance().Cleanup();
    Journal();
    std::filesystem::remove(mJournal);
    EXPECT_EQ(ZynNXPDMTools::IsTypeOf(product, ZYN_NXPART_TYPE_PART), 0);
    EXPECT_EQ(ZynNXPDMTools::IsTypeOf(product, ZYN_NXPART_TYPE_PRODUCT), 1);
    EXPECT_TRUE(Journal().empty()); // nothing opened again
    EXPECT_EQ(ZynNXPDMTools::IsTypeOf(Path("missing.prt"), ZYN_NXPART_TYPE_PART), 0);
    // This file exists but holds no part, so the answer is 0 like for a missing file, with the
    // failed opening logged.
    const std::string broken = Write("broken.prt", "no part");
    EXPECT_EQ(ZynNXPDMTools::IsTypeOf(broken, ZYN_NXPART_TYPE_PART), 0);
    EXPECT_TRUE(Logged("Cannot open >" + broken + "<"));
}

TEST_F(ZynNXPDMToolsLoadTest, ModificationTimesTellSavesWithinOneSecondApart)
{
    const std::string path = Write("p.prt", PartText("part"));
    const auto base = std::filesystem::file_time_type::clock::now();
    // Both times are set explicitly, one millisecond apart, so the result does not depend on how
    // fast the test runs. The two texts must differ yet have the same length, and a missing file
    // gives an empty text.
    std::filesystem::last_write_time(path, base);
    const std::string first = ZynFileTools::GetModificationTime(path);
    std::filesystem::last_write_time(path, base + std::chrono::milliseconds(1));
    const std::string second = ZynFileTools::GetModificationTime(path);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(ZynFileTools::GetModificationTime(Path("missing.prt")), "");
}
