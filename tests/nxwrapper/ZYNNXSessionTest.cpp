/*
 * Writes small part files to disk, opens them through ZYNNXPart::Open and checks what the session
 * then holds: object lists and tags, closing and saving, and where component references are
 * resolved from. Most tests meet in the one ZYNNXObjectManager and the static ZYNNXLoadOptions, so
 * settings and loaded parts outlast the call that made them. A test that loads the same assembly
 * again therefore calls Cleanup first, then sets the options, then loads. Lists handed out by Get
 * and GetReferencingComponents are deleted by the caller, the parts in them are not. Two tests at
 * plain TEST level check number-to-text conversions and need no files.
 */
#include "ZYNNXSession.h"
#include "NXWrapperTestSupport.h"
#include "ZYNNXComponent.h"
#include "ZYNNXDrawing.h"
#include "ZYNNXObjectList.h"
#include "ZYNNXPart.h"
#include "ZYNNXPartClassificator.h"
#include "ZYNNXPartDependencies.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXLoadOptions.h"
#include <cstdlib>
#include <vector>
#include <filesystem>

class ZYNNXSessionTest : public NXWrapperTest
{
protected:
    // Opens a part with the arguments most tests share, the last one being 0. Tests that need
    // another last argument, 8 for a .jt file or 32 for a .sim file, call Open themselves. The
    // result is a raw pointer that no test deletes.
    ZYNNXPart* Load(const std::string& path)
    {
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, "", 0);
    }
};

// The part whose name sorts last is loaded first, so load order (b, a) and sorted order (a, b)
// differ and the test can tell them apart. Only a gets marker 10, which splits the two parts for
// the filter checks.
TEST_F(ZYNNXSessionTest, ObjectManagerListsPartsInLoadOrderWithMarkerFilters)
{
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    ZYNNXPart* b = Load(Write("b.prt", PartText("part")));
    ZYNNXPart* a = Load(Write("a.prt", PartText("product")));
    ASSERT_TRUE(a && b);
    a->SetMarker(10);

    // Marker 0 means no filtering: both parts come back although neither carries such a marker.
    ZYNNXObjectList* all = manager.Get(2, 0, 1);
    ASSERT_EQ(all->Size(), 2);
    EXPECT_EQ(all->Get(0), b);
    EXPECT_EQ(all->Get(1), a);
    all->Sort();
    EXPECT_EQ(all->Get(0), a);
    // An index past the end yields null, so a caller may probe without checking Size first.
    EXPECT_EQ(all->Get(5), nullptr);
    delete all;

    // With marker 10, the last argument picks the side: 1 returns the parts that have the marker
    // (a), 2 those that lack it (b). Together they cover both parts, so merging gives 1 + 1 = 2
    // entries.
    ZYNNXObjectList* roots = manager.Get(2, 10, 1);
    ASSERT_EQ(roots->Size(), 1);
    EXPECT_EQ(roots->Get(0), a);
    ZYNNXObjectList* others = manager.Get(2, 10, 2);
    roots->Merge(others);
    EXPECT_EQ(roots->Size(), 2);
    // Merge leaves the source list with its owner, so both lists are deleted here.
    delete others;
    delete roots;
    EXPECT_EQ(manager.GetNumberOfObjects(2, 0, 1), 2);
    EXPECT_EQ(ZYNNXPart::GetRootPart(), a);

    ZYNNXObjectList* assemblies = manager.Get(4, 0, 1);
    EXPECT_EQ(assemblies->Size(), 2);
    delete assemblies;
    // The class number takes part in the lookup: the tag of a is found under class 1 but gives
    // null under class 3. A negative tag and one far above those in use give null as well, even
    // when any class is accepted.
    EXPECT_EQ(manager.GetObjectByTag(a->GetTag(), 1, 0), a);
    EXPECT_EQ(manager.GetObjectByTag(a->GetTag(), 3, 0), nullptr);
    EXPECT_EQ(manager.GetObjectByTag(-1, 1, 0), nullptr);
    EXPECT_EQ(manager.GetObjectByTag(a->GetTag() + 100000, ZYN_NXOBJECT_CLASSID_ANY, 0), nullptr);
    EXPECT_NE(manager.GetSession(), nullptr);
}

