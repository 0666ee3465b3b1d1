/*
 * Pins how paths are split, renamed, compared and joined. A table of sample paths goes through the
 * splitting functions one row at a time, which shows how their results for the same input differ
 * at the edges: no directory, a trailing delimiter, a leading dot. The tests after it cover suffix
 * edits, letter case, joining a name onto a folder and the check for plain names. The last test
 * needs the FilesTest fixture, because the names it expects depend on the options OutFile,
 * OutFormat and AsmMap, which it changes step by step.
 */
#include "FilesTestSupport.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"

namespace
{
// Rows fill this struct by position and the fields share one type, so reordering the fields
// without the rows would still compile and compare the wrong columns.
struct PathParts
{
    // tail, fileName and filePart agree for an ordinary path and part at the edges. For
    // "D:/work/asm/" they are "", the whole input and ""; for "bracket.prt", which has no
    // directory, filePart alone is empty. A delimiter in first place does not count as a directory
    // for fileName, so "/bracket.prt" stays whole.
    std::string input, suffix, removed, tail, fileName, filePart, directory, lastElement;
};

// Made-up paths, none of them an existing directory; '/' is the platform delimiter, '\' the foreign one.
const PathParts kPathParts[] = {
    {"D:/work/asm/bracket.prt", "prt", "D:/work/asm/bracket", "bracket.prt", "bracket.prt", "bracket.prt",
     "D:/work/asm/", "bracket.prt"},
    {"D:\\work\\asm\\bracket.prt", "prt", "D:\\work\\asm\\bracket", "bracket.prt", "bracket.prt",
     "bracket.prt", "D:\\work\\asm\\", "bracket.prt"},
    // A '.' in a directory name is no suffix separator.
    {"D:/work/asm.old/bracket", "", "D:/work/asm.old/bracket", "bracket", "bracket", "bracket",
     "D:/work/asm.old/", "bracket"},
    {"D:/work/asm/bracket.x.prt", "prt", "D:/work/asm/bracket.x", "bracket.x.prt", "bracket.x.prt",
     "bracket.x.prt", "D:/work/asm/", "bracket.x.prt"},
    {"bracket.prt", "prt", "bracket", "bracket.prt", "bracket.prt", "", "", "bracket.prt"},
    {".hidden", "hidden", ".hidden", ".hidden", ".hidden", "", "", ".hidden"},
    {"D:/work/asm/", "", "D:/work/asm/", "", "D:/work/asm/", "", "D:/work/asm/", "asm"},
    {"D:/work//bracket.prt", "prt", "D:/work//bracket", "bracket.prt", "bracket.prt", "bracket.prt",
     "D:/work/", "bracket.prt"},
    {"/bracket.prt", "prt", "/bracket", "bracket.prt", "/bracket.prt", "", "", "/bracket.prt"},
    // Both separators count: the later one splits.
    {"D:/work\\asm\\bracket.prt", "prt", "D:/work\\asm\\bracket", "bracket.prt", "bracket.prt", "bracket.prt",
     "D:/work\\asm\\", "bracket.prt"},
    {"a.b\\c", "", "a.b\\c", "c", "c", "c", "a.b\\", "c"},
    {"", "", "", "", "", "", "", ""},
};
} // namespace

TEST(ZynFileToolsPathParts, WorkedExamples)
{
    for (const auto& row : kPathParts)
    {
        SCOPED_TRACE(row.input);
        // RemoveSuffix changes its argument as well as returning the result, so it works on a copy
        // and both outcomes are checked.
        std::string removed = row.input;
        EXPECT_EQ(ZynFileTools::GetSuffix(row.input), row.suffix);
        EXPECT_EQ(ZynFileTools::RemoveSuffix(removed), row.removed);
        EXPECT_EQ(removed, row.removed);
        EXPECT_EQ(ZynFileTools::GetPathTail(row.input), row.tail);
        EXPECT_EQ(ZynFileTools::GetFileName(row.input), row.fileName);
        EXPECT_EQ(ZynFileTools::GetFileNamePart(row.input), row.filePart);
        EXPECT_EQ(ZynFileTools::GetDirectoryPath(row.input), row.directory);
        EXPECT_EQ(ZynFileTools::GetPath(row.input), row.directory);
        EXPECT_EQ(ZynFileTools::GetLastPathElement(row.input), row.lastElement);
    }
}

