/*
 * Builds small sets of CATIA and NX nodes in the main structure and checks what the rename steps
 * make of each node's current and new external name. The checks run from the choice of rename
 * method, through the search for conflicting targets, to the moves of SaveAs and the mappings for
 * SendTo. Doc puts a node, and on request its file, into the temporary folder; a test then calls
 * one step and reads the outcome from the log, the abort text, the files on disk and the list of
 * delete candidates. Structure, options and run state are shared by all steps, so the tests that
 * loop over cases reset them between two cases.
 */
#include "AsmNodePaths.h"
#include "PrepTestSupport.h"
#include "ZynFileTools.h"
#include "ZynOptionList.h"
#include <array>
#include <functional>
#include <utility>

namespace
{
class RenamesTest : public preptest::PrepTest
{
protected:
    // A CATIA document of the folder (written when content is given) to be renamed to newName.
    template <typename Node>
    Node* Doc(const std::string& name, const std::string& newName, const char* content = nullptr,
              const std::string& subFolder = "")
    {
        // The current and the new path get the same folder, so a rename made here is a difference
        // of names alone, unless newName itself carries a path.
        const std::string dir = subFolder.empty() ? folder.Path() : folder.Path() + "/" + subFolder;
        // Without content the node exists in the structure only; that is enough for the checks
        // that compare names, while a step that moves files needs the file written.
        if (content)
            folder.Write(subFolder.empty() ? name : subFolder + "/" + name, content);
        Node* node = Add(new Node(name, name));
        node->SetExternalPath(dir, 0);
        node->SetExternalPathNew(dir, 0);
        node->SetExternalName(name, 0);
        node->SetExternalNameNew(newName, 0);
        return node;
    }
};
} // namespace

TEST_F(RenamesTest, RenameMethodSwitchesSmartToCloneAndWarnsAboutTheFirstTroubledName)
{
    Doc<AsmLeafV5>("ok.CATPart", "ok.CATPart");
    // A two-byte UTF-8 umlaut in the source passes; the single bytes E4, FC and F6 of the next
    // nodes are the troubled ones.
    Doc<AsmLeafV5>("utf\xC3\xA4.CATPart", "utf.CATPart");
    Doc<AsmLeafV5>("a\xE4.CATPart", "b\xFC.CATPart");
    // Its source name is troubled as well, but the expected warnings do not show it: one is
    // written for the source side and one for the target side, both here from the node before.
    Doc<AsmLeafV5>("c\xF6.CATPart", "c.CATPart");

    Main().CheckRenameMethod();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenRenameMethod"), "UF_Clone");
    EXPECT_EQ(
        LogLines("WARNING : "),
        (std::vector<std::string>{
            "Asm contains a file with character(s) in the source name, which make trouble in UF_Clone() : "
            ">a\xE4.CATPart<",
            "Asm contains a file with character(s) in the target name, which make trouble in UF_Clone() : "
            ">b\xFC.CATPart<"}));
    EXPECT_EQ(LogLines("INFO    : "),
              (std::vector<std::string>{"Lumo build, switch the rename method to >UF_Clone<"}));

    // No longer Smart: the warnings again, no switch.
    ClearLog();
    Main().CheckRenameMethod();
    EXPECT_EQ(LogLines("WARNING : ").size(), 2u);
    EXPECT_TRUE(LogLines("INFO    : ").empty());
}