// Tags are never handed out twice: after a clean-up an old tag finds nothing, and the objects made later
// are found and listed as before.
TEST_F(ZYNNXSessionTest, ObjectsByTagAfterACleanUp)
{
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    ZYNNXPart* before = Load(Write("a.prt", PartText("part")));
    ASSERT_NE(before, nullptr);
    // Copied out before the clean-up, because the part object itself is not touched afterwards.
    const int oldTag = before->GetTag();
    manager.Cleanup();
    EXPECT_EQ(manager.GetObjectByTag(oldTag, ZYN_NXOBJECT_CLASSID_ANY, 0), nullptr);
    EXPECT_EQ(manager.GetNumberOfObjects(ZYN_NXOBJECT_CLASSID_ANY, 0, 1), 0);

    ZYNNXPart* after =
        Load(Write("b.prt", PartText("product", "<Component id=\"1\" name=\"A\" file=\"a.prt\"/>\n")));
    ASSERT_NE(after, nullptr);
    EXPECT_GT(after->GetTag(), oldTag);
    EXPECT_EQ(manager.GetObjectByTag(after->GetTag(), ZYN_NXOBJECT_CLASSID_ANY, 0), after);
    // Only b.prt was opened by hand; a.prt came in again as the file of its component, which makes
    // two parts.
    EXPECT_EQ(manager.GetNumberOfObjects(2, 0, 1), 2);
    ZYNNXObjectList* all = manager.Get(ZYN_NXOBJECT_CLASSID_ANY, 0, 1);
    ASSERT_NE(all, nullptr);
    EXPECT_GE(all->Size(), 3); // both parts and the component, in tag order
    for (int i = 1; i < all->Size(); ++i)
        EXPECT_LT(all->Get(i - 1)->GetTag(), all->Get(i)->GetTag());
    delete all;
}

// CloseAll takes parts out of the session but leaves their objects readable, so code still holding
// a pointer can ask WasRemoved. A closed part has type 0 and no path, and it is no longer counted
// or found by name. Opening the same file again makes a second object instead of reviving the
// first.
TEST_F(ZYNNXSessionTest, ClosedPartsStayValidAndOpeningAgainGivesANewObject)
{
    const std::string path = Write("p.prt", PartText("part"));
    ZYNNXPart* first = Load(path);
    ASSERT_NE(first, nullptr);
    ZYNNXSession::CloseAll();
    EXPECT_NE(first->WasRemoved(), 0);
    EXPECT_EQ(first->GetBestType(), 0);
    // Filled beforehand so that the check below proves the call empties the buffer as well as
    // returning 0.
    char name[512] = "x";
    EXPECT_EQ(first->GetFullPathC(name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetNumberOfObjects(2, 0, 1), 0);
    EXPECT_EQ(ZYNNXSession::IsLoadedPart("p.prt"), 0);
    ZYNNXPart* second = Load(path);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(ZYNNXSession::IsLoadedPart("p.prt"), 0);
}

// Opening a JT file in the default mode gives a part object that stands for a file with another
// name: engine.jt becomes engine_jt.prt. It starts with marker 20, the one a product gets when it
// is saved as transient, and nothing is on disk until that is switched off.
TEST_F(ZYNNXSessionTest, JtFileAsWrapperPart)
{
    const std::string jt = Write("engine.jt", "ZYNJT 1\nkind assembly\n");
    ZYNNXPart* wrapper = ZYNNXPart::Open(jt.c_str(), nullptr, 0, 0, 1, "", 8);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->IsJTWrapper(), 1);
    // The type comes from the content, not from the 8 passed to Open: the line "kind assembly"
    // makes it 16.
    EXPECT_EQ(wrapper->GetBestType(), 16);
    EXPECT_NE(wrapper->IsPart(), 0);
    EXPECT_NE(wrapper->HasMarker(20, 1), 0);
    char name[512] = "";
    wrapper->GetFileNameC(name);
    EXPECT_STREQ(name, "engine_jt.prt");
    // The same object answers to both paths, the JT file it was opened from and the part file it
    // would be written to.
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetC(jt.c_str(), 2), wrapper);
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetC(Path("engine_jt.prt").c_str(), 2), wrapper);
    // Saving a transient wrapper reports success (0) yet writes no file, so a return of 0 alone
    // does not prove that a file exists.
    EXPECT_EQ(wrapper->Save(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("engine_jt.prt")));

    // Made persistent, it is written as "<base>_jt.prt" and loads back as a wrapper part.
    wrapper->SetTargetTransience(0);
    ASSERT_EQ(wrapper->Save(), 0);
    ASSERT_TRUE(std::filesystem::exists(Path("engine_jt.prt")));
    // Empties the session so that the next load has to read the written file instead of meeting
    // the wrapper already in memory.
    ZYNNXObjectManager::GetInstance().Cleanup();
    ZYNNXPart* loaded = Load(Path("engine_jt.prt"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->IsJTWrapper(), 1);
    EXPECT_EQ(loaded->GetBestType(), 16);
    // Read back from its own file, the part is still a wrapper but no longer carries marker 20.
    EXPECT_EQ(loaded->HasMarker(20, 1), 0);
}