TEST(ZynFileToolsPathParts, SuffixEdits)
{
    EXPECT_EQ(ZynFileTools::AppendToBaseName("D:/work/asm/bracket.prt", "_old"),
              "D:/work/asm/bracket_old.prt");
    // Follows from the table: the suffix of ".hidden" is "hidden", but removing it leaves the name
    // whole, so the result is ".hidden" + "_old" + ".hidden".
    EXPECT_EQ(ZynFileTools::AppendToBaseName(".hidden", "_old"), ".hidden_old.hidden");
    EXPECT_EQ(ZynFileTools::AppendToBaseName("D:/work/asm.old/bracket", "_old"),
              "D:/work/asm.old/bracket_old");
    EXPECT_EQ(ZynFileTools::ReplaceSuffix("D:/work/asm/bracket.prt", "stp"), "D:/work/asm/bracket.stp");
    EXPECT_EQ(ZynFileTools::ReplaceSuffix("D:/work/asm/bracket.prt", ".stp"), "D:/work/asm/bracket.stp");
    // An empty suffix still leaves the separating dot behind.
    EXPECT_EQ(ZynFileTools::ReplaceSuffix("bracket.prt", ""), "bracket.");
    EXPECT_EQ(ZynFileTools::GetBaseName("D:/work/asm/bracket.x.prt"), "bracket.x");
    // One trailing delimiter is skipped, giving "asm" in the table; with two the path comes back
    // whole.
    EXPECT_EQ(ZynFileTools::GetLastPathElement("D:/work/asm//"), "D:/work/asm//");

    std::string dotted = "D:/work/asm/bracket.x.prt";
    ZynFileTools::ReplaceDotsInFileName(dotted);
    EXPECT_EQ(dotted, "D:/work/asm/bracket_x_prt");
    std::string bare = "bracket.x.prt";
    ZynFileTools::ReplaceDotsInFileName(bare);
    // Without a directory in front the dots stay.
    EXPECT_EQ(bare, "bracket.x.prt");
}

TEST(ZynFileToolsPathParts, ComparePathsCountsLetterCase)
{
    // The results add up: 1 for a different file name, 2 for a different directory. The last pair
    // differs in both by letter case alone, hence 3.
    EXPECT_EQ(ZynFileTools::ComparePaths("D:/a/x.prt", "D:/a/x.prt"), 0);
    EXPECT_EQ(ZynFileTools::ComparePaths("D:/a/x.prt", "D:/a/y.prt"), 1);
    EXPECT_EQ(ZynFileTools::ComparePaths("D:/a/x.prt", "D:/b/x.prt"), 2);
    EXPECT_EQ(ZynFileTools::ComparePaths("D:/a/x.prt", "d:/a/X.prt"), 3);
}

TEST(ZynFileToolsPathParts, SuffixTestsIgnoreLetterCase)
{
    EXPECT_EQ(ZynFileTools::HasSuffix("a/BRACKET.PRT", "prt"), 1);
    EXPECT_EQ(ZynFileTools::HasSuffix("a/bracket.prt.bak", "prt"), 0);
    for (const char* name : {"BOOK.XLSX", "a.xls", "b.csv", "c.Sol", "d.xlsm", "e.csvx"})
        EXPECT_EQ(ZynFileTools::IsXLSFile(name), 1) << name;
    // A dot is needed, yet the match is looser than a whole suffix, since "e.csvx" above passes.
    EXPECT_EQ(ZynFileTools::IsXLSFile("xls"), 0);
}

