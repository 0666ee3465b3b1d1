/*
 * Runs the static functions of ZynNXRenameTools on small XML part files in a working folder and
 * checks the files on disk, the log and the counters and delete candidates of gRoxLumen. The tests
 * go from the single clone and its result and log checks to the global clone, the case adjustment
 * and the design table copy. They share the fixture's top.prt and leaf.prt, its cloneDir, the
 * rename method option and the static maps mCloneSrcNames and mCloneTgtNames, which a clone fills
 * and FinalizeGlobalClone uses up. A test that needs another method sets the option again after
 * SetUp.
 */
#include "ZynNXRenameTools.h"
#include "../asmstruct/PrepTestSupport.h"
#include "ZynTmpDir.h"

#include <filesystem>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
namespace fs = std::filesystem;

// Builds a product with exactly one component. The child name goes into the file attribute
// unescaped, so it must hold no quote, ampersand or angle bracket.
std::string Product(const std::string& child)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"product\">\n"
           "  <Component id=\"1\" name=\"C\" file=\"" +
           child + "\"/>\n</ZynNXPart>\n";
}

// Has no Component element, so cloning it leaves no reference to follow.
const char* const kPart = "<?xml version=\"1.0\"?>\n<ZynNXPart format=\"1\" kind=\"part\">\n</ZynNXPart>\n";

// The working folder holds top.prt with its child leaf.prt; a clone directory waits beside them.
class RenameToolsTest : public preptest::PrepTest
{
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        folder.Write("top.prt", Product("leaf.prt"));
        folder.Write("leaf.prt", kPart);
        SetOption("RoxLumenRenameMethod", "UF_Clone");
        // The program as placed beside the reference-editor stand-in.
        const fs::path editor(NX_EDIT_REFERENCES_EXE);
        // Three parent_path calls strip the file name and two directories: /b/x/y/tool gives
        // /b/morlex. The path is only composed here, not checked for existence.
        gRoxLumen.SetExecutable((editor.parent_path().parent_path().parent_path() / "morlex").string());
        // Create returns 0 on success. A fatal failure inside SetUp makes gtest skip the test
        // body, so no test runs without its clone directory.
        ASSERT_EQ(cloneDir.Create(), 0);
    }

    // Lists bare names, subdirectories included, that start with the prefix; the empty default
    // matches all. A missing directory makes the iterator throw.
    std::vector<std::string> Entries(const std::string& dir, const std::string& prefix = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(prefix))
                names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, and the callers compare whole vectors.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Clone(const std::string& name) const { return cloneDir.GetPath() + "/" + name; }

    ZynTmpDir cloneDir{"clones", folder.Path(), 0};
};

TEST_F(RenameToolsTest, EmptyMapDoesNothing)
{
    ZynNXRenameTools::SingleClone(folder.File("top.prt"), {}, &cloneDir, nullptr, 1);
    EXPECT_TRUE(Logged("ZynNXRenameTools::SingleClone - Empty rename map, nothing to do"));
    // Temporary directories carry the prefix tmp_, so an empty list shows that none is left in the
    // working folder.
    EXPECT_EQ(Entries(folder.Path(), "tmp_"), std::vector<std::string>{});
    EXPECT_EQ(Entries(cloneDir.GetPath()), std::vector<std::string>{});
    EXPECT_EQ(gRoxLumen.GetFilesRenamed(), 0);
}