// The users of a wrapper part that was not written keep naming the JT file: saved, they stay as they were.
TEST_F(ZYNNXSessionTest, JtFileWithSaveFailureLeavesNoWrapperPart)
{
    // The line "fixture saveFailure" makes the later Save return an error. Two lines end in CR LF
    // and still take effect, so the reader accepts both kinds of line end.
    const std::string jt = Write("broken.jt", "ZYNJT 1\nkind part\r\nfixture saveFailure\r\n");
    // Spelled out in full because the last check compares the saved file with this text character
    // by character.
    const std::string product = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<ZynNXPart format=\"1\" kind=\"product\">\n"
                                "  <Component id=\"1\" name=\"B\" file=\"broken.jt\"/>\n</ZynNXPart>\n";
    const std::string user = Write("car.prt", product);
    // The user is loaded before the JT file is opened by hand, so its reference exists while the
    // wrapper's save fails. A change to that reference would show in the text car.prt is saved
    // with.
    ZYNNXPart* car = Load(user);
    ASSERT_NE(car, nullptr);
    ZYNNXPart* wrapper = ZYNNXPart::Open(jt.c_str(), nullptr, 0, 0, 1, "", 8);
    ASSERT_NE(wrapper, nullptr);
    wrapper->SetTargetTransience(0);
    EXPECT_NE(wrapper->Save(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("broken_jt.prt")));
    EXPECT_EQ(car->Save(), 0);
    EXPECT_EQ(Read(user), product);
}

// In mode 3 a JT file is taken as it is: the content "opaque" has no readable header and the part
// still opens, with type 8 and no component assembly. The second half checks that a refused switch
// to transient leaves a warning and nothing else.
TEST_F(ZYNNXSessionTest, JtFileAsJtAndRefusedTransienceSwitch)
{
    ZYNNXObjectManager& manager = ZYNNXObjectManager::GetInstance();
    manager.SetJtInstantiation(3);
    const std::string jt = Write("bolt.jt", "opaque");
    ZYNNXPart* part = ZYNNXPart::Open(jt.c_str(), nullptr, 0, 0, 1, "", 8);
    // Set back before the assertion, because a failed ASSERT leaves the test at once and would
    // keep mode 3 in the shared manager.
    manager.SetJtInstantiation(1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->IsJTWrapper(), 3);
    EXPECT_EQ(part->GetBestType(), 8);
    EXPECT_EQ(part->GetComponentAssembly(), nullptr);

    // Permission 2 for this part type makes the request below fail. Save then still returns 0,
    // marker 20 stays unset and the JT file keeps its content.
    manager.SetTransienceSwitchPermission(ZYNNXPartClassificator::GetPartTypeFromString("JT-PRT"), 2);
    part->SetTargetTransience(1);
    EXPECT_NE(ZYNNXSysUtils_WarningOccurred(), 0);
    EXPECT_EQ(part->Save(), 0);
    EXPECT_EQ(part->HasMarker(20, 1), 0);
    EXPECT_EQ(Read(jt), "opaque");
}

