/*
 * Runs the reference editor, the JT stripper and the JT mirror maker as real child processes and
 * checks exit codes, output and files. A test writes its input into a temporary folder, Run starts
 * the tool there with bare file names, and the results are read back from the same folder. The
 * tests expect code 0 for success, 1 for unreadable input or a forced failure, 2 for wrong
 * arguments, 3 for a refused list line and 103 for a timeout.
 */
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZYNNXComponent.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZynOptionList.h"
#include "ZynSystemTools.h"
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
// A tool at the place the default of its relative-path option gives, below the program's directory.
std::string Tool(const std::string& option)
{
    return std::string(MORLEX_PROGRAM_DIR) + "/" + ZynOptionList::Text(option);
}

const char* const kEditor = "RoxLumenNXEditRefsRelPath";
const char* const kStripper = "RoxLumenJtBrepStripperRelPath";
const char* const kMirror = "RoxLumenJtMirrorMakerRelPath";
// A 4x4 matrix as sixteen numbers in one argument. The -1.0 in the third diagonal place turns z
// around and keeps x and y, which mirrors at the XY plane. The leading and doubled blanks are part
// of what the tool has to parse.
const char* const kXyMirror = " 1.0 0.0 0.0 0.0  0.0  1.0 0.0 0.0  0.0 0.0 -1.0 0.0  0.0 0.0 0.0 1.0";

// An empty body gives a part without components or references.
std::string PartText(const std::string& kind, const std::string& body = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind + "\">\n" +
           body + "</ZynNXPart>\n";
}
} // namespace

class ToolStandInTest : public LogCaptureTest
{
protected:
    void TearDown() override
    {
        ZYNNXObjectManager::GetInstance().Cleanup();
        // gtest calls TearDown also after a failed ASSERT, so the one-second limit of the hang
        // case does not outlast its test.
        SetOption("SubProcessTimeoutInSeconds", "0");
        LogCaptureTest::TearDown();
    }

    // Runs a tool in the folder, as the program does (an argument vector, no shell); its output goes to
    // a file of the folder.
    int Run(std::vector<std::string> arguments)
    {
        // The child inherits the current directory, which is how bare names such as "a.prt" in the
        // arguments and lists are found. The old directory is put back before returning, so a test
        // itself does not stay in the folder.
        const std::string before = ZynSystemTools::GetCurrentWorkingDir();
        ZynSystemTools::SetCurrentWorkingDir(mFolder.Path());
        const int code = ZynSystemTools::Execute(arguments, ZynSystemTools::ZYN_SYS_WAIT, nullptr,
                                                 Path("tool.out").c_str());
        ZynSystemTools::SetCurrentWorkingDir(before);
        return code;
    }
    std::string Output() const { return ReadWholeFile(Path("tool.out")); }

    std::string Path(const std::string& name) const { return mFolder.File(name); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        return mFolder.Write(name, text);
    }

    // The part files of a renaming: b.prt was copied to new_b.prt, and a.prt and motion.sim still refer
    // to b.prt.
    void WriteRenaming()
    {
        // The component for c.prt is in no list and shows that other references stay as they are.
        // The old savedDir of b.prt must be replaced, not just added.
        Write("a.prt", PartText("product", "<Arrangements/>\n<Component id=\"1\" name=\"B\" file=\"b.prt\" "
                                           "savedDir=\"/old/place\"/>\n<Component id=\"2\" name=\"C\" "
                                           "file=\"c.prt\"/>\n"));
        Write("new_b.prt", PartText("part"));
        Write("c.prt", PartText("part"));
        Write("motion.sim", PartText("simulation", "<Reference type=\"8\" file=\"b.prt\"/>\n"));
    }
    int Edit(const std::string& inFiles, const std::string& fileRefs, const std::string& specRefs)
    {
        // The three lists are the files to edit, the renamings as "old==>new", and the folder to
        // save for a reference as "old==>folder". They are rewritten on each call, so a test can
        // call Edit repeatedly with different lists.
        Write("a.prt.infiles.txt", inFiles);
        Write("a.prt.fileref.txt", fileRefs);
        Write("a.prt.specref.txt", specRefs);
        return Run({Tool(kEditor), "-edit", "a.prt.infiles.txt", "a.prt.fileref.txt", "a.prt.specref.txt"});
    }