// The clone writes into a directory of its own, whose files (the clone log too) reach the clone directory.
TEST_F(RenameToolsTest, CloneThroughItsOwnDirectory)
{
    // The keys are full source paths, the values bare new names; the target directory comes from
    // cloneDir.
    const ZynNXRenameTools::RenameMap map{{folder.File("leaf.prt"), "leaf2.prt"},
                                          {folder.File("top.prt"), "top2.prt"}};
    ZynNXRenameTools::SingleClone(folder.File("top.prt"), map, &cloneDir, nullptr, 1);
    // Two parts and the clone log make the 3 files that the copy message below reports.
    EXPECT_EQ(Entries(cloneDir.GetPath()),
              (std::vector<std::string>{"leaf2.prt", "top2.prt", "zynnx_clone.log"}));
    // Copying alone is not enough: the product must point to the new name of its child, or the
    // cloned assembly would still load leaf.prt.
    EXPECT_THAT(ReadWholeFile(Clone("top2.prt")), HasSubstr("file=\"leaf2.prt\""));
    EXPECT_EQ(Entries(folder.Path(), "tmp_"), std::vector<std::string>{});
    EXPECT_TRUE(Logged("[CLONELOG]"));
    EXPECT_TRUE(Logged("Finished to copy 3 files"));
    // The counter stands at 1 for a map of two entries, so it is not a count of files.
    EXPECT_EQ(gRoxLumen.GetFilesRenamed(), 1);
    // The log is registered under its path in the working folder, not under the clone directory
    // where the copy was found above.
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().count(folder.File("zynnx_clone.log")), 1u);
    // The static maps are keyed by bare file name, without folder, and hold "1" as value.
    // FinalizeGlobalClone works on maps of this form.
    EXPECT_EQ(ZynNXRenameTools::mCloneSrcNames,
              (std::map<std::string, std::string>{{"leaf.prt", "1"}, {"top.prt", "1"}}));
    EXPECT_EQ(ZynNXRenameTools::mCloneTgtNames,
              (std::map<std::string, std::string>{{"leaf2.prt", "1"}, {"top2.prt", "1"}}));
}

TEST_F(RenameToolsTest, CloneStraightIntoTheCloneDirectoryByEitherMethod)
{
    for (const char* method : {"UF_Clone", "NXEdit"})
    {
        SCOPED_TRACE(method);
        SetOption("RoxLumenRenameMethod", method);
        // Drops the text of the previous round, so the check for the missing log message speaks
        // for this method alone.
        ClearLog();
        // The last argument 0 asks for writing straight into cloneDir; 1 asks for a directory in
        // between.
        ZynNXRenameTools::SingleClone(folder.File("top.prt"), {{folder.File("top.prt"), "top3.prt"}},
                                      &cloneDir, nullptr, 0);
        EXPECT_TRUE(fs::exists(Clone("top3.prt")));
        // Without a directory of its own no clone log is read or registered.
        EXPECT_FALSE(Logged("Contents of NX clone logfile"));
        EXPECT_EQ(gRoxLumen.GetDeleteCandidates().size(), 0u);
    }
}