// The switch to transient happens in two steps. SetTargetTransience only notes the wish as marker
// 19; Save turns it into marker 20 and clears 19.
TEST_F(ZYNNXSessionTest, ProductTurnsTransientAtSave)
{
    ZYNNXPart* p = Load(Write("p.prt", PartText("product")));
    ASSERT_NE(p, nullptr);
    p->SetTargetTransience(1);
    EXPECT_NE(p->HasMarker(19, 1), 0);
    // Gives Save a real change to write, so the unchanged file at the end shows that a part
    // turning transient is not written at all.
    p->SetAttributeC("X", "1");
    EXPECT_EQ(p->Save(), 0);
    EXPECT_NE(p->HasMarker(20, 1), 0);
    EXPECT_EQ(p->HasMarker(19, 1), 0);
    EXPECT_EQ(Read(Path("p.prt")), PartText("product"));
}

TEST_F(ZYNNXSessionTest, LoadOptionsDecideWhatComponentsLoad)
{
    Write("child.prt", PartText("part"));
    const std::string body = "<Component id=\"1\" name=\"C\" file=\"child.prt\" savedDir=\"/nowhere\"/>\n";
    // With component loading off, the component exists but has no prototype, and IsBroken(1)
    // reports 2, although child.prt lies right beside its owner.
    ZYNNXLoadOptions::SetComponentLoad(0);
    ZYNNXPart* top = Load(Write("top.prt", PartText("product", body)));
    auto* c = static_cast<ZYNNXComponent*>(top->GetChild(2, 0));
    EXPECT_EQ(c->GetPrototype(), nullptr);
    EXPECT_EQ(c->IsBroken(1), 2);

    // Standard options kept: later option calls change nothing.
    ZYNNXObjectManager::GetInstance().Cleanup();
    // The order matters: the reset drops the earlier SetComponentLoad(0), then Deactivate makes
    // further option calls ineffective. The SetComponentLoad(0) after it is ignored, so this time
    // the prototype loads.
    ZYNNXLoadOptions::ResetForTests();
    ZYNNXLoadOptions::Deactivate();
    ZYNNXLoadOptions::SetComponentLoad(0);
    top = Load(Path("top.prt"));
    EXPECT_NE(static_cast<ZYNNXComponent*>(top->GetChild(2, 0))->GetPrototype(), nullptr);
}

// The child lies neither beside its owner nor in a saved folder, so only the options can lead to
// it. Load-from mode 1 searches the given directories and loads it. With mode 0 and the same
// folder as working base directory, the file is seen but not loaded, which gives cause 4 instead
// of a missing file.
TEST_F(ZYNNXSessionTest, SearchDirectoriesAndTheFoundButNotLoadedCause)
{
    Write("lib/child.prt", PartText("part"));
    const std::string body = "<Component id=\"1\" name=\"C\" file=\"child.prt\"/>\n";
    const std::string top = Write("asm/top.prt", PartText("product", body));
    const std::string libDir = Path("lib");
    // The list has no count and ends with a null pointer. The string behind each entry is a named
    // variable, so its characters stay valid during the call.
    const char* dirs[] = {libDir.c_str(), nullptr};
    ZYNNXLoadOptions::SetLoadFrom(1);
    ZYNNXLoadOptions::SetLoadFromDirs(dirs);
    ZYNNXPart* part = Load(top);
    ASSERT_NE(static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->GetPrototype(), nullptr);

    ZYNNXObjectManager::GetInstance().Cleanup();
    ZYNNXLoadOptions::SetLoadFrom(0);
    ZYNNXSysUtils_SetWorkingBaseDir(libDir.c_str());
    part = Load(top);
    EXPECT_EQ(static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->IsBroken(0), 4);
}

