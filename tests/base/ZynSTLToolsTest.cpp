/*
 * Pins down how the container helpers behave: log dumps, conversions, merges, differences, path
 * and name comparison, filtering, sorting and writing a map to a file. The fixture builds on the
 * log fixture of the string tools, so a dump is judged by the text it leaves: Log gives the full
 * text, Logged looks for a piece and CountInFile counts pieces. ClearLog stands between dumps,
 * because the text otherwise adds up. Helpers that return or change a container are compared with
 * a literal one.
 */
#include "ZynSTLTools.h"
#include "ZynStringToolsTest.h"
#include "ZynSystemTools.h"
#include <filesystem>

namespace fs = std::filesystem;
using STL = ZynSTLTools;
using StringList = std::list<std::string>;
using StringMap = std::map<std::string, std::string>;
using SetMap = std::map<std::string, int>;

namespace
{
class ContainerTools : public StringToolsLog
{
protected:
    void SetUp() override
    {
        StringToolsLog::SetUp();
        SetOption("RoxLumenVerbosity", "Info");
    }
    // A dump is framed by two such lines of 52 dashes. The message prefix is not part of it; the
    // tests put it in front themselves.
    static std::string Ruler(const std::string& lead = "") { return lead + std::string(52, '-'); }
};

// Keys ordered by a hash, as nodes and kinematics sets are.
struct HashKey
{
    unsigned hash;
    // True when this key has the larger hash, so 9 goes before 5 and the order is descending.
    // Equal hashes answer false both ways, which leaves the tie to the caller.
    bool CompareByHash(HashKey* other) { return other->hash < hash; }
};

// Keys ordered by an ordinal number whose operator< answers whether the argument comes first.
struct OrdinalKey
{
    unsigned ordinal;
    // Turned round against the usual meaning: a key of 9 is "less" than a key of 5. A plain
    // std::sort would give 9, 7, 5, while SortMap is expected to give 5, 7, 9.
    bool operator<(const OrdinalKey& other) const { return other.ordinal < ordinal; }
};
} // namespace

TEST_F(ContainerTools, DumpListNumbersItemsToTheWidthOfTheCount)
{
    STL::DumpList(StringList{"a", "b"}, "[MULTIPLE DIRECTORIES]");
    const std::string lead = "@@ INFO    : [MULTIPLE DIRECTORIES] ";
    // The full log is compared, so a missing ruler, an extra line or a ruler without the title
    // would show.
    EXPECT_EQ(Log(), lead + Ruler() + "\n" + lead + "[1|2] a\n" + lead + "[2|2] b\n" + lead + Ruler() + "\n");

    ClearLog();
    StringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("x" + std::to_string(i));
    STL::DumpList(twelve, "");
    // The index is padded to the digits of the count: 12 has two, so item 1 appears as " 1".
    EXPECT_TRUE(Logged("@@ INFO    : [ 1|12] x1\n"));
    EXPECT_TRUE(Logged("@@ INFO    : [12|12] x12\n"));

    ClearLog();
    STL::DumpList(StringList{}, "");
    EXPECT_EQ(Log(),
              "@@ INFO    : " + Ruler() + "\n@@ INFO    : <empty list>\n@@ INFO    : " + Ruler() + "\n");
}

TEST_F(ContainerTools, DumpMessageTypeHoldsForOneDump)
{
    // The type is shared state that the next dump uses up. The map dump further down makes no call
    // to reset it and is back at INFO.
    STL::SetDumpMessageType(2);
    STL::DumpList(StringList{"a"}, "P");
    // Three lines: the ruler, the one item and the ruler again. An empty map gives three as well,
    // with its placeholder between the rulers.
    EXPECT_EQ(CountInFile("@@ WARNING : P "), 3);
    EXPECT_FALSE(Logged("INFO"));
    ClearLog();
    STL::DumpMap(StringMap{}, "P", 0, "");
    EXPECT_EQ(CountInFile("@@ INFO    : P "), 3);
    // The null-array lines carry the type and do not set it back.
    ClearLog();
    STL::SetDumpMessageType(2);
    // The cast picks the array form of DumpList, which a bare nullptr would not do clearly.
    STL::DumpList(static_cast<const char* const*>(nullptr), "P");
    STL::DumpList(StringList{}, "P");
    EXPECT_EQ(Log(), "@@ WARNING : P ppLeft = NULL\n@@ WARNING : P " + Ruler() +
                         "\n@@ WARNING : P <empty list>\n" + "@@ WARNING : P " + Ruler() + "\n");
}