// Names long and short, with the umlaut anywhere in them: a new name that is the current one is warned of on
// both sides; bytes above ASCII that are no umlaut, and names without a troubled one, pass.
TEST_F(RenamesTest, AnUmlautAnywhereInANameIsFoundAlsoWhereTheNewNameFollowsTheCurrent)
{
    struct Case
    {
        std::string name;
        bool troubled;
    };
    // With its 44 characters an umlaut put before or after it stands at index 0 or 44; the two
    // shorter troubled names have theirs at index 8 and, as the last byte of eight, at index 7.
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789.CATPart";
    const Case cases[] = {
        {longName, false},          {std::string("\xC4").append(longName), true},  {longName + "\xD6", true},
        {"abcdefgh\xFC.prt", true}, {"abcdefg\xDC", true},      {std::string("\xC3\xA9").append(longName), false},
        {"x.prt", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A troubled node left from the case before would come first in the list and be the one
        // reported.
        Main().Clear();
        ClearLog();
        // The check of an earlier case may have left UF_Clone in the option, so each case sets its
        // starting method again.
        SetOption("RoxLumenRenameMethod", "Smart");
        AsmNode* node = Add(new AsmLeafNXPart(folder.File(c.name)));
        // The constructor took both names from the path. The expected target warning rests on
        // this, as no new name is set here.
        ASSERT_EQ(node->ExternalNameNew(), node->ExternalName());
        Main().CheckRenameMethod();
        const std::vector<std::string> expected =
            c.troubled ? std::vector<std::string>{"Asm contains a file with character(s) in the source name, which "
                                                  "make trouble in UF_Clone() : >" +
                                                      c.name + "<",
                                                  "Asm contains a file with character(s) in the target name, which "
                                                  "make trouble in UF_Clone() : >" +
                                                      c.name + "<"}
                       : std::vector<std::string>{};
        EXPECT_EQ(LogLines("WARNING : "), expected);
    }
}

// The check looks at the names only once some node was given a byte above ASCII: every way a name reaches a
// node must tell of it, or the umlaut passes unseen.
TEST_F(RenamesTest, AnUmlautIsFoundWhicheverWayTheNodeGotItsName)
{
    const std::string umlaut = "m\xE4rz.prt";
    struct Case
    {
        const char* way;
        std::function<void(const std::string&)> give;
        // Source and target tell which of the node's two names this way fills, and so which
        // warning is due; the constructor with a path fills both, each other way one of them.
        bool source;
        bool target;
    };
    // The setters work on a node made under a plain ASCII name, so the umlaut can reach it only
    // through the setter under test.
    const auto plain = [this] { return Add(new AsmLeafNXPart(folder.File("plain.prt"))); };
    const Case cases[] = {
        {"constructor", [this](const std::string& name) { Add(new AsmLeafNXPart(folder.File(name))); }, true,
         true},
        {"name as given", [](const std::string& name) { Add(new AsmLeafV5(name, name)); }, true, false},
        {"name setter", [&plain](const std::string& name) { plain()->SetExternalName(name, 0); }, true,
         false},
        {"new name setter", [&plain](const std::string& name) { plain()->SetExternalNameNew(name, 0); },
         false, true},
        {"all names at once",
         [this, &plain](const std::string& name)
         { plain()->SetExternalNames(name, folder.Path(), "plain.prt", folder.Path()); },
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.way);
        Main().Clear();
        ClearLog();
        SetOption("RoxLumenRenameMethod", "Smart");
        c.give(umlaut);
        Main().CheckRenameMethod();
        std::vector<std::string> expected;
        // Source stands before target because the check logs them in that order and the two
        // vectors are compared element by element.
        for (const auto& [troubled, side] : {std::pair{c.source, "source"}, std::pair{c.target, "target"}})
            if (troubled)
                expected.push_back(std::string("Asm contains a file with character(s) in the ") + side +
                                   " name, which make trouble in UF_Clone() : >" + umlaut + "<");
        EXPECT_EQ(LogLines("WARNING : "), expected);
    }
}

TEST_F(RenamesTest, AnExplicitRenameMethodIsLeftAloneAndNothingIsChecked)
{
    // The same pair of names brings two warnings when the method starts as Smart, so the empty log
    // below comes from the method and not from harmless names.
    Doc<AsmLeafV5>("a\xE4.CATPart", "b\xFC.CATPart");
    SetOption("RoxLumenRenameMethod", "NXEdit");
    Main().CheckRenameMethod();
    EXPECT_EQ(ZynOptionList::Text("RoxLumenRenameMethod"), "NXEdit");
    EXPECT_TRUE(LogLines("WARNING : ").empty());
    EXPECT_TRUE(LogLines("INFO    : ").empty());
}

// Only a node that is really renamed onto the file another node reads is a conflict.
TEST_F(RenamesTest, RenameConflictsNeedARealRenameOntoAnotherNodesFile)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<std::string, 3>> nodes; // name, new name, sub-folder
        bool component;                                // the renamed node is a component
        std::string abort;                             // the abort text, "" for none
    };
    const std::string conflict =
        "src/tgt naming conflict: SaveAs[ b.CATPart => a.CATPart ] would overwrite the "
        "original >a.CATPart<";
    // The record of renamed names takes file names only: a merge of two names aborts there first.
    const std::string merge = "Ambiguous old->new filename mapping for NEW name >a.CATPart<";
    // In the third case b.CATPart would be written to the path that the first node reads, which is
    // the conflict. In the fourth the targets lie in x and y, so no file would be overwritten, yet
    // two old names share the new name a.CATPart and the run aborts with the other text.
    const Case cases[] = {
        {"one name, one folder, no rename",
         {{"a.CATPart", "a.CATPart", ""}, {"a.CATPart", "a.CATPart", ""}},
         false,
         ""},
        {"one name, two folders",
         {{"a.CATPart", "a.CATPart", "x"}, {"a.CATPart", "a.CATPart", "y"}},
         false,
         ""},
        {"renamed onto another file",
         {{"a.CATPart", "a.CATPart", ""}, {"b.CATPart", "a.CATPart", ""}},
         false,
         conflict},
        {"renamed onto a name in another folder",
         {{"a.CATPart", "a.CATPart", "x"}, {"b.CATPart", "a.CATPart", "y"}},
         false,
         merge},
    };
    for (const Case& test : cases)
    {
        Main().Clear();
        AsmNode* last = nullptr;
        // Nodes are added in the order of the case, so last ends as the second one, which is the
        // renamed node wherever a case has a rename.
        for (const auto& [name, newName, sub] : test.nodes)
            last = Doc<AsmLeafV5>(name, newName, nullptr, sub);
        last->SetIsComp(test.component ? 1 : 0);
        const std::string text = AbortText([] { Main().CheckForRenameConflicts(); });
        // This line decides the cases without an abort: there the search in the next check is for
        // an empty text, which is found at position 0 of whatever was logged.
        EXPECT_EQ(text.empty(), test.abort.empty()) << test.what << ": " << text;
        EXPECT_NE(text.find(test.abort), std::string::npos) << test.what << ": " << text;
        if (!test.abort.empty())
        {
            EXPECT_EQ(gRoxLumen.GetAbortCode(), 300) << test.what;
        }
        // The abort code of this case must not reach the next one. The working folder is given
        // again because the reset concerns the same run object that holds it.
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
    }
}