// Handing over the directories to load from does not choose them: until the load-from option says so, a
// component saved in a folder outside those directories still loads from where it was saved.
TEST_F(ZYNNXSessionTest, LoadFromDirectoriesAreSearchedOnlyWhenChosen)
{
    Write("other/child.prt", PartText("part"));
    const std::string other = Path("other");
    const std::string top = Write("asm/top.prt", PartText("product", "<Component id=\"1\" name=\"C\" "
                                                                      "file=\"child.prt\" savedDir=\"" +
                                                                          other + "\"/>\n"));
    const std::string asmDir = Path("asm");
    const char* dirs[] = {asmDir.c_str(), nullptr};
    ZYNNXLoadOptions::SetLoadFromDirs(dirs);
    ZYNNXPart* part = Load(top);
    ZYNNXPart* child = static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->GetPrototype();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FullPath(), Path("other/child.prt"));

    ZYNNXObjectManager::GetInstance().Cleanup();
    // Now only asm is searched. The child is not there, and its saved folder, which worked a
    // moment ago, is no longer consulted.
    ZYNNXLoadOptions::SetLoadFrom(1);
    part = Load(top);
    EXPECT_EQ(static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->IsBroken(0),
              ZYN_NXPART_LOAD_FAILURE_FILE_NOT_FOUND);
}

// As saved, a component whose file lies beside its owner loads from there: an assembly copied to another
// folder loads its own components, not those of the folder it was copied from. Only a file that is not
// beside the owner is taken from where it was saved.
TEST_F(ZYNNXSessionTest, AsSavedAComponentBesideItsOwnerLoadsFromTheOwnersFolder)
{
    Write("old/child.prt", PartText("part"));
    Write("old/other.prt", PartText("part"));
    Write("new/child.prt", PartText("part"));
    const std::string old = Path("old");
    const std::string body = "<Component id=\"1\" name=\"C\" file=\"child.prt\" savedDir=\"" + old +
                             "\"/>\n" + "<Component id=\"2\" name=\"O\" file=\"other.prt\" savedDir=\"" +
                             old + "\"/>\n";
    const std::string top = Write("new/top.prt", PartText("product", body));
    // child.prt exists in both folders and must come from new in either mode. other.prt exists
    // only in old: mode 2 falls back to the saved folder and finds it, mode 0 does not and leaves
    // the component without a prototype.
    const struct
    {
        int loadFrom;
        const char* child;
        const char* other; // empty: broken
    } cases[] = {{2, "new/child.prt", "old/other.prt"}, {0, "new/child.prt", ""}};
    for (const auto& c : cases)
    {
        // Each case starts from an empty session; otherwise parts loaded by the previous case
        // could satisfy the references.
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXLoadOptions::SetLoadFrom(c.loadFrom);
        ZYNNXPart* part = Load(top);
        ASSERT_NE(part, nullptr);
        ZYNNXPart* child = static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->GetPrototype();
        ZYNNXPart* other = static_cast<ZYNNXComponent*>(part->GetChild(2, 1))->GetPrototype();
        // A missing prototype is compared as an empty string, so a wrong result prints the mode
        // and the path instead of dereferencing null.
        EXPECT_EQ(child ? child->FullPath() : "", Path(c.child)) << c.loadFrom;
        EXPECT_EQ(other ? other->FullPath() : "", *c.other ? Path(c.other) : "") << c.loadFrom;
    }
}

