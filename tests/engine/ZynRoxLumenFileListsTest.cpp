/*
 * Checks the lists of files that a run may remove and the step that removes them.
 * AddDeleteCandidate and AddNewlyCreatedFile fill the lists with normalised full paths, and
 * DeleteOldFiles works through the candidates unless a switch or mode keeps everything. The
 * artificial root part is treated apart by DeleteArtificialRoot. The tests compare the files left
 * on disk and the INFO lines on the console.
 */
#include "EngineTestSupport.h"

namespace
{
class FileLists : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetOption("RoxLumenVerbosity", "Info");
    }
    TempFolder dir{"morlex_engine_"};
};
} // namespace

TEST_F(FileLists, CandidatesNeedFullPaths)
{
    gRoxLumen.AddDeleteCandidate("a.prt", "DELETE_EVENTUALLY");
    // A path that ends in a slash names no file and is refused like the bare name before it.
    gRoxLumen.AddDeleteCandidate(dir.Path() + "/", "DELETE_EVENTUALLY");
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
    EXPECT_TRUE(
        Contains(console.str(), "ZynRoxLumen::AddDeleteCandidate expects full paths, input = >a.prt<"));
}

TEST_F(FileLists, CandidatesAreKeptInNormalFormWithTheLastMode)
{
    // Both spellings come down to /w/a.prt, so the second call replaces the mode of the first and
    // adds no entry.
    gRoxLumen.AddDeleteCandidate("/w/./x/../a.prt", "DELETE_EVENTUALLY");
    gRoxLumen.AddDeleteCandidate("/w/a.prt", "DELETE_DEFINTIVELY");
    ASSERT_EQ(gRoxLumen.GetDeleteCandidates().size(), 1u);
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().begin()->first, "/w/a.prt");
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().begin()->second, "DELETE_DEFINTIVELY");
    // Only the file name counts here, so the same name in another folder is a hit.
    EXPECT_EQ(gRoxLumen.IsDeleteCandidateByName("/other/a.prt"), 1);
    EXPECT_EQ(gRoxLumen.IsDeleteCandidateByName("/w/b.prt"), 0);
}

TEST_F(FileLists, ArtificialRootIsLeftToItsOwnStepInCustomerModeOne)
{
    gRoxLumen.SetCustMode(1);
    gRoxLumen.AddDeleteCandidate("/w/ARR00000000.prt", "DELETE_EVENTUALLY");
    EXPECT_TRUE(gRoxLumen.GetDeleteCandidates().empty());
    gRoxLumen.SetCustMode(2);
    // The same call is accepted in mode 2, so the refusal depends on the mode and not on the name
    // alone.
    gRoxLumen.AddDeleteCandidate("/w/ARR00000000.prt", "DELETE_EVENTUALLY");
    EXPECT_EQ(gRoxLumen.GetDeleteCandidates().size(), 1u);
}

TEST_F(FileLists, DeletesFilesThenDirectoriesAndCounts)
{
    const std::string part = dir.Write("a.prt", "x");
    const std::string log = dir.Write("child.log", "x");
    std::filesystem::create_directories(dir.File("d1/inner"));
    dir.Write("d1/inner/f.txt", "x");
    std::filesystem::create_directories(dir.File("d2"));
    for (const std::string& path : {part, log, dir.File("d1"), dir.File("d2"), dir.File("missing.prt")})
        gRoxLumen.AddDeleteCandidate(path, "DELETE_EVENTUALLY");
    // Folders go with their content, as d1/inner/f.txt shows. The two files counted are a.prt and
    // child.log, although the log gets no line of its own at this level, and missing.prt is not
    // counted.
    gRoxLumen.DeleteOldFiles();
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(dir.File("d1")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("d2")));
    EXPECT_TRUE(Contains(console.str(), "@@ INFO    : Start    to delete obsolete files\n"
                                        "@@ INFO    : Deleting obsolete file >a.prt<\n"
                                        "@@ INFO    : Finished to delete (2) obsolete files\n"));
    EXPECT_TRUE(Contains(console.str(), "Deleting obsolete directory >d1<\n"));
    EXPECT_TRUE(Contains(console.str(), "Finished to delete (2) obsolete dirs\n"));
    // The candidates stay; a second run finds nothing left.
    console.str("");
    // The paths are still listed but no longer exist, so the count is "(no)" and the lines about
    // folders are left out.
    gRoxLumen.DeleteOldFiles();
    EXPECT_EQ(console.str(), "@@ INFO    : Start    to delete obsolete files\n"
                             "@@ INFO    : Finished to delete (no) obsolete files\n");
}

TEST_F(FileLists, SwitchesAndModesThatKeepEverything)
{
    const std::string part = dir.Write("a.prt", "x");
    gRoxLumen.AddDeleteCandidate(part, "DELETE_EVENTUALLY");
    const std::pair<const char*, const char*> cases[] = {
        {"RoxLumenGenericTestSwitch", "KeepEverything"},
        {"RoxLumenGenericTestSwitch", "OmitDeleteObsoleteFiles"},
        {"RoxLumenSubProcMode", "9"},
        {"RoxLumenActivateMetaDataOnly", "Yes"},
    };
    for (const auto& [option, value] : cases)
    {
        // Clears the options but not the candidates, so each row tests one setting against the
        // same waiting file.
        ResetAllOptions();
        SetOption(option, value);
        gRoxLumen.DeleteOldFiles();
        EXPECT_TRUE(std::filesystem::exists(part)) << option << "=" << value;
    }
}

TEST_F(FileLists, NewlyCreatedFilesBecomeCandidatesWithFinalDeletion)
{
    const std::string created = dir.Write("new.prt", "x");
    gRoxLumen.AddNewlyCreatedFile(dir.Path() + "/./new.prt");
    EXPECT_EQ(gRoxLumen.IsNewlyCreatedFile(created), 1);
    // The created file was never passed to AddDeleteCandidate; after this call DeleteOldFiles
    // removes it all the same.
    gRoxLumen.SetCPDeletion();
    gRoxLumen.DeleteOldFiles();
    EXPECT_FALSE(std::filesystem::exists(created));
    gRoxLumen.RemoveNewlyCreatedFile(created);
    EXPECT_EQ(gRoxLumen.IsNewlyCreatedFile(created), 0);
}

TEST_F(FileLists, ArtificialRoot)
{
    gRoxLumen.SetWorkingDir(dir.Path());
    const std::string root = dir.Write("ARR00000000.prt", "x");
    gRoxLumen.SetCustMode(1);
    gRoxLumen.DeleteArtificialRoot();
    EXPECT_TRUE(std::filesystem::exists(root)); // kept for the import
    // In customer mode 1 the root goes only once the TSL export is on.
    SetOption("RoxLumenTslExport", "Yes");
    gRoxLumen.DeleteArtificialRoot();
    EXPECT_FALSE(std::filesystem::exists(root));
}