TEST_F(ContainerTools, DumpMapPadsKeysAndShowsValuesOnRequest)
{
    // Keys are padded to 50 characters and not cut: "key" gets 47 blanks, while the key of 55
    // characters stays whole and pushes its value to the right.
    const StringMap map = {{"key", "value"}, {std::string(55, 'k'), "v2"}};
    STL::DumpMap(map, "", 0, "");
    EXPECT_TRUE(Logged("@@ INFO    : [1|2] key" + std::string(47, ' ') + "\n"));
    EXPECT_TRUE(Logged("@@ INFO    : [2|2] " + std::string(55, 'k') + "\n"));
    ClearLog();
    STL::DumpMap(map, "[M]", 1, "");
    EXPECT_TRUE(Logged("@@ INFO    : [M] [1|2] key" + std::string(47, ' ') + " | value\n"));
    EXPECT_TRUE(Logged("@@ INFO    : [M] [2|2] " + std::string(55, 'k') + " | v2\n"));
    ClearLog();
    // The last argument names text to be taken out of keys and values alike before they are shown,
    // so "a/b/c" becomes "abc" and is padded from its new length.
    STL::DumpMap(StringMap{{"a/b/c", "x/y"}}, "", 1, "/");
    EXPECT_TRUE(Logged("[1|1] abc" + std::string(47, ' ') + " | xy\n"));
    ClearLog();
    STL::DumpMap(StringMap{}, "", 1, "");
    EXPECT_TRUE(Logged("@@ INFO    : <empty map>\n"));
}

TEST_F(ContainerTools, DumpArrayForms)
{
    // The arrays run in parallel up to the null entry. Key "b" stands at positions 0 and 2, so it
    // ends with "3", and the count drops to 2. The value "4" has no key and does not appear.
    const char* keys[] = {"b", "a", "b", nullptr};
    const char* values[] = {"1", "2", "3", "4", nullptr};
    STL::DumpMap(keys, values, "", 1);
    EXPECT_TRUE(Logged("[1|2] a" + std::string(49, ' ') + " | 2\n"));
    EXPECT_TRUE(Logged("[2|2] b" + std::string(49, ' ') + " | 3\n")); // the later value wins
    ClearLog();
    STL::DumpMap(nullptr, values, "K", 1);
    STL::DumpMap(keys, nullptr, "V", 1);
    // A null array gives a single line naming the side, without rulers.
    EXPECT_EQ(Log(), "@@ INFO    : K ppLeft = NULL\n@@ INFO    : V ppRight = NULL\n");
    ClearLog();
    const char* items[] = {"one", nullptr};
    STL::DumpList(items, "");
    EXPECT_TRUE(Logged("[1|1] one\n"));
}