// A reference is taken from the first place that holds its file, read from there; a place whose entry of
// that name is not a part file ends the search with an unloadable reference, and no place at all with a
// missing file.
TEST_F(ZYNNXSessionTest, AReferenceLoadsFromTheFirstPlaceThatHoldsItsFile)
{
    Write("lib/child.prt", PartText("part"));
    Write("asm/child.prt", PartText("part"));
    // A directory named child.prt gives a place that has an entry of the right name which cannot
    // be read as a part.
    std::filesystem::create_directories(Path("odd/child.prt"));
    std::filesystem::create_directories(Path("none"));
    const std::string top = Write("asm/top.prt", PartText("product", "<Component id=\"1\" name=\"C\" "
                                                                      "file=\"child.prt\"/>\n"));
    struct Case
    {
        std::vector<std::string> dirs;
        std::string loadedFrom; // empty: not loaded
        int broken;
    };
    // The first case skips none, which has no such entry, and takes lib before the owner's folder
    // asm. The second finds nothing in none and falls back to asm. The third stops at the
    // directory in odd, although lib, next in the list, holds a loadable file.
    const Case cases[] = {
        {{"none", "lib"}, "lib/child.prt", 0},
        {{"none"}, "asm/child.prt", 0},
        {{"odd", "lib"}, "", ZYN_NXPART_LOAD_FAILURE_UNLOADABLE_FILE},
    };
    for (const Case& c : cases)
    {
        ZYNNXObjectManager::GetInstance().Cleanup();
        std::vector<std::string> dirs;
        // Holds pointers into the strings of dirs, so it is filled in a second loop once dirs is
        // complete. Taken while dirs was still growing, they could dangle after a reallocation.
        std::vector<const char*> names;
        for (const std::string& dir : c.dirs)
            dirs.push_back(Path(dir));
        for (const std::string& dir : dirs)
            names.push_back(dir.c_str());
        names.push_back(nullptr);
        ZYNNXLoadOptions::SetLoadFrom(1);
        ZYNNXLoadOptions::SetLoadFromDirs(names.data());
        ZYNNXPart* part = Load(top);
        ASSERT_NE(part, nullptr);
        auto* component = static_cast<ZYNNXComponent*>(part->GetChild(2, 0));
        ZYNNXPart* child = component->GetPrototype();
        EXPECT_EQ(child ? child->FullPath() : "", c.loadedFrom.empty() ? "" : Path(c.loadedFrom)) << c.dirs[0];
        EXPECT_EQ(component->IsBroken(0), c.broken) << c.dirs[0];
    }
    ZYNNXLoadOptions::SetLoadFrom(0);

    ZYNNXObjectManager::GetInstance().Cleanup();
    // With the copy beside the owner gone and the directory list switched off, no searched place
    // is left. The file in lib still exists but is not looked at, so the cause is a missing file.
    std::filesystem::remove(Path("asm/child.prt"));
    ZYNNXPart* part = Load(top);
    EXPECT_EQ(static_cast<ZYNNXComponent*>(part->GetChild(2, 0))->IsBroken(0),
              ZYN_NXPART_LOAD_FAILURE_FILE_NOT_FOUND);
}

TEST_F(ZYNNXSessionTest, SessionAndDrawingDumpsNameTheParts)
{
    Write("model.prt", PartText("part"));
    const std::string body = "<Sheet name=\"SHT1\"><View name=\"TOP\" file=\"model.prt\"/>"
                             "<View name=\"ISO\" file=\"model.prt\" outOfDate=\"1\"/></Sheet>\n";
    ZYNNXPart* drawing = Load(Write("drawing.prt", PartText("drawing", body)));
    ASSERT_NE(drawing, nullptr);
    ZYNNXSession::Dump(0, 0, 0);
    ZYNNXSession::DumpLoadedParts(0);
    EXPECT_NE(Log().find("NX session:"), std::string::npos);
    EXPECT_NE(Log().find("DRAWING >" + Path("drawing.prt") + "<"), std::string::npos);

    // Drops the session dump, so the text found below can only come from the drawing's own dump.
    mLog.str("");
    {
        ZYNNXDrawing view(drawing);
        view.Dump(0);
        // A view that is out of date does not lower the validity: it stays 1 as long as the model
        // is there. The second drawing names a file that does not exist and gets 2.
        EXPECT_EQ(view.GetValidity(), 1);
    }
    EXPECT_NE(Log().find("SHT1/ISO -> model.prt (out of date)"), std::string::npos);
    ZYNNXPart* missing = Load(Write(
        "d2.prt", PartText("drawing", "<Sheet name=\"S\"><View name=\"V\" file=\"gone.prt\"/></Sheet>\n")));
    EXPECT_EQ(ZYNNXDrawing(missing).GetValidity(), 2);
}

