/*
 * Checks how a slash-separated path is compared with a pattern element by element, and how it is
 * taken apart, shortened and measured against another path. Small literal paths go in, and the
 * result is checked as a return value, as text or as a line in the log.
 */
#include "ZynPath.h"
#include "FilesTestSupport.h"

using ZynPathTest = FilesTest;

TEST_F(ZynPathTest, MatchesElementByElement)
{
    ZynPath path("Ich/bin/ein/guter/Pfadfinder");
    // Mode 3 accepts a part of an element: "ute" lies inside "guter".
    EXPECT_TRUE(path.Matches(ZynPath("Ich/bin/ein/ute/Pfadfinder"), 3));
    EXPECT_TRUE(path.Matches(ZynPath("Ich/bin/ein/*/Pfadfinder"), 5));
    EXPECT_TRUE(path.Matches(ZynPath("Ich/bin/ein/*/Pfadfinder"), 5, false, 3, 4));
    // Mode 6 takes the star as mode 5 does but ignores case, so "pfadfinder" fits here and fails
    // in the next line.
    EXPECT_TRUE(path.Matches(ZynPath("Ich/bin/ein/*/pfadfinder"), 6));
    EXPECT_FALSE(path.Matches(ZynPath("Ich/bin/ein/*/pfadfinder"), 5));
    // The last two arguments are the first and last index compared, both inclusive and counted
    // from 0. Range 3 to 4 skips the differing "kein" at index 2; starting at 2 includes it.
    EXPECT_TRUE(path.Matches(ZynPath("Ich/bin/kein/guter/Pfadfinder"), 2, false, 3, 4));
    EXPECT_FALSE(path.Matches(ZynPath("Ich/bin/kein/guter/Pfadfinder"), 2, false, 2, 4));
    EXPECT_TRUE(ZynPath("Ich/bin").Matches(ZynPath("Ich/bi"), 3, true));
    EXPECT_FALSE(ZynPath("Ich/bin").Matches(ZynPath("Ich/bin/x"), 1));
    EXPECT_FALSE(path.Matches(path, 1, false, 0, 5));
    EXPECT_TRUE(Logged("ZynPath::Matches - Bad indices [0|5][4]"));
}

TEST_F(ZynPathTest, ElementsAndEdits)
{
    std::vector<std::string> elements;
    EXPECT_EQ(ZynPath("/A/B/C").GetElements(elements, true), 0);
    EXPECT_EQ(elements, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(ZynPath("").GetElements(elements), 1);
    EXPECT_EQ(ZynPath("/A//B/").GetElementCount(), 2u);
    // Counted from the end, index 0 is B and index 1 is A.
    EXPECT_EQ(ZynPath("/A/B").GetElement(1, true), "A");
    EXPECT_EQ(ZynPath("/A/B").GetElement(2), "#NO_NAME#");
    EXPECT_TRUE(Logged("Found element in path >/A/B< without name. Rename the element to #NO_NAME#"));
    EXPECT_TRUE(ZynPath("/A/B").ContainsElement("A"));
    EXPECT_TRUE(ZynPath("/A/B").EndsWithElement("B"));
    EXPECT_FALSE(ZynPath("/").EndsWithElement(""));

    const std::pair<const char*, const char*> truncations[] = {
        {"/A/B", "/A"}, {"/A", ""}, {"A", ""}, {"/A/B/", "/A/B"}, {"/", "/"}};
    for (const auto& [before, after] : truncations)
    {
        ZynPath path(before);
        path.Truncate();
        EXPECT_EQ(path.GetText(), after) << before;
    }
    EXPECT_TRUE(Logged("Truncating empty ZynPath!"));

    std::string first, rest;
    ZynPath("/A/B/C").SplitFirst(first, rest);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(rest, "/B/C");
    ZynPath("/A").SplitFirst(first, rest);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(rest, "");
    ZynPath("A/B").SplitFirst(first, rest);
    EXPECT_EQ(first, "");
    EXPECT_TRUE(Logged("Path does not start with /.\nPath is: [A/B]"));

    ZynPath abc("/A/B/C");
    EXPECT_EQ(abc.GetLevelsBelow("/A/B"), 1);
    EXPECT_EQ(abc.GetLevelsBelow("/A"), 2);
    EXPECT_EQ(abc.GetLevelsBelow("/X"), -1);
    // Only /A is shared, and C lies two levels below it; with nothing shared the result is -1.
    EXPECT_EQ(abc.GetLevelsBelow("/A/X"), 2);
    EXPECT_EQ(ZynPath("/A").GetLevelsBelow("/A/B"), -1);
}