TEST_F(RenamesTest, SaveAsMovesModelsAndCgrsAndMarksOtherRenamedFilesForDeletion)
{
    SetOption("RoxLumenActivateSendTo", "Yes");
    AsmNode* model = Doc<AsmLeafV4>("a.model", "b.model", "model data");
    AsmNode* part = Doc<AsmLeafV5>("p.CATPart", "q.CATPart", "part data");
    // Its new name is the current one, so it must be neither moved nor listed; the delete
    // candidates are compared as a whole map and would show it.
    Doc<AsmLeafV5>("same.CATPart", "same.CATPart", "same");
    AsmNode* drawing = Doc<AsmNodeDrawV5>("d.CATDrawing", "e.CATDrawing", "drawing data");

    Main().PrepareForSaveAs();

    // A V4 model is moved at once: new file there, old file gone, and the node's current name
    // follows. The V5 part below keeps file and name, and only its old path is noted for a later
    // deletion.
    EXPECT_EQ(ReadWholeFile(folder.File("b.model")), "model data");
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("a.model")));
    EXPECT_EQ(model->GetExternalName(), "b.model");
    EXPECT_EQ(ReadWholeFile(folder.File("p.CATPart")), "part data") << "written by SaveAs later";
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates(),
              (std::map<std::string, std::string>{{folder.File("p.CATPart"), "DELETE_EVENTUALLY"}}));
    EXPECT_EQ(part->GetExternalName(), "p.CATPart");
    EXPECT_EQ(drawing->GetExternalName(), "d.CATDrawing");
    EXPECT_TRUE(ZynFileTools::Exists(folder.File("d.CATDrawing")));
    EXPECT_EQ(LogLines("WARNING : "),
              (std::vector<std::string>{
                  "Renaming a CATDrawing via SaveAs (when not using PX1 as per "
                  "-RoxLumenDisallowPX1=Yes) is not yet implemented",
                  "You may programmatically rename the drawing via "
                  "-RoxLumenGenericTestSwitch=EnforceDrawingRename , but the drawing links may "
                  "be broken"}));

    // With the switch the drawing file is renamed on disk; the node keeps its names.
    Main().Clear();
    // No content is given because d.CATDrawing still lies in the folder: the first call only
    // warned about it.
    drawing = Doc<AsmNodeDrawV5>("d.CATDrawing", "e.CATDrawing");
    SetTestSwitches("EnforceDrawingRename");
    Main().PrepareForSaveAs();
    EXPECT_EQ(ReadWholeFile(folder.File("e.CATDrawing")), "drawing data");
    EXPECT_EQ(drawing->GetExternalName(), "d.CATDrawing");
}