    // gtest builds a new fixture object for each test, so each test gets its own folder and sees
    // no files of another.
    TempFolder mFolder{"tools_"};
};

TEST_F(ToolStandInTest, ReferenceEditorRenamesReferencesThatReopenThroughTheStandIn)
{
    WriteRenaming();
    // One list ends its line with CR LF and the others with LF, and both must be read. The folder
    // list uses the old name b.prt, although the component carries the new name afterwards.
    ASSERT_EQ(Edit("a.prt\nmotion.sim\n", "b.prt==>new_b.prt\r\n", "b.prt==>" + mFolder.Path() + "\n"), 0)
        << Output();

    ZYNNXPart* a = ZYNNXPart::Open(Path("a.prt").c_str(), nullptr, 0, 0, 1, "", 0);
    ASSERT_NE(a, nullptr);
    auto* b = static_cast<ZYNNXComponent*>(a->GetChild(2, 0));
    // A prototype shows that the edited reference leads to a part that can be opened, which a
    // comparison of the text alone would not show.
    ASSERT_NE(b->GetPrototype(), nullptr);
    EXPECT_EQ(b->GetPrototype()->FullPath(), Path("new_b.prt"));
    EXPECT_EQ(b->Data().savedDir, mFolder.Path());
    EXPECT_EQ(static_cast<ZYNNXComponent*>(a->GetChild(2, 1))->Data().file, "c.prt");
    EXPECT_NE(ReadWholeFile(Path("motion.sim")).find("file=\"new_b.prt\""), std::string::npos);
    // Written through temporary files that are gone again.
    for (const auto& entry : fs::directory_iterator(mFolder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The lists name a JT file by its wrapper part, as NX does: a component that names the JT file names the
// renamed JT file afterwards and gets its saved folder; a plain part named like a wrapper is not touched.
TEST_F(ToolStandInTest, ReferenceEditorRenamesJtComponentsByTheirWrapperNames)
{
    Write("a.prt", PartText("product", "<Arrangements/>\n<Component id=\"1\" name=\"H\" file=\"hub.jt\"/>\n"
                                       "<Component id=\"2\" name=\"W\" file=\"wheel.jt\"/>\n"));
    ASSERT_EQ(Edit("a.prt\n", "hub_jt.prt==>new_hub_jt.prt\nwheel.prt==>new_wheel.prt\n",
                   "hub_jt.prt==>" + mFolder.Path() + "\n"),
              0)
        << Output();
    const std::string edited = ReadWholeFile(Path("a.prt"));
    // The wrapper name hub_jt.prt stands for hub.jt, so the entry "hub_jt.prt==>new_hub_jt.prt"
    // turns file "hub.jt" into "new_hub.jt". The saved folder is added although the component had
    // none.
    EXPECT_NE(edited.find("file=\"new_hub.jt\" savedDir=\"" + mFolder.Path() + "\""), std::string::npos)
        << edited;
    // The wrapper of wheel.jt would be wheel_jt.prt. The list names wheel.prt, so no entry fits
    // this component.
    EXPECT_NE(edited.find("file=\"wheel.jt\""), std::string::npos) << edited;
}

TEST_F(ToolStandInTest, ReferenceEditorRefusesListLinesAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::string inFiles;
        std::string fileRefs;
    };
    // In the first three cases the valid a.prt stands before the bad entry. An editor that wrote
    // while it read the list would already have changed a.prt, so the unchanged file shows that
    // the whole list is checked first.
    const Case cases[] = {
        {"a part file above the folder", "a.prt\n../a.prt\n", "b.prt==>new_b.prt\n"},
        {"a part file elsewhere", "a.prt\n/etc/hostname\n", "b.prt==>new_b.prt\n"},
        {"a part file in a sub folder", "a.prt\nsub/a.prt\n", "b.prt==>new_b.prt\n"},
        {"a new name with a directory", "a.prt\n", "b.prt==>../new_b.prt\n"},
        {"a line without arrow", "a.prt\n", "b.prt new_b.prt\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fresh part files for each case, so that one case cannot hide or cause a difference in
        // the next.
        WriteRenaming();
        const std::string before = ReadWholeFile(Path("a.prt"));
        EXPECT_EQ(Edit(c.inFiles, c.fileRefs, "b.prt==>" + mFolder.Path() + "\n"), 3);
        EXPECT_NE(Output().find("nx_edit_references: refused: "), std::string::npos) << Output();
        EXPECT_EQ(ReadWholeFile(Path("a.prt")), before);
    }
    // A part file that cannot be read stops the editor before it writes anything.
    WriteRenaming();
    Write("broken.prt", "not a part");
    const std::string before = ReadWholeFile(Path("a.prt"));
    // Code 1 instead of 3: the name broken.prt is acceptable as a list entry, but its content is
    // no part. It comes second, again after a file that could have been written.
    EXPECT_EQ(Edit("a.prt\nbroken.prt\n", "b.prt==>new_b.prt\n", ""), 1);
    EXPECT_EQ(ReadWholeFile(Path("a.prt")), before);
}

TEST_F(ToolStandInTest, StripperDropsTheGeometryWithTheInstalledConfiguration)
{
    // The two geometry lines are separated by a name line, so the test also shows that stripping
    // goes on after the first one and keeps the order of the rest.
    const std::string original = "ZYNJT 1\nkind assembly\ngeometry brep 1 2 3 4 5 6 7 8\nname engine\n"
                                 "geometry brep 9 10 11\n";
    Write("in.jt", original);
    const std::string config =
        std::string(MORLEX_PROGRAM_DIR) + "/" + ZynOptionList::Text("RoxLumenJtBrepStripperRelPathCfg");
    ASSERT_TRUE(fs::exists(config)) << config;
    ASSERT_EQ(Run({Tool(kStripper), "-f", "-j", "-c", config, "-i", "in.jt", "-o", "out.jt"}), 0) << Output();
    EXPECT_EQ(ReadWholeFile(Path("out.jt")), "ZYNJT 1\nkind assembly\nname engine\n");
    EXPECT_LT(fs::file_size(Path("out.jt")), fs::file_size(Path("in.jt")));
    EXPECT_EQ(ReadWholeFile(Path("in.jt")), original);
    // Without a configuration file the program leaves "-c" out.
    ASSERT_EQ(Run({Tool(kStripper), "-f", "-j", "-i", "in.jt", "-o", "out2.jt"}), 0) << Output();
    // A file that is no JT file of the stand-in format.
    Write("bad.jt", "PK\x03\x04");
    EXPECT_EQ(Run({Tool(kStripper), "-i", "bad.jt", "-o", "bad_out.jt"}), 1);
    EXPECT_FALSE(fs::exists(Path("bad_out.jt")));
}

TEST_F(ToolStandInTest, MirrorMakerMarksACopyWithTheMatrix)
{
    Write("wheel.jt", "ZYNJT 1\nkind part\ngeometry brep 1\n");
    // The matrix goes in as "1.0 0.0 ..." and is expected back as "1 0 ...", so the tool reads the
    // numbers and does not copy the text.
    ASSERT_EQ(Run({Tool(kMirror), kXyMirror, "wheel.jt", "wheel_VEK_MIRRORED.jt"}), 0) << Output();
    EXPECT_EQ(ReadWholeFile(Path("wheel_VEK_MIRRORED.jt")),
              "ZYNJT 1\nkind part\ngeometry brep 1\nmirror 1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1\n");
    EXPECT_EQ(ReadWholeFile(Path("wheel.jt")), "ZYNJT 1\nkind part\ngeometry brep 1\n");
}

TEST_F(ToolStandInTest, EachToolCanFailHangOrEndWithoutOutput)
{
    WriteRenaming();
    Write("a.prt.infiles.txt", "a.prt\n");
    Write("a.prt.fileref.txt", "b.prt==>new_b.prt\n");
    Write("a.prt.specref.txt", "");
    Write("in.jt", "ZYNJT 1\nkind part\ngeometry brep 1\n");
    struct Case
    {
        const char* variable;
        std::vector<std::string> arguments;
        // Left empty for the editor, which changes its part files in place and has no separate
        // result file.
        std::string output; // must not appear
    };
    const Case tools[] = {
        {"ZYNNX_STANDIN_NX_EDIT_REFERENCES",
         {Tool(kEditor), "-edit", "a.prt.infiles.txt", "a.prt.fileref.txt", "a.prt.specref.txt"},
         ""},
        {"ZYNNX_STANDIN_JTBREPSTRIPPER",
         {Tool(kStripper), "-f", "-j", "-i", "in.jt", "-o", "out.jt"},
         "out.jt"},
        {"ZYNNX_STANDIN_JTMIRROR", {Tool(kMirror), kXyMirror, "in.jt", "mirrored.jt"}, "mirrored.jt"},
    };
    const std::string part = ReadWholeFile(Path("a.prt"));
    for (const Case& tool : tools)
    {
        SCOPED_TRACE(tool.variable);
        struct Mode
        {
            const char* value;
            int code;
        };
        // "nooutput" ends with code 0 yet leaves no file, so a caller cannot rely on the exit code
        // alone. "hang" ends only through the timeout, which Execute reports as 103.
        for (const Mode& mode : {Mode{"fail", 1}, Mode{"nooutput", 0}, Mode{"hang", 103}})
        {
            SCOPED_TRACE(mode.value);
            ScopedEnv env(tool.variable, mode.value);
            // Only the hang gets a limit, of one second, which keeps the three hanging runs short.
            SetOption("SubProcessTimeoutInSeconds", mode.code == 103 ? "1" : "0");
            EXPECT_EQ(Run(tool.arguments), mode.code);
            if (!tool.output.empty())
            {
                EXPECT_FALSE(fs::exists(Path(tool.output)));
            }
            // a.prt is compared after each run, which is the check that matters for the editor:
            // its lists are valid here, so a normal run would have renamed b.prt.
            EXPECT_EQ(ReadWholeFile(Path("a.prt")), part);
        }
    }
    EXPECT_TRUE(Logged("WinExecute: Killed child process due to timeout after 1 seconds."));
}

TEST_F(ToolStandInTest, UnknownArgumentsGetAUsageLine)
{
    Write("in.jt", "ZYNJT 1\nkind part\n");
    // In order: a list file too few, an unknown first switch, an unknown switch -x, no output
    // file, a switch the mirror maker does not take, and a matrix of four numbers instead of
    // sixteen.
    const std::vector<std::string> calls[] = {
        {Tool(kEditor), "-edit", "a.txt", "b.txt"},
        {Tool(kEditor), "-list", "a.txt", "b.txt", "c.txt"},
        {Tool(kStripper), "-f", "-x", "-i", "in.jt", "-o", "out.jt"},
        {Tool(kStripper), "-f", "-j", "-i", "in.jt"},
        {Tool(kMirror), "-v", kXyMirror, "in.jt", "out.jt"},
        {Tool(kMirror), "1 0 0 1", "in.jt", "out.jt"},
    };
    for (const auto& call : calls)
    {
        // Each call needs at least three elements because of these two indexes.
        SCOPED_TRACE(call[1] + " " + call[2]);
        EXPECT_EQ(Run(call), 2);
        // Searching backwards from position 0 can match only at the start, so the usage line must
        // be the first output.
        EXPECT_EQ(Output().rfind("usage: ", 0), 0u) << Output();
        EXPECT_FALSE(fs::exists(Path("out.jt")));
    }
}