TEST_F(ContainerTools, ConversionsAndMerges)
{
    const StringList list = {"b", "a", "b"};
    EXPECT_EQ(STL::ListToSet(list), (SetMap{{"a", 1}, {"b", 1}}));
    EXPECT_EQ(STL::ListToMap(list), (StringMap{{"a", "1"}, {"b", "1"}}));
    // Only the keys go into the list, in map order; the values "x" and "y" are lost.
    EXPECT_EQ(STL::MapToList(StringMap{{"b", "x"}, {"a", "y"}}), (StringList{"a", "b"}));
    StringList destination = {"x"};
    STL::AppendList(destination, list);
    EXPECT_EQ(destination, (StringList{"x", "b", "a", "b"}));
    EXPECT_EQ(STL::ListToString(list), "[b][a][b]");
    EXPECT_EQ(STL::ListToString({}), "");
    EXPECT_EQ(STL::MapToString(StringMap{{"k", "v"}, {"l", ""}}), "[k|v][l|]");

    StringMap target = {{"a", "1"}, {"b", "2"}};
    STL::MergeMap(target, StringMap{{"b", "3"}, {"c", "4"}});
    // On a shared key the source wins: "b" changes from "2" to "3".
    EXPECT_EQ(target, (StringMap{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
    HashKey k1{1}, k2{2};
    // Pointer keys are matched by address here, so &k1 is overwritten and &k2 is added.
    std::map<HashKey*, int> sets = {{&k1, 1}};
    STL::MergeMap(sets, std::map<HashKey*, int>{{&k1, 5}, {&k2, 6}});
    EXPECT_EQ(sets.at(&k1), 5);
    EXPECT_EQ(sets.at(&k2), 6);
}

TEST_F(ContainerTools, DifferencesAndSubtraction)
{
    // The value tells the side: 1 for items found only in the first list, 2 for those only in the
    // second. "b" is in both and drops out, however often it is repeated.
    EXPECT_EQ(STL::Diff(StringList{"a", "b", "b"}, StringList{"b", "c"}), (SetMap{{"a", 1}, {"c", 2}}));
    // Only keys count, so 7 against 9 is no difference.
    EXPECT_EQ(STL::Diff(SetMap{{"a", 7}}, SetMap{{"a", 9}}), SetMap{});
    EXPECT_FALSE(STL::Differ(StringList{"a", "a"}, StringList{"a"}));
    EXPECT_TRUE(STL::Differ(SetMap{{"a", 1}}, SetMap{}));
    // Even with nothing to subtract, the result is sorted and free of repeats, so it is not a copy
    // of the input.
    EXPECT_EQ(STL::Subtract(StringList{"b", "a", "b"}, StringList{}), (StringList{"a", "b"}));
    EXPECT_EQ(STL::Subtract(StringList{"c", "a", "b"}, StringList{"b"}), (StringList{"a", "c"}));
    // Keys decide what is removed, and the remaining entry carries "1" instead of its old value
    // "x".
    EXPECT_EQ(STL::Subtract(StringMap{{"a", "x"}, {"b", "y"}}, StringMap{{"b", "z"}}),
              (StringMap{{"a", "1"}}));
}

TEST_F(ContainerTools, PathListIsSubsetComparesNormalisedPaths)
{
    const std::string d = ZynSystemTools::PathDelimStr();
    const StringList second = {"/w/a/x.prt", "/w/b/y.prt"};
    EXPECT_TRUE(STL::PathListIsSubset("", StringList{"/w/a/./x.prt", "/w/b//y.prt"}, second));
    EXPECT_FALSE(STL::PathListIsSubset("", StringList{"/w/a/x.prt", "/w/c/z.prt"}, second));
    // The given path is skipped, also in another spelling.
    EXPECT_TRUE(STL::PathListIsSubset("/w/c/../c/z.prt", StringList{"/w/a/x.prt", "/w/c/z.prt"}, second));
    EXPECT_TRUE(STL::PathListIsSubset("/w/a/x.prt", StringList{}, StringList{}));
}

TEST_F(ContainerTools, FilterListKeepsItemsMatchingAllConditions)
{
    ZynMatchCondition prt;
    prt.pattern = ".prt";
    prt.matchType = PARTIAL_MATCH;
    ZynMatchCondition notTmp;
    notTmp.pattern = "tmp";
    notTmp.matchType = PARTIAL_MATCH;
    notTmp.negate = 1;
    const StringList items = {"a.prt", "tmp.prt", "b.jt", "c.prt"};
    // "b.jt" fails the first condition and "tmp.prt" the negated second one; the survivors keep
    // their order. With no conditions nothing is dropped.
    EXPECT_EQ(STL::FilterList(items, {prt, notTmp}), (StringList{"a.prt", "c.prt"}));
    EXPECT_EQ(STL::FilterList(items, {}), items);
}

TEST_F(ContainerTools, FileNameSets)
{
    const std::string d = ZynSystemTools::PathDelimStr();
    EXPECT_EQ(STL::FileNameSet(StringList{"/a/x.prt", "/b/x.prt", "y.prt"}),
              (SetMap{{"x.prt", 1}, {"y.prt", 1}}));
    // Folders and repeats do not matter: both sides come down to the one name "x.prt".
    EXPECT_TRUE(STL::SameFileNames(StringList{"/a/x.prt"}, StringList{"/b/x.prt", "/c/x.prt"}));
    EXPECT_FALSE(STL::SameFileNames(SetMap{{"/a/x.prt", 1}}, SetMap{{"/a/y.prt", 1}}));
}

TEST_F(ContainerTools, SortMapByHashDescendingAndByOrdinalAscending)
{
    EXPECT_TRUE(STL::SortMap(std::map<HashKey*, int>{}).empty());

    // The largest unsigned value guards against a signed comparison, which would read it as -1 and
    // put it last.
    HashKey keys[4] = {{5}, {9}, {5}, {0xFFFFFFFFu}};
    // Elements of an array have rising addresses, so keys[0] is the lower of the two keys with
    // hash 5 and the order of the tie can be foretold.
    std::map<HashKey*, int> byHash;
    for (HashKey& key : keys)
        byHash[&key] = 1;
    const std::vector<HashKey*> sorted = STL::SortMap(byHash);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], &keys[3]);
    EXPECT_EQ(sorted[1], &keys[1]);
    EXPECT_EQ(sorted[2], &keys[0]); // equal hashes: the lower key first
    EXPECT_EQ(sorted[3], &keys[2]);

    OrdinalKey data[3] = {{9}, {5}, {7}};
    std::map<OrdinalKey*, int> byOrdinal = {{&data[0], 1}, {&data[1], 1}, {&data[2], 1}};
    const std::vector<OrdinalKey*> ordered = STL::SortMap(byOrdinal);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0]->ordinal, 5u);
    EXPECT_EQ(ordered[1]->ordinal, 7u);
    EXPECT_EQ(ordered[2]->ordinal, 9u);
}