// The controls are taken from the environment when Reload runs, so each setenv or unsetenv needs a
// Reload to count. The same session object then gives a null handle, so it does not keep the one
// it returned earlier. The checks are EXPECTs, which lets the restoring lines run even after a
// failure.
TEST_F(ZYNNXSessionTest, SessionHandleAndMultiCadFollowTheControls)
{
    ZYNNXSession session;
    EXPECT_NE(session.GetSession(), nullptr);
    EXPECT_EQ(ZYNNXSession::MultiCADIsEnabled(), 0);
    setenv("ZYNNX_STANDIN_NO_SESSION", "1", 1);
    setenv("ZYNNX_STANDIN_MULTICAD", "1", 1);
    ZYNNXControls::Reload();
    EXPECT_EQ(session.GetSession(), nullptr);
    EXPECT_NE(ZYNNXSession::MultiCADIsEnabled(), 0);
    unsetenv("ZYNNX_STANDIN_NO_SESSION");
    unsetenv("ZYNNX_STANDIN_MULTICAD");
    ZYNNXControls::Reload();
}

TEST(ZYNNXTextsTest, PartTypeNamesAndTheirInverse)
{
    struct Case
    {
        int type;
        const char* name;
    };
    const Case cases[] = {{0, "[UNDEFINED PARTTYPE]"},
                          {1, "PART"},
                          {2, "PRODUCT"},
                          {4, "DRAWING"},
                          {8, "JT-PRT"},
                          {16, "JT-ASM"},
                          {32, "SIMULATION"},
                          {127, "ALL"}};
    // Each number is turned into text by both calls and back again, so the two directions cannot
    // drift apart.
    for (const Case& c : cases)
    {
        char buf[64] = "";
        EXPECT_EQ(ZYNNXPartClassificator::GetPartTypeAsStringC(c.type, buf), 1);
        EXPECT_STREQ(buf, c.name);
        EXPECT_EQ(ZYNNXPartClassificator::GetPartTypeAsString(c.type), c.name);
        EXPECT_EQ(ZYNNXPartClassificator::GetPartTypeFromString(c.name), c.type);
    }
    // An unknown name gives 0, the same number as the undefined type, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(ZYNNXPartClassificator::GetPartTypeFromString("NO-SUCH"), 0);
    char buf[64] = "";
    // 3 is not read as PART plus PRODUCT. The call returns 0 for failure but still fills the
    // buffer with a printable text.
    EXPECT_EQ(ZYNNXPartClassificator::GetPartTypeAsStringC(3, buf), 0);
    EXPECT_STREQ(buf, "UNKNOWN(3)");
}

TEST(ZYNNXTextsTest, ReferenceTypeAndModeTexts)
{
    struct Case
    {
        int type;
        const char* text;
    };
    for (const Case& c :
         {Case{2, "ASSEMBLY"}, Case{4, "REF-TO-REF-EXPR"}, Case{8, "IN-CONTEXT"},
          Case{32, "REF-TO-REF-OTHER"}, Case{100, "WAVE"}, Case{255, "ALL"}, Case{7, "UNKNOWN(7)"}})
    {
        char buf[64] = "";
        ZYNNXPartDependencies::RefTypeToStringC(c.type, buf);
        EXPECT_STREQ(buf, c.text);
    }
    for (const Case& c : {Case{0, "UNDEFINED"}, Case{1, "NEVER"}, Case{2, "SMART_REPAIR"}, Case{4, "ALWAYS"},
                          Case{6, "SMART_IMPORT"}})
    {
        char buf[128] = "";
        ZYNNXPartClassificator::GetClassifyValidateModeAsStringC(c.type, buf);
        EXPECT_STREQ(buf, c.text);
    }
    // The same 4 that IsBroken(0) returns for a part seen in the working base directory but not
    // loaded.
    EXPECT_EQ(ZYNNXPart::GetLoadFailureCauseAsString(4), "FOUND_BUT_NOT_LOADED");
}

TEST_F(ZYNNXSessionTest, SimulationFileLoadsThePartsItSimulates)
{
    Write("robot.prt", PartText("product"));
    const std::string sim =
        Write("robot.sim", PartText("simulation", "<Reference type=\"8\" file=\"robot.prt\"/>\n"));
    ZYNNXPart* part = ZYNNXPart::Open(sim.c_str(), nullptr, 0, 0, 1, "", 32);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetBestType(), 32);
    // Nobody opened robot.prt directly; it is in the session only because the simulation file
    // refers to it.
    EXPECT_NE(ZYNNXObjectManager::GetInstance().GetC(Path("robot.prt").c_str(), 2), nullptr);
}

