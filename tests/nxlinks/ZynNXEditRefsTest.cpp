#include "ZynNXEditRefs.h"
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "ZynFileTools.h"
#include "ZynNXKinematics.h"
#include "ZynRoxLumen.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <list>
#include <optional>

using ::testing::HasSubstr;

namespace
{
namespace fs = std::filesystem;

const char* const kMisbehave = "ZYNNX_STANDIN_NX_EDIT_REFERENCES";

// The file attribute of the single component is the reference that an edit has to change, so the
// tests look for it in the file text afterwards.
std::string Assembly(const std::string& child)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
           "  <Component id=\"1\" name=\"C\" file=\"" +
           child + "\"/>\n</ZynNXPart>\n";
}

// A folder with two assemblies that both use leaf.prt, and the program placed where the reference-editor
// stand-in is found by the default of its option.
class EditRefsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        const fs::path editor(NX_EDIT_REFERENCES_EXE);
        // Goes up three levels from the editor: for root/x/y/editor the program is placed at
        // root/morlex, and the relative default of the option then leads back to the editor.
        gRoxLumen.SetExecutable((editor.parent_path().parent_path().parent_path() / "morlex").string());
        gRoxLumen.SetWorkingDir(dir.Path());
        for (const char* name : {"a.prt", "b.prt"})
            dir.Write(name, Assembly("leaf.prt"));
        dir.Write("leaf.prt",
                  "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n</ZynNXPart>\n");
    }

    std::list<std::string> Inputs() const { return {dir.File("a.prt"), dir.File("b.prt")}; }

    // Files the runner must never leave behind.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
        {
            const std::string name = entry.path().filename().string();
            // The ending "ref.txt" covers both the .fileref.txt and the .specref.txt lists.
            if (name.ends_with("ref.txt") || name.ends_with(".infiles.txt") || name.ends_with(".bck"))
                left.push_back(name);
        }
        return left;
    }

    std::string Read(const std::string& name) const { return ReadWholeFile(dir.File(name)); }

    TempFolder dir;
};