TEST_F(RenameToolsTest, BadRootsMethodsAndNewNamesEndTheRun)
{
    struct Case
    {
        const char* method;
        std::string root;
        std::string newName;
        std::string text;
    };
    // Each case breaks one thing only: the method, the root file, or the new name, which may
    // neither climb out of the target directory nor name a subdirectory. The map always starts
    // from the existing top.prt, so in the second case just the root is missing.
    const Case cases[] = {
        {"Smart", "top.prt", "x.prt", "Path is NYI, RenameMethod=Smart"},
        {"UF_Clone", "none.prt", "x.prt",
         "Internal error (II) in ZynNXRenameTools::SingleClone, file does not exist"},
        {"UF_Clone", "top.prt", "../x.prt", "new file name >../x.prt< of >"},
        {"NXEdit", "top.prt", "sub/x.prt", "is not a plain file name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SetOption("RoxLumenRenameMethod", c.method);
        EXPECT_THAT(AbortText(
                        [&]
                        {
                            ZynNXRenameTools::SingleClone(folder.File(c.root),
                                                          {{folder.File("top.prt"), c.newName}}, &cloneDir,
                                                          nullptr, 1);
                        }),
                    HasSubstr(c.text));
        EXPECT_FALSE(fs::exists(folder.Path() + "/../x.prt"));
    }
}

// Only a missing result of an existing part, JT or simulation file is an error, whatever the letter case.
TEST_F(RenameToolsTest, ResultCheck)
{
    folder.Write("big.PRT", kPart);
    folder.Write("notes.txt", "notes");
    folder.Write("done.jt", "jt");
    cloneDir.Create();
    fs::copy_file(folder.File("done.jt"), Clone("done2.jt"));
    EXPECT_EQ(AbortText(
                  [&]
                  {
                      // Each entry passes for its own reason: a .txt file is not checked, gone.prt
                      // has no source, and done.jt has its result in the clone directory.
                      ZynNXRenameTools::CheckResultFiles({{folder.File("notes.txt"), "notes2.txt"},
                                                          {folder.File("gone.prt"), "gone2.prt"},
                                                          {folder.File("done.jt"), "done2.jt"}},
                                                         &cloneDir, nullptr);
                  }),
              "");
    EXPECT_THAT(AbortText(
                    [&] {
                        // The source exists and big2.PRT was never made. The upper-case extension
                        // must still count as a part file, otherwise this loss would go unnoticed.
                        ZynNXRenameTools::CheckResultFiles({{folder.File("big.PRT"), "big2.PRT"}}, &cloneDir,
                                                           nullptr);
                    }),
                HasSubstr("Severe error from UF_Clone()/nx_edit, source file >" + folder.File("big.PRT") +
                          "< does exist, but the target file >" + Clone("big2.PRT") + "< does NOT exist"));
}

TEST_F(RenameToolsTest, CloneLogMustBeUnique)
{
    ZynTmpDir single("single", folder.Path(), 0);
    ASSERT_EQ(single.Create(), 0);
    fs::copy_file(folder.File("leaf.prt"), single.GetPath() + "/a.prt");
    folder.Write("single/one.log", "first");
    // catalog.txt counts as a log next to one.log, while a.prt does not, hence numlog = 2. Without
    // a unique log the returned name is empty.
    folder.Write("single/catalog.txt", "second");
    EXPECT_EQ(ZynNXRenameTools::AppendCloneLog(&single), "");
    EXPECT_TRUE(Logged("Did not find a (unique) NX clone logfile, numlog = >2<"));

    SetOption("RoxLumenRenameMethod", "NXEdit");
    // The whole log is compared with an empty text below, so earlier messages must go first. With
    // NXEdit the absence of a unique log is not even reported.
    ClearLog();
    EXPECT_EQ(ZynNXRenameTools::AppendCloneLog(&single), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(RenameToolsTest, GlobalCloneNeedsExactlyOneRoot)
{
    // The two counts lie on either side of the one root allowed.
    for (int roots : {0, 2})
    {
        SCOPED_TRACE(roots);
        // Removes the roots of the previous round; the count would otherwise add up.
        Main().Clear();
        for (int i = 0; i < roots; ++i)
            File<AsmLeafNXPart>("root" + std::to_string(i) + ".prt", kPart);
        EXPECT_THAT(AbortText([] { ZynNXRenameTools::GlobalClone(Main()); }),
                    HasSubstr("ZynNXRenameTools::GlobalClone is NYI for multiple root nodes"));
        EXPECT_EQ(gRoxLumen.GetAbortCode(), 261);
        EXPECT_EQ(Entries(folder.Path(), "tmp_clone_dir_"), std::vector<std::string>{});
    }
}

TEST_F(RenameToolsTest, GlobalCloneWithoutRenamesIsUnemployed)
{
    // One root, so the root check passes, but no new name is set and no source and target pair
    // arises.
    File<AsmLeafNXPart>("top.prt");
    ZynNXRenameTools::GlobalClone(Main());
    EXPECT_TRUE(Logged("...is unemployed (empty src/tgt map)"));
    EXPECT_EQ(Entries(folder.Path(), "tmp_clone_dir_"), std::vector<std::string>{});
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().size(), 0u);
}

// An old name that some rename reuses holds a result now and is kept.
TEST_F(RenameToolsTest, GlobalFinalisationDeletesOnlyNamesNotReused)
{
    // Allocated with new because FinalizeGlobalClone takes the address of the pointer and sets it
    // to null; the test itself must not delete it.
    auto* results = new ZynTmpDir("results", folder.Path(), 0);
    ASSERT_EQ(ZynNXRenameTools::PrepareGlobalClone(results), 0);
    folder.Write("results/b.prt", "new b");
    folder.Write("results/c.prt", "new c");
    // Stands for the renames a to b and b to c. Only a.prt is a source and no target, so it alone
    // becomes a delete candidate; deleting b.prt would destroy the new result.
    ZynNXRenameTools::mCloneSrcNames = {{"a.prt", "1"}, {"b.prt", "1"}};
    ZynNXRenameTools::mCloneTgtNames = {{"b.prt", "1"}, {"c.prt", "1"}};
    EXPECT_EQ(ZynNXRenameTools::FinalizeGlobalClone(&results), 0);
    EXPECT_EQ(results, nullptr);
    EXPECT_FALSE(fs::exists(folder.File("results")));
    EXPECT_EQ(ReadWholeFile(folder.File("b.prt")), "new b");
    EXPECT_EQ(ReadWholeFile(folder.File("c.prt")), "new c");
    EXPECT_TRUE(Logged("Finished to copy 2 files"));
    std::vector<std::string> candidates;
    for (const auto& entry : gRoxLumen.GetDeleteCandidates())
        candidates.push_back(entry.first);
    EXPECT_EQ(candidates, std::vector<std::string>{folder.File("a.prt")});
    // Both maps must be empty afterwards, or names of this run would leak into the next global
    // clone.
    EXPECT_TRUE(ZynNXRenameTools::mCloneSrcNames.empty());
    EXPECT_TRUE(ZynNXRenameTools::mCloneTgtNames.empty());
}

TEST_F(RenameToolsTest, CaseAdjustmentOfFilesThatKeepTheirNames)
{
    folder.Write("kept.PRT", kPart);
    folder.Write("renamed.PRT", kPart);
    File<AsmLeafNXPart>("kept.prt");
    File<AsmLeafNXPart>("missing.prt");
    AsmLeafNXPart* renamed = File<AsmLeafNXPart>("renamed.prt");
    // A file with a new name is left out of the case adjustment, so renamed.PRT keeps its spelling
    // on disk.
    renamed->SetExternalNameNew("other.prt", 0);

    SetOption("RoxLumenGenericTestSwitch", "DontAdjustCasing");
    ZynNXRenameTools::AdjustCasing();
    EXPECT_TRUE(fs::exists(folder.File("kept.PRT")));

    SetOption("RoxLumenGenericTestSwitch", "");
    ZynNXRenameTools::AdjustCasing();
    // Compares the listed names because fs::exists would accept either spelling on a file system
    // that ignores case.
    EXPECT_EQ(Entries(folder.Path(), "kept"), std::vector<std::string>{"kept.prt"});
    EXPECT_EQ(Entries(folder.Path(), "renamed"), std::vector<std::string>{"renamed.PRT"});
    EXPECT_TRUE(Logged("'Case-renaming' the physical file >kept.PRT< to >kept.prt<"));
    EXPECT_TRUE(Logged(
        "Filename casing conflict: >kept.PRT< is present on the file system, but I expected >kept.prt<"));
    EXPECT_THAT(Log(), Not(HasSubstr("missing.prt")));
}
} // namespace

namespace
{
// Renamed design tables are copied under their new names; the old files stay for the deletion rule.
TEST_F(RenameToolsTest, DesignTablesAreCopiedToTheirNewNames)
{
    // Creates a file with the content "table", gives its node a new name and attaches an entity
    // whose class decides whether RenameDTs takes it.
    auto table = [&](const std::string& name, const std::string& newName, const char* entityClass)
    {
        AsmNode* node = File<AsmNodeNX>(name, "table");
        node->SetExternalNameNew(newName, 0);
        auto* entity = new ZynTSLEntity(entityClass, TSL_ENTITY_SOURCE_INTERNAL);
        entity->SetId(name, 0);
        node->SetTslFileEntity(entity, 0);
    };
    // Only the first table qualifies: the second keeps its name, and the third has a new name but
    // the class j0NXPrt.
    table("dt.xlsx", "dt2.xlsx", "j0NXDt");
    table("same.xlsx", "same.xlsx", "j0NXDt");
    table("other.xlsx", "other2.xlsx", "j0NXPrt");
    // The returned map leads from full old path to full new path, unlike the map given to
    // SingleClone, whose values are bare names.
    EXPECT_EQ(ZynNXRenameTools::RenameDTs(Main()),
              (std::map<std::string, std::string>{{folder.File("dt.xlsx"), folder.File("dt2.xlsx")}}));
    EXPECT_EQ(ReadWholeFile(folder.File("dt2.xlsx")), "table");
    EXPECT_TRUE(fs::exists(folder.File("dt.xlsx")));
    EXPECT_FALSE(fs::exists(folder.File("other2.xlsx")));

    Main().Clear();
    EXPECT_TRUE(ZynNXRenameTools::RenameDTs(Main()).empty());
    EXPECT_TRUE(Logged("...is unemployed (empty src/tgt map)"));
}
} // namespace