TEST_F(ZYNNXSessionTest, OperationsOnTrackedObjectsAreLogged)
{
    ZYNNXPart* tracked = Load(Write("t.prt", PartText("part")));
    ZYNNXPart* other = Load(Write("o.prt", PartText("part")));
    ASSERT_TRUE(tracked && other);
    ZYNNXObjectManager::GetInstance().AddTrackedTag(tracked->GetTag());
    // Loading may already have logged both paths. Without clearing, the last check, that o.prt
    // does not appear, could fail for a reason unrelated to tracking.
    mLog.str("");
    tracked->SetMarker(10);
    tracked->SetAttributeC("A", "1");
    other->SetMarker(10);
    EXPECT_NE(Log().find("Tracked object " + std::to_string(tracked->GetTag()) + " >" + Path("t.prt") +
                         "<: marker 10 set"),
              std::string::npos);
    EXPECT_NE(Log().find("attribute >A< set"), std::string::npos);
    EXPECT_EQ(Log().find(Path("o.prt")), std::string::npos);
}

// Users are listed by the load order of their owners, then by their place in the owner, whatever order
// they came to point at the part in; components that point elsewhere now and closed owners are left out.
TEST_F(ZYNNXSessionTest, ReferencingComponentsFollowLoadOrderAfterReplacements)
{
    ZYNNXPart* child = Load(Write("c.prt", PartText("part")));
    Write("d.prt", PartText("part"));
    ZYNNXPart* a =
        Load(Write("a.prt", PartText("product", "<Component id=\"1\" name=\"A1\" file=\"d.prt\"/>\n"
                                                "<Component id=\"2\" name=\"A2\" file=\"c.prt\"/>\n")));
    ZYNNXPart* b =
        Load(Write("b.prt", PartText("product", "<Component id=\"3\" name=\"B1\" file=\"c.prt\"/>\n"
                                                "<Component id=\"4\" name=\"B2\" file=\"c.prt\"/>\n")));
    ASSERT_TRUE(a && b);
    // Asks anew on every call and frees the list after copying the names, so each check sees the
    // references as they are at that moment.
    auto names = [child]
    {
        std::vector<std::string> found;
        ZYNNXObjectList* users = child->GetReferencingComponents();
        for (int i = 0; i < users->Size(); ++i)
            found.push_back(static_cast<ZYNNXComponent*>(users->Get(i))->Data().name);
        delete users;
        return found;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A2", "B1", "B2"}));
    // Swaps the targets of the first components: A1 goes from d.prt to c.prt, B1 from c.prt to
    // d.prt. A1 is the latest to point at c.prt but is listed first, since its owner was loaded
    // first and it precedes A2 there.
    ASSERT_EQ(ZYNNXComponent::ReplaceComponentCPP(a->Instances()[0], Path("c.prt").c_str(), 0), 0);
    ASSERT_EQ(ZYNNXComponent::ReplaceComponentCPP(b->Instances()[0], Path("d.prt").c_str(), 0), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"A1", "A2", "B2"}));
    ZYNNXObjectManager::GetInstance().CloseAllParts();
    // The child is closed too, yet it can still be asked and answers with an empty list, not null.
    EXPECT_TRUE(names().empty());
}

TEST_F(ZYNNXSessionTest, ReferencingComponentsOfAPart)
{
    ZYNNXPart* child = Load(Write("c.prt", PartText("part")));
    Load(Write("a.prt", PartText("product", "<Component id=\"1\" name=\"X\" file=\"c.prt\"/>\n")));
    Load(Write("b.prt", PartText("product", "<Component id=\"4\" name=\"Y\" file=\"c.prt\"/>\n")));
    ZYNNXObjectList* users = child->GetReferencingComponents();
    ASSERT_EQ(users->Size(), 2);
    // b.prt was loaded second, so its component Y is the second user.
    EXPECT_EQ(static_cast<ZYNNXComponent*>(users->Get(1))->Data().name, "Y");
    delete users;
    EXPECT_EQ(ZYNNXObjectManager::GetInstance().GetC(Path("a.prt").c_str(), 2)->HasDirectChildOfType(1), 1);
}