TEST(ZynFileToolsSafeJoin, RefusesAbsoluteAndClimbingNames)
{
    std::string joined;
    EXPECT_TRUE(ZynFileTools::SafeJoin("/t", "a/b.txt", joined));
    EXPECT_EQ(joined, "/t/a/b.txt");
    // Stepping up is allowed while it stays within the base: "a/../b" goes one level down and one
    // back. "a/../../x" below would end one level above the base and is refused.
    EXPECT_TRUE(ZynFileTools::SafeJoin("/t/", "a/../b", joined));
    EXPECT_EQ(joined, "/t/a/../b");
    for (const char* name : {"", "/abs", "\\abs", "../x", "a/../../x", "a\\..\\..\\x", "C:x", "..", "./../x"})
    {
        EXPECT_FALSE(ZynFileTools::SafeJoin("/t", name, joined)) << name;
        // A refusal also empties the output; before the first round it still held "/t/a/../b".
        EXPECT_EQ(joined, "");
    }
}

// A plain name taken from an input names a file right in the folder it is joined onto.
TEST(ZynFileToolsPlainFileName, NoDirectoryNoClimbingNoLineBreak)
{
    // The last row passes its length, because a string built from the bare literal would end at
    // the zero byte and be the plain name "a".
    const struct
    {
        std::string name;
        bool plain;
    } cases[] = {
        {"a.prt", true},     {"..a.prt", true},   {"a..prt", true},
        {"a b~1.prt", true}, {"", false},         {".", false},
        {"..", false},       {"a/b.prt", false},  {"a\\b.prt", false},
        {"/a.prt", false},   {"../a.prt", false}, {"a.prt/", false},
        {"a\nb.prt", false}, {"a.prt\r", false},  {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZynFileTools::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(ZynFileToolsPathParts, StepAndJtNames)
{
    EXPECT_EQ(ZynFileTools::GetStepFileName("door"), "door.stp");
    EXPECT_EQ(ZynFileTools::GetStepFileName("D:/a.b/c"), "D:/a.b/c.stp");
    // Here the old suffix is replaced, so "door.prt" does not become "door.prt.jt".
    EXPECT_EQ(ZynFileTools::GetJtFileName("D:/in/door.prt"), "D:/in/door.jt");
}

class ZynFileToolsOutFormat : public FilesTest
{
};

TEST_F(ZynFileToolsOutFormat, NamesFollowOutFileFormatAndMapping)
{
    SetOption("OutFile", "/out/car.stp");
    SetOption("OutFormat", "STEP-AP214");
    SetOption("AsmMap", "CC6");
    // The prefix is the base name of OutFile, "car", plus an underscore. "carpet" already begins
    // with "car" and is left alone, although no underscore follows.
    EXPECT_EQ(ZynFileTools::AddOutFilePrefix("door"), "car_door");
    EXPECT_EQ(ZynFileTools::AddOutFilePrefix("carpet"), "carpet");
    EXPECT_EQ(ZynFileTools::AddOutFilePrefix("car_door"), "car_door");
    EXPECT_EQ(ZynFileTools::GetModelOutFileName("car_door"), "/out/car_door.stp");
    EXPECT_EQ(ZynFileTools::GetFileNameForOutFormat("/in/door.prt"), "door.stp");

    SetOption("OutFormat", "CATIA");
    // The folder and suffix of the model name are dropped; the folder comes from OutFile.
    EXPECT_EQ(ZynFileTools::GetModelOutFileName("x/car_door.stp"), "/out/car_door.CATProduct");
    SetOption("OutFormat", "JT");
    EXPECT_EQ(ZynFileTools::GetFileNameForOutFormat("/in/door.prt"), "door.jt");

    SetOption("AsmMap", "CC1");
    // Under CC1 the result is OutFile itself, whatever the model name, and it keeps .stp although
    // OutFormat is still JT.
    EXPECT_EQ(ZynFileTools::GetModelOutFileName("car_door"), "/out/car.stp");
}