TEST_F(EditRefsTest, ListFilesOfBothModes)
{
    ZynNXEditRefs editor;
    editor.AddFileRefMapping("x.jt", "y.jt");
    editor.AddFileRefMapping("m.prt", "n.prt");
    editor.AddFileRefMapping("part.JT", "other.JT");
    editor.AddInFile(dir.File("b.prt"));
    editor.AddInFile(dir.File("a.prt"));
    editor.Setup();
    // The list files take their name from the first input in sorted order, a.prt, although b.prt
    // was added first.
    const std::string first = dir.File("a.prt");
    EXPECT_EQ(ReadWholeFile(first + ".infiles.txt"), "a.prt\nb.prt\n");
    // ".jt" in exact case becomes "_jt.prt" on both sides; the mapping lines name the inputs' directory.
    EXPECT_EQ(ReadWholeFile(first + ".fileref.txt"),
              "m.prt==>n.prt\npart.JT==>other.JT\nx_jt.prt==>y_jt.prt\n");
    EXPECT_EQ(ReadWholeFile(first + ".specref.txt"),
              "m.prt==>" + dir.Path() + "\npart.JT==>" + dir.Path() + "\nx_jt.prt==>" + dir.Path() + "\n");
    editor.Finalize();
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    // Single mode writes the full path into the input list instead of bare names, and it makes a
    // backup copy of the part. Both happen without any mapping.
    ZynNXEditRefs single;
    single.SetInFile(dir.File("a.prt"));
    single.Setup();
    EXPECT_EQ(ReadWholeFile(first + ".infiles.txt"), first + "\n");
    EXPECT_TRUE(fs::exists(first + ".bck"));
    single.Finalize();
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(EditRefsTest, SimulationFilesNeedTheirKinematicsSet)
{
    // The files have to be in place before the kinematics object scans the folder.
    dir.Write("Abc.prt", "root");
    dir.Write("Abc/Abc_1.sim", "sim");
    ZynNXKinematics kin(dir.File("Abc.prt"), ZynNXKinematics::SCAN_UNZIPPED);
    kin.SetRenameScheme("Abc", "Xyz");

    ZynNXEditRefs editor;
    editor.AddFileRefMapping("Abc_1.sim", "Xyz_1.sim");
    editor.AddFileRefMapping("motion.SIM", "motion2.SIM");
    editor.AddInFile(dir.File("a.prt"));
    // A mapping that ends in ".sim" needs the renamed folder from the kinematics set, so Setup
    // aborts without one. The ending is matched in exact case: motion.SIM is treated like any
    // other file below and keeps the plain directory.
    EXPECT_THAT(AbortText([&] { editor.Setup(); }), HasSubstr("mpKin == NULL"));

    editor.SetKinematics(&kin);
    editor.Setup();
    EXPECT_EQ(Read("a.prt.specref.txt"),
              "Abc_1.sim==>" + dir.Path() + "/Xyz\nmotion.SIM==>" + dir.Path() + "\n");
    editor.Finalize();

    // Edited files that are moved on to another folder name that folder as the renamed files' saved folder.
    editor.SetSavedDir("/final/place/");
    editor.Setup();
    EXPECT_EQ(Read("a.prt.specref.txt"), "Abc_1.sim==>/final/place/Xyz\nmotion.SIM==>/final/place\n");
    editor.Finalize();
}

// Repeating a mapping is silent, while a different new name replaces the old one and is logged.
// Both sides are checked: a path part would leave the folder, "==>" is the separator of the list
// lines, and a line break would start another line.
TEST_F(EditRefsTest, MappingRulesAndRefusedNames)
{
    ZynNXEditRefs editor;
    editor.AddFileRefMapping("a.prt", "b.prt");
    editor.AddFileRefMapping("a.prt", "b.prt");
    EXPECT_FALSE(Logged("Resetting file mapping"));
    editor.AddFileRefMapping("a.prt", "c.prt");
    EXPECT_TRUE(Logged("Resetting file mapping for >a.prt< (from >b.prt< to >c.prt<"));
    EXPECT_EQ(editor.GetFileRefMapping().at("a.prt"), "c.prt");

    // A name that would make a list line mean something else is an input error.
    for (const char* name : {"sub/x.prt", "..", "x==>y.prt", "x\ny.prt"})
    {
        SCOPED_TRACE(name);
        EXPECT_THAT(AbortText([&] { editor.AddFileRefMapping("a.prt", name); }),
                    HasSubstr("is not a plain file name"));
        EXPECT_THAT(AbortText([&] { editor.AddFileRefMapping(name, "a.prt"); }),
                    HasSubstr("is not a plain file name"));
    }
    // One entry after eight refused calls: a refused old name must not leave an entry behind.
    EXPECT_EQ(editor.GetFileRefMapping().size(), 1u);
}

TEST_F(EditRefsTest, ModesExcludeEachOtherUntilReset)
{
    ZynNXEditRefs editor;
    editor.AddInFile(dir.File("a.prt"));
    EXPECT_THAT(AbortText([&] { editor.SetInFile(dir.File("b.prt")); }),
                HasSubstr("Use in single OR in multi mode!"));
    // Drops the mode chosen by the first AddInFile or SetInFile call; without it the runner stays
    // in that mode.
    editor.ResetProcessMode();
    editor.SetInFile(dir.File("b.prt"));
    EXPECT_THAT(AbortText([&] { editor.AddInFile(dir.File("a.prt")); }),
                HasSubstr("Use in single OR in multi mode!"));
    // A fresh runner has no mode yet, so the missing file is the only reason for the abort.
    EXPECT_THAT(AbortText([&] { ZynNXEditRefs().SetInFile(dir.File("none.prt")); }),
                HasSubstr("ZynNXEditRefs::SetInFile - >" + dir.File("none.prt") + "< does not exist"));
}

TEST_F(EditRefsTest, MissingEditorAborts211)
{
    SetOption("RoxLumenNXEditRefsRelPath", "nowhere/nx_edit_references");
    ZynNXEditRefs editor;
    // The mapping is needed to get as far as the editor, since an empty one ends the job without a
    // call.
    editor.AddFileRefMapping("leaf.prt", "leaf2.prt");
    EXPECT_THAT(AbortText([&] { editor.Process(Inputs()); }), HasSubstr("ZynNXEditRefs::SetExecutable - >"));
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);
}