TEST_F(RenamesTest, SaveAsTouchesNoFileWhenItAbortsOrANameLeavesTheFolders)
{
    Doc<AsmLeafV4>("a.model", "b.model", "model a");
    // The target of c.model is the file that a.model still reads. All three file checks below hold
    // only if the abort comes before the first move; otherwise b.model would already exist.
    Doc<AsmLeafV4>("c.model", "a.model", "model c");
    EXPECT_FALSE(AbortText([] { Main().PrepareForSaveAs(); }).empty());
    EXPECT_EQ(ReadWholeFile(folder.File("a.model")), "model a");
    EXPECT_EQ(ReadWholeFile(folder.File("c.model")), "model c");
    EXPECT_FALSE(ZynFileTools::Exists(folder.File("b.model")));

    TempFolder outside;
    const std::string victim = outside.Write("victim.model", "not ours");
    // One name climbs out of the folder with "../" into the other temporary folder, which works as
    // both have the same parent; the other name is the full path of the victim.
    for (const std::string& bad :
         {std::string("../") + ZynFileTools::GetFileName(outside.Path()) + "/victim.model", victim})
    {
        Main().Clear();
        gRoxLumen.ResetForTests();
        gRoxLumen.SetWorkingDir(folder.Path());
        // This harmless rename is listed before the bad one. That g.model stays in place shows
        // that all targets are examined before the first file is moved.
        AsmNode* good = Doc<AsmLeafV4>("g.model", "h.model", "good");
        Doc<AsmLeafV4>("x.model", bad);
        AsmNode* renamed = Doc<AsmLeafV5>("p.CATPart", "q.CATPart", "part");
        // A target outside the folders does not abort the run, so the call needs no AbortText; it
        // leaves a severe warning and gives up the whole step, the marking of p.CATPart included.
        Main().PrepareForSaveAs();
        EXPECT_EQ(ReadWholeFile(victim), "not ours") << bad;
        EXPECT_EQ(ReadWholeFile(folder.File("g.model")), "good") << bad;
        EXPECT_EQ(good->GetExternalName(), "g.model");
        EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
        EXPECT_EQ(renamed->GetExternalName(), "p.CATPart");
        EXPECT_FALSE(gRoxLumen.GetSevereWarnings().empty());
    }
}

TEST_F(RenamesTest, SaveAsNeverMovesOntoAFileNoNodeOwns)
{
    // This file has no node, so a comparison among nodes cannot see it; the move has to look at
    // the disk. The refusal leaves both files and the node's name as they were and adds one severe
    // warning.
    folder.Write("b.model", "someone else's");
    AsmNode* model = Doc<AsmLeafV4>("a.model", "b.model", "model a");
    Main().PrepareForSaveAs();
    EXPECT_EQ(ReadWholeFile(folder.File("b.model")), "someone else's");
    EXPECT_EQ(ReadWholeFile(folder.File("a.model")), "model a");
    EXPECT_EQ(model->GetExternalName(), "a.model");
    EXPECT_EQ(gRoxLumen.GetSevereWarnings().size(), 1u);
}

TEST_F(RenamesTest, SendToMappingsFollowTheOptionsAndNoteRealRenames)
{
    Doc<AsmLeafV5>("old.CATPart", "new.CATPart", "part");
    SetOption("RoxLumenActivateSendTo", "Yes");
    // While SaveAs does the renaming no mapping is made, so the old name stays unknown and the
    // count of renamed files is 0. With "No" the same node gives one mapping and a count of 1.
    SetOption("RoxLumenRenameBySaveAs", "Yes");
    Main().CreateSendtoMappings();
    EXPECT_EQ(AsmStructUtils::IsOldSendtoName("old.CATPart", 0), 0);
    EXPECT_EQ(gRoxLumen.GetFilesRenamed(), 0);

    SetOption("RoxLumenRenameBySaveAs", "No");
    Main().CreateSendtoMappings();
    EXPECT_EQ(AsmStructUtils::GetNewSendtoName("old.CATPart"), "new.CATPart");
    EXPECT_EQ(gRoxLumen.GetFilesRenamed(), 1);

    // Now old.CATPart and other.CATPart both lead to new.CATPart, so the new name no longer has
    // one old name and the call aborts.
    Doc<AsmLeafV5>("other.CATPart", "new.CATPart");
    EXPECT_NE(AbortText([] { Main().CreateSendtoMappings(); }).find("Ambiguous old->new filename mapping"),
              std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 300);
}