TEST_F(ContainerTools, SortListByAscendingHash)
{
    EXPECT_EQ(STL::SortList(StringList{"b", "a"}), (StringList{"a", "b"}));
    EXPECT_EQ(STL::SortList(StringList{}), StringList{});
    // The empty text and a lone NUL share the hash 0 and keep their order.
    const std::string nul(1, '\0');
    EXPECT_EQ(STL::SortList(StringList{nul, "", "a"}), (StringList{nul, "", "a"}));
    EXPECT_EQ(STL::SortList(StringList{"", nul}), (StringList{"", nul}));
    // Repeats are listed once.
    EXPECT_EQ(STL::SortList(StringList{"b", "a", "b"}), (StringList{"a", "b"}));
}

TEST_F(ContainerTools, WriteMapToFileReplacesAnExistingFile)
{
    const TempFolder dir("zstl-");
    const std::string path = dir.Write("map.txt", "old line\n");
    // Mode 0 writes the keys alone, so the separator does not show. The key ZYN_NULL_LINE leaves
    // no line in the file.
    STL::WriteMapToFile(StringMap{{"b", "2"}, {"a", "1"}, {"ZYN_NULL_LINE", ""}}, path, 0, ";");
    EXPECT_TRUE(Logged("@@ WARNING : " + path + " already exists, deleting\n"));
    EXPECT_EQ(ReadWholeFile(path), "a\nb\n");
    STL::WriteMapToFile(StringMap{{"b", "2"}, {"a", "1"}}, path, 1, " = ");
    EXPECT_EQ(ReadWholeFile(path), "a = 1\nb = 2\n");
    // An empty map still removes the old file but creates no new one.
    STL::WriteMapToFile(StringMap{}, path, 1, ";");
    EXPECT_FALSE(fs::exists(path));
    const std::string fresh = dir.File("none.txt");
    STL::WriteMapToFile(StringMap{}, fresh, 1, ";");
    EXPECT_FALSE(fs::exists(fresh));
}