TEST_F(EditRefsTest, EditsEveryListedFileInOneCall)
{
    fs::copy_file(dir.File("leaf.prt"), dir.File("leaf2.prt"));
    ZynNXEditRefs editor;
    editor.AddFileRefMapping("leaf.prt", "leaf2.prt");
    EXPECT_EQ(AbortText([&] { editor.Process(Inputs()); }), "");
    EXPECT_THAT(Read("a.prt"), HasSubstr("file=\"leaf2.prt\""));
    EXPECT_THAT(Read("b.prt"), HasSubstr("file=\"leaf2.prt\""));
    EXPECT_TRUE(Logged("Start    to call nx_edit_references on multiple (2) files"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(EditRefsTest, EmptyMappingCallsNoEditor)
{
    // If the editor were called it would fail, and multi mode would abort. The empty abort text
    // therefore proves that no call took place.
    ScopedEnv broken(kMisbehave, "fail");
    ZynNXEditRefs editor;
    EXPECT_EQ(AbortText([&] { editor.Process(Inputs()); }), "");
    EXPECT_TRUE(Logged("No need to call NXEditRefs with an empty reference mapping"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    ClearLog();
    // An empty list returns before anything is logged, even the note about the empty mapping.
    editor.Process(std::list<std::string>{});
    EXPECT_EQ(Log(), "");
}

TEST_F(EditRefsTest, PatienceNoteFrom51Files)
{
    std::list<std::string> files;
    for (int i = 0; i < 51; ++i)
        files.push_back(dir.Write("p" + std::to_string(i) + ".prt", Assembly("leaf.prt")));
    ZynNXEditRefs editor;
    // Leaves out the last file, so 50 files pass without the note and 51 bring it. The mapping is
    // empty, so the note does not depend on the editor being called.
    editor.Process(std::list<std::string>(files.begin(), std::prev(files.end())));
    EXPECT_FALSE(Logged("Please be patient"));
    editor.ResetProcessMode();
    editor.Process(files);
    EXPECT_TRUE(Logged("multiple (51) files, this may take some time. Please be patient..."));
}

// The editor failing, hanging or silently doing nothing: the part file is back as it was, no list file or
// backup is left, and only multi mode ends the run.
TEST_F(EditRefsTest, MisbehavingEditor)
{
    struct Case
    {
        const char* misbehaviour;
        std::string warning; // "" when the call counts as a success
    };
    // A failing editor returns 1, and one stopped by the time limit is reported as 103. An editor
    // that does nothing but ends normally counts as a success, although the reference is
    // unchanged.
    const Case cases[] = {
        {"fail", "System call fails with return code >1<"},
        {"hang", "System call fails with return code >103<"},
        {"nooutput", ""},
    };
    // Keeps the hanging case short: the editor is given up after one second.
    SetOption("SubProcessTimeoutInSeconds", "1");
    const std::string before = Read("a.prt");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.misbehaviour);
        ScopedEnv misbehave(kMisbehave, c.misbehaviour);
        ClearLog();
        ZynNXEditRefs single;
        single.AddFileRefMapping("leaf.prt", "leaf2.prt");
        // Single mode does not abort on a failure; the caller has to ask GetStatus.
        EXPECT_EQ(AbortText([&] { single.Process(dir.File("a.prt")); }), "");
        EXPECT_EQ(Read("a.prt"), before);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(single.GetStatus(), c.warning.empty() ? ZYN_NXEDITREFS_OK : ZYN_NXEDITREFS_FAILED);
        if (!c.warning.empty())
        {
            EXPECT_TRUE(Logged(c.warning));
            EXPECT_TRUE(Logged("Restoring backup >" + dir.File("a.prt") + ".bck<"));
        }

        ZynNXEditRefs multi;
        multi.AddFileRefMapping("leaf.prt", "leaf2.prt");
        // The same failure in multi mode ends the run with code 272. The parts must be back in
        // their old state and the list files gone by then, as nothing runs after the abort to tidy
        // up.
        const std::string text = AbortText([&] { multi.Process(Inputs()); });
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(Read("a.prt"), before);
        if (c.warning.empty())
            EXPECT_EQ(text, "");
        else
        {
            EXPECT_THAT(text,
                        HasSubstr("Failure from usage of nx_edit_references; consider to use the classic "
                                  "UF_Clone by setting -RoxLumenRenameMethod=UF_Clone"));
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 272);
        }
    }
}

// An earlier failure of the same runner does not skip a later edit.
TEST_F(EditRefsTest, EachJobIsJudgedOnItsOwn)
{
    ZynNXEditRefs editor;
    editor.AddFileRefMapping("leaf.prt", "leaf2.prt");
    {
        ScopedEnv broken(kMisbehave, "fail");
        editor.Process(dir.File("a.prt"));
    }
    // The rest of the test has a meaning only if the first job really failed.
    ASSERT_EQ(editor.GetStatus(), ZYN_NXEDITREFS_FAILED);
    editor.ResetProcessMode();
    ScopedEnv healthy(kMisbehave, std::nullopt);
    editor.Process(dir.File("b.prt"));
    EXPECT_EQ(editor.GetStatus(), ZYN_NXEDITREFS_OK);
    EXPECT_THAT(Read("b.prt"), HasSubstr("file=\"leaf2.prt\""));
}
} // namespace
