/*
 * Exercises the process-wide statistics store gRoxLumenStats from the report of a value for a file
 * to the query that reads it back. Reports go in through the fixture's Add, the engine seam or the
 * wrapper library's callback. They come out as records, sorted key lists, detail texts, log lines
 * or the text of the error file. Because the store and the engine registration are global, a test
 * that needs an empty store midway resets it, and the tests that register something with the
 * engine reset that registration at their end.
 */
#include "StatsTestSupport.h"
#include "ZYNNXSysUtils.h"
#include "ZynEngineServices.h"
#include "ZynError.h"
#include "ZynRoxLumen.h"
#include <algorithm>
#include <gmock/gmock.h>
#include <iterator>
#include <random>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Keys = std::list<std::string>;

// The keys of the part files listed, in list order; each listed record is the one its key finds.
std::vector<std::string> ListedPartKeys(size_t& widest, size_t& count)
{
    // The predicate filters what is listed, while widest and count come back measured over all the
    // keys in the store. Callers therefore compare count with the number of stored keys and not
    // with the length of the returned list.
    const ZynRoxLumenStats::RecordList listed = gRoxLumenStats.GetRecordsWhere(
        [](const std::string& key) { return key.ends_with(".prt"); }, widest, count);
    // The keys are copied into strings of their own so that a caller can compare them with a plain
    // vector after the record list has gone.
    std::vector<std::string> listedKeys;
    for (const auto& [key, record] : listed)
    {
        listedKeys.emplace_back(key);
        // Compares pointers, not contents: the listing must hand out the very record that a lookup
        // by key finds. An equal copy would fail.
        EXPECT_EQ(record, gRoxLumenStats.GetFileStat(std::string(key)));
    }
    return listedKeys;
}

// The first report of a key decides its existence for good; change values list only existing files,
// the duplicate-file value lists them whatever their existence.
TEST_F(StatsTest, ExistenceIsDecidedByTheFirstReportOfAKey)
{
    // No existence is reported for these two, so the state of the disk at the first report
    // decides. The file of on_disk.prt is there and that of gone.prt is not, which is why the
    // change list below holds just the first of them.
    Add(Existing("on_disk.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Missing("gone.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Missing("gone.prt"), ROXL_STATS_IDENT_FILES);
    // The file is on disk, but the first report says it is missing, and that stands. The later
    // FILEEXISTS does not overturn it, so ATTR_CHANGED sets a flag that Match does not list.
    Add(Existing("told_missing.prt"), ROXL_STATS_FILEEXISTS_NOT);
    Add(Existing("told_missing.prt"), ROXL_STATS_FILEEXISTS);
    Add(Existing("told_missing.prt"), ROXL_STATS_ATTR_CHANGED);
    // The reverse case: the first report says the file exists although the disk has none, so the
    // transformation change is listed.
    Add(Missing("told_existing.prt"), ROXL_STATS_FILEEXISTS);
    Add(Missing("told_existing.prt"), ROXL_STATS_C_TRAFO_CHANGED);

    EXPECT_THAT(Match(ROXL_STATS_ATTR_CHANGED), ElementsAre("on_disk.prt"));
    EXPECT_THAT(Match(ROXL_STATS_IDENT_FILES), ElementsAre("gone.prt"));
    EXPECT_THAT(Match(ROXL_STATS_FILEEXISTS), ElementsAre("on_disk.prt", "told_existing.prt"));
    EXPECT_THAT(Match(ROXL_STATS_FILEEXISTS_NOT), ElementsAre("gone.prt", "told_missing.prt"));
    EXPECT_THAT(Match(ROXL_STATS_C_TRAFO_CHANGED), ElementsAre("told_existing.prt"));
    EXPECT_TRUE(gRoxLumenStats.GetFileStat("gone.prt")->file_existence_is_defined);
}

// The store finds each of many keys again while it grows, keys that only begin alike stay apart, and a reset
// forgets them all before the store fills anew.
TEST_F(StatsTest, ManyKeysAreFoundAgainWhileTheStoreGrowsAndAfterAReset)
{
    const auto key = [](int i) { return "k" + std::to_string(i) + ".prt"; };
    // The second round repeats the first on a store that was filled and reset, so anything that
    // outlives the reset shows up as a wrong flag or a wrong count.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3000; ++i)
        {
            Add(folder.File(key(i)), ROXL_STATS_FILEEXISTS);
            // The flagged third shifts with the round: k3.prt is flagged in round 0 and not in
            // round 1, k4.prt the other way round. A flag left over from before the reset would
            // fail the attr_changed check.
            if (i % 3 == round)
                Add(folder.File(key(i)), ROXL_STATS_ATTR_CHANGED);
        }
        for (int i = 0; i < 3000; ++i)
        {
            const ZynRoxLumenFileStat* record = gRoxLumenStats.GetFileStat(key(i));
            // Asserts instead of expecting, because the next line dereferences the record.
            ASSERT_NE(record, nullptr) << key(i);
            EXPECT_EQ(record->attr_changed, i % 3 == round) << key(i);
        }
        // Near misses of stored keys: the number left out, the last letter cut off, more digits
        // than any stored key has, another case and a trailing space. A lookup that compared just
        // a prefix or ignored case would find one of them.
        for (const std::string absent : {"k.prt", "k1.pr", "k30000.prt", "K1.prt", "k1.prt "})
            EXPECT_EQ(gRoxLumenStats.GetFileStat(absent), nullptr) << absent;
        // Each round makes 4000 reports, since a third of the keys is reported twice, yet a
        // repeated key adds no second entry.
        EXPECT_EQ(gRoxLumenStats.GetKeys().size(), 3000u);
        ZynRoxLumenStats::ResetForTests();
        EXPECT_EQ(gRoxLumenStats.GetFileStat(key(7)), nullptr);
        EXPECT_TRUE(gRoxLumenStats.GetKeys().empty());
    }
}

// Keys of every length, one of 70,000 bytes among them: each is found again with its own record, and the
// keys come back in byte order, all of them and a filtered part alike.
TEST_F(StatsTest, KeysOfAnyLengthAreKeptWhole)
{
    // The fixed seed keeps the random sequence the same from run to run. The two draws in the
    // append below may be taken in either order, so the keys can differ between compilers, but no
    // check depends on their actual lengths or letters.
    std::mt19937 random(29);
    std::vector<std::string> keys;
    for (int i = 0; i < 400; ++i)
    {
        // The number and the underscore make the keys unique whatever filler follows: k1_ and k10_
        // already differ at their third byte.
        std::string key = "k" + std::to_string(i) + "_";
        key.append(random() % 2000, static_cast<char>('a' + random() % 26));
        keys.push_back(key + (i % 2 ? ".prt" : ".jt0"));
        // Slips the huge key in at index 151, between ordinary ones, so that keys stored before
        // and after it are checked too. It brings the total to 401.
        if (i == 150)
            keys.push_back("huge_" + std::string(70000, 'h') + ".prt");
    }
    // The store keys a record by file name, so the folder is dropped and keys[i] alone finds it.
    // The index picks one of two flags, and the lookup below checks that one is set and the other
    // is not, which exposes a record handed out for the wrong key.
    for (size_t i = 0; i < keys.size(); ++i)
        Add("/nowhere/" + keys[i], i % 3 ? ROXL_STATS_ATTR_CHANGED : ROXL_STATS_C_TRAFO_CHANGED);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const ZynRoxLumenFileStat* record = gRoxLumenStats.GetFileStat(keys[i]);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->attr_changed, i % 3 != 0) << i;
        EXPECT_EQ(record->c_trafo_changed, i % 3 == 0) << i;
    }
    std::vector<std::string> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gRoxLumenStats.GetKeys(), expected);
    size_t widest = 0;
    size_t count = 0;
    const std::vector<std::string> listedKeys = ListedPartKeys(widest, count);
    // Erasing from the sorted list keeps its order, so the expected part needs no second sort.
    std::erase_if(expected, [](const std::string& key) { return !key.ends_with(".prt"); });
    EXPECT_EQ(listedKeys, expected);
    // The huge key is the widest: 5 bytes for "huge_", 70000 for the filler and 4 for ".prt" make
    // 70009.
    EXPECT_EQ(widest, 70009u);
    // The count covers the .jt0 keys as well: 401, although just 201 keys are listed.
    EXPECT_EQ(count, keys.size());
}

// Files of one name in two folders share one record, whose existence is that of the first; a bare name is
// looked for in the input's folder.
TEST_F(StatsTest, KeysAreFileNamesAndBareNamesAreTestedInTheInputFolder)
{
    // A second folder gives a path with the same file name but another directory. No x.prt is
    // created in it, so the first report of that key finds no file.
    TempFolder other("morlex_stats_other_");
    Add(other.File("x.prt"), ROXL_STATS_ATTR_CHANGED);
    Add(Existing("x.prt"), ROXL_STATS_ATTRINST_CHANGED);
    // Called for its effect of creating the file; the returned path is not needed, since the next
    // line reports the bare name.
    Existing("bare.prt");
    Add("bare.prt", ROXL_STATS_ATTR_CHANGED);
    Add("not_there.prt", ROXL_STATS_ATTR_CHANGED);

    EXPECT_THAT(gRoxLumenStats.GetKeys(), ElementsAre("bare.prt", "not_there.prt", "x.prt"));
    EXPECT_FALSE(gRoxLumenStats.GetFileStat("x.prt")->file_exists);
    EXPECT_TRUE(gRoxLumenStats.GetFileStat("x.prt")->attrinst_changed);
    // x.prt carries the flag too, but its existence was settled as missing by the first report,
    // and not_there.prt is in neither folder. That leaves bare.prt.
    EXPECT_THAT(Match(ROXL_STATS_ATTR_CHANGED), ElementsAre("bare.prt"));
}

// Keys come back in byte order however they share, end or differ within and past their first 16 bytes,
// bytes above 127 included, and again after keys arrive between two queries.
TEST_F(StatsTest, KeysAreInByteOrderWhereverTheyDiffer)
{
    // The name "part_000010_comp" is exactly 16 bytes long, so the list has keys that end one byte
    // before that boundary, on it and after it, and keys that first differ beyond it. The names
    // with bytes above 127 must sort after the ASCII ones, which a comparison of signed characters
    // would get wrong.
    const std::vector<std::string> first = {
        "part_000010_component_name.prt", "part_000010_component_name.prs", "part_000010_component_nam",
        "part_000010_comp",               "part_000010_com",                "part_000010_comp\xe4.prt",
        "Part_000010_component_name.prt", "part_000009_component_name_longer.prt",
        "\xc3\xa4rm.prt",                  "a",                              "part_000010_comp.prt"};
    // These belong between keys that are already there: the name ending in .prr goes directly
    // before the one ending in .prs. An order worked out for the first query must therefore not be
    // reused, nor the new keys merely appended to it.
    const std::vector<std::string> later = {"part_000010_component_name.prr", "b", "part_000010_co"};
    for (const std::string& key : first)
        Add("/nowhere/" + key, ROXL_STATS_ATTR_CHANGED);
    std::vector<std::string> expected = first;
    // Comparing std::string treats its characters as unsigned bytes, so this sort yields the byte
    // order the store is held to.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gRoxLumenStats.GetKeys(), expected);
    for (const std::string& key : later)
        Add("/nowhere/" + key, ROXL_STATS_ATTR_CHANGED);
    expected.insert(expected.end(), later.begin(), later.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gRoxLumenStats.GetKeys(), expected);

    // A filtered list keeps the same order; its width and count are those of every key.
    const char* kLongest = "c_unlisted_key_that_is_the_longest_of_them_all";
    // The second key does not end in .prt, so the filter drops it, yet at 46 bytes it is longer
    // than any listed key. A width taken from the filtered keys alone would come out smaller.
    for (const std::string& key : {std::string("zz_last.prt"), std::string(kLongest)})
        Add("/nowhere/" + key, ROXL_STATS_ATTR_CHANGED);
    expected.push_back("zz_last.prt");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> prts;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(prts),
                 [](const std::string& key) { return key.ends_with(".prt"); });
    size_t widest = 0;
    size_t count = 0;
    const std::vector<std::string> listedKeys = ListedPartKeys(widest, count);
    EXPECT_EQ(listedKeys, prts);
    EXPECT_EQ(widest, std::string(kLongest).size());
    // The longest key was left out of expected, hence the one more: 11 first keys, 3 later ones
    // and zz_last.prt make 15, and the store holds 16.
    EXPECT_EQ(count, expected.size() + 1);
}

// A flag once set stays set; each passed detail is kept, repeats and empty texts included; no detail
// adds nothing.
TEST_F(StatsTest, FlagsStaySetAndDetailsAccumulate)
{
    const std::string path = Existing("a.prt");
    Add(path, ROXL_STATS_C_STRUCT_CHANGED_ADD, "child.prt");
    // Passing no detail differs from passing an empty one: this call adds no entry, while the last
    // call below adds an empty string. Four reports thus leave three texts.
    Add(path, ROXL_STATS_C_STRUCT_CHANGED_ADD);
    Add(path, ROXL_STATS_C_STRUCT_CHANGED_ADD, "child.prt");
    Add(path, ROXL_STATS_C_STRUCT_CHANGED_ADD, "");

    EXPECT_THAT(Match(ROXL_STATS_C_STRUCT_CHANGED_ADD), ElementsAre("a.prt"));
    EXPECT_THAT(gRoxLumenStats.GetDetails("a.prt", ROXL_STATS_C_STRUCT_CHANGED_ADD),
                ElementsAre("child.prt", "child.prt", ""));
    EXPECT_THAT(gRoxLumenStats.GetDetails("a.prt", ROXL_STATS_ATTR_CHANGED), IsEmpty());
}

// The details of several values of one file share a record: interleaved, each value still gets only its
// own texts, in their order.
TEST_F(StatsTest, InterleavedDetailsOfValuesOfOneFileStayApart)
{
    const std::string path = Existing("b.prt");
    Add(path, ROXL_STATS_ATTR_CHANGED, "A1");
    Add(path, ROXL_STATS_C_TRAFO_CHANGED, "T1");
    Add(path, ROXL_STATS_ATTR_CHANGED, "A2");
    // A value reported without a text in the middle of the sequence must set its flag and leave
    // the texts of its neighbours alone.
    Add(path, ROXL_STATS_MD_ATTR_CHANGED);
    Add(path, ROXL_STATS_C_TRAFO_CHANGED, "T2");

    EXPECT_THAT(gRoxLumenStats.GetDetails("b.prt", ROXL_STATS_ATTR_CHANGED), ElementsAre("A1", "A2"));
    EXPECT_THAT(gRoxLumenStats.GetDetails("b.prt", ROXL_STATS_C_TRAFO_CHANGED), ElementsAre("T1", "T2"));
    EXPECT_THAT(gRoxLumenStats.GetDetails("b.prt", ROXL_STATS_MD_ATTR_CHANGED), IsEmpty());
    EXPECT_TRUE(gRoxLumenStats.GetFileStat("b.prt")->md_attr_changed);
}

// The texts of many files stay with their own file while the store grows over several blocks of records,
// and a reset forgets them: a file recorded anew starts without texts.
TEST_F(StatsTest, DetailsStayWithTheirFileWhileTheStoreGrowsAndAreForgottenByAReset)
{
    const auto key = [](int i) { return "d" + std::to_string(i) + ".prt"; };
    // Files with an odd number get a text for ATTR_CHANGED. The even ones are reported as existing
    // with an empty text, which must not turn up under ATTR_CHANGED.
    for (int i = 0; i < 1000; ++i)
        Add(folder.File(key(i)), i % 2 ? ROXL_STATS_ATTR_CHANGED : ROXL_STATS_FILEEXISTS,
            i % 2 ? std::string("text of ") + key(i) : std::string());
    // The second text arrives after all 1000 records exist, so it has to be attached to a record
    // made long before and must come after the first text there.
    for (int i = 1; i < 1000; i += 2)
        Add(folder.File(key(i)), ROXL_STATS_ATTR_CHANGED, "again");
    for (int i = 0; i < 1000; ++i)
    {
        SCOPED_TRACE(key(i));
        if (i % 2)
            EXPECT_THAT(gRoxLumenStats.GetDetails(key(i), ROXL_STATS_ATTR_CHANGED),
                        ElementsAre("text of " + key(i), "again"));
        else
            EXPECT_THAT(gRoxLumenStats.GetDetails(key(i), ROXL_STATS_ATTR_CHANGED), IsEmpty());
    }

    ZynRoxLumenStats::ResetForTests();
    // The same names are reported again without a text, so any text found afterwards would stem
    // from before the reset.
    for (int i = 0; i < 1000; ++i)
        Add(folder.File(key(i)), ROXL_STATS_ATTR_CHANGED);
    for (int i = 0; i < 1000; ++i)
        EXPECT_THAT(gRoxLumenStats.GetDetails(key(i), ROXL_STATS_ATTR_CHANGED), IsEmpty()) << key(i);
}

// Every value with a flag sets exactly its own flag and list; the counters follow opens and locks.
TEST_F(StatsTest, EachValueSetsItsOwnFlagAndDetailList)
{
    const ROXL_STATS_VAL flagged[] = {ROXL_STATS_ATTR_CHANGED,
                                      ROXL_STATS_ATTRINST_CHANGED,
                                      ROXL_STATS_MD_ATTR_CHANGED,
                                      ROXL_STATS_DRW_ATTR_CHANGED,
                                      ROXL_STATS_RF_ATTR_CHANGED,
                                      ROXL_STATS_ASSOC_CHANGED,
                                      ROXL_STATS_VEK_INVALID,
                                      ROXL_STATS_DSDZ_ATTR_CHANGED,
                                      ROXL_STATS_C_STRUCT_HAS_COMP,
                                      ROXL_STATS_C_STRUCT_HAS_BROKEN,
                                      ROXL_STATS_C_STRUCT_HAS_BROKEN_MISS,
                                      ROXL_STATS_C_STRUCT_HAS_BROKEN_UUID,
                                      ROXL_STATS_C_STRUCT_HAS_ASYNCH,
                                      ROXL_STATS_C_STRUCT_CHANGED_ADD,
                                      ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP,
                                      ROXL_STATS_C_STRUCT_CHANGED_REM,
                                      ROXL_STATS_C_STRUCT_CHANGED_REM_COMP,
                                      ROXL_STATS_C_STRUCT_CHANGED_REM_BROKEN,
                                      ROXL_STATS_C_STRUCT_CHANGED_REPL,
                                      ROXL_STATS_C_STRUCT_CHANGED_REPL_COMP_BY_FILE,
                                      ROXL_STATS_C_STRUCT_USE_COMP_FOR_FILE,
                                      ROXL_STATS_C_TRAFO_CHANGED,
                                      ROXL_STATS_C_STRUCT_HAS_TEMPLATE,
                                      ROXL_STATS_C_STRUCT_HAS_EDULIC,
                                      ROXL_STATS_C_STRUCT_HAS_REPERR,
                                      ROXL_STATS_C_STRUCT_HAS_FLEXIBLE,
                                      ROXL_STATS_C_STRUCT_HAS_INACTIVE,
                                      ROXL_STATS_C_STRUCT_HAS_RELCFL,
                                      ROXL_STATS_IDENT_FILES,
                                      ROXL_STATS_HAS_CHILD_FILE,
                                      ROXL_STATS_HAS_INVALID_CST,
                                      ROXL_STATS_HAS_BROKEN_DT,
                                      ROXL_STATS_IS_FAMILY_PART,
                                      ROXL_STATS_NONASSOC_DRAW,
                                      ROXL_STATS_HAS_SUPP_CST,
                                      ROXL_STATS_WAS_TRANSIENTIFIED,
                                      ROXL_STATS_WAS_PERSISTIFIED,
                                      ROXL_STATS_WAS_EXTRACTED};
    // All values are recorded before any is checked, each for a file named after its number. A
    // flag or text that strays to another record is then caught by the loops below.
    for (ROXL_STATS_VAL value : flagged)
    {
        const std::string name = "f" + std::to_string(value) + ".prt";
        Add(Existing(name), value, "d" + std::to_string(value));
    }
    for (ROXL_STATS_VAL value : flagged)
    {
        const std::string name = "f" + std::to_string(value) + ".prt";
        const ZynRoxLumenFileStat* record = gRoxLumenStats.GetFileStat(name);
        ASSERT_NE(record, nullptr) << value;
        // Checks each of the 38 values against each record, so two values that share a flag or a
        // detail list fail here, not just a value that sets nothing.
        for (ROXL_STATS_VAL other : flagged)
        {
            EXPECT_EQ(ZynRoxLumenStats::FlagIsSet(*record, other), other == value) << value << " " << other;
            const auto details = gRoxLumenStats.GetDetails(name, other);
            EXPECT_EQ(details.size(), other == value ? 1u : 0u) << value << " " << other;
        }
        if (value != ROXL_STATS_HAS_CHILD_FILE)
        {
            EXPECT_THAT(Match(value), ElementsAre(name)) << value;
        }
    }
    // File names are built from the value's number, so the literal also pins
    // ROXL_STATS_HAS_CHILD_FILE to 70.
    EXPECT_THAT(Match(ROXL_STATS_HAS_CHILD_FILE), ElementsAre("f70.prt"));
}

// Counters are plain sums of the reports: a close without an earlier open gives -1, and two locks
// less one unlock give 1. They leave no flag behind, so Match returns nothing for them even though
// the file exists, while WasRecorded still knows them.
TEST_F(StatsTest, OpenAndLockCountersMayGoNegativeAndAreNeverListed)
{
    const std::string path = Existing("c.prt");
    Add(path, ROXL_STATS_CLOSE);
    Add(path, ROXL_STATS_LOCK, "ignored");
    Add(path, ROXL_STATS_LOCK);
    Add(path, ROXL_STATS_UNLOCK);
    const ZynRoxLumenFileStat* record = gRoxLumenStats.GetFileStat("c.prt");
    EXPECT_EQ(record->open_count, -1);
    EXPECT_EQ(record->lock_count, 1);
    for (ROXL_STATS_VAL value : {ROXL_STATS_OPEN, ROXL_STATS_CLOSE, ROXL_STATS_LOCK, ROXL_STATS_UNLOCK})
    {
        EXPECT_THAT(Match(value), IsEmpty()) << value;
        // OPEN is exempt because it is the one of the four that was not reported.
        EXPECT_TRUE(gRoxLumenStats.WasRecorded(value) || value == ROXL_STATS_OPEN) << value;
    }
}

// Filters compare with the key exactly: a full path or another spelling finds nothing.
TEST_F(StatsTest, FiltersCompareWithTheKeyExactly)
{
    const std::string path = Existing("Asm.prt");
    Add(path, ROXL_STATS_C_STRUCT_CHANGED_REM);
    EXPECT_THAT(Match(ROXL_STATS_C_STRUCT_CHANGED_REM, "Asm.prt"), ElementsAre("Asm.prt"));
    // Match does not reduce its filter to a file name, so the path under which the file was
    // reported finds nothing.
    EXPECT_THAT(Match(ROXL_STATS_C_STRUCT_CHANGED_REM, path), IsEmpty());
    EXPECT_THAT(Match(ROXL_STATS_C_STRUCT_CHANGED_REM, "asm.prt"), IsEmpty());
    EXPECT_THAT(Match(ROXL_STATS_C_STRUCT_CHANGED_REM, "other.prt"), IsEmpty());
    // HasFileStat, unlike the filter of Match, accepts the full path as well as the bare key.
    EXPECT_TRUE(gRoxLumenStats.HasFileStat(ROXL_STATS_C_STRUCT_CHANGED_REM, path));
    EXPECT_TRUE(gRoxLumenStats.HasFileStat(ROXL_STATS_C_STRUCT_CHANGED_REM, "Asm.prt"));
    EXPECT_FALSE(gRoxLumenStats.HasFileStat(ROXL_STATS_C_STRUCT_CHANGED_ADD, path));
}

// A value counts as recorded for any file, whatever its existence; a number that is no value makes the
// record and nothing else.
TEST_F(StatsTest, RecordedValuesAndNumbersThatAreNoValues)
{
    Add(Missing("new.prt"), ROXL_STATS_WAS_PERSISTIFIED);
    EXPECT_TRUE(gRoxLumenStats.WasRecorded(ROXL_STATS_WAS_PERSISTIFIED));
    // The value is recorded, but its file was missing at the first report, so it is not listed. A
    // caller that wants to know whether something happened at all has to ask WasRecorded.
    EXPECT_THAT(Match(ROXL_STATS_WAS_PERSISTIFIED), IsEmpty());
    EXPECT_FALSE(gRoxLumenStats.WasRecorded(ROXL_STATS_WAS_TRANSIENTIFIED));

    // 5 lies between named values without being one. The report still creates the record and
    // settles its existence from the disk, so odd.prt appears under FILEEXISTS, whereas Match for
    // 5 itself stays empty.
    const auto five = static_cast<ROXL_STATS_VAL>(5);
    Add(Existing("odd.prt"), five, "lost");
    EXPECT_TRUE(gRoxLumenStats.WasRecorded(five));
    EXPECT_THAT(Match(five), IsEmpty());
    EXPECT_THAT(Match(ROXL_STATS_FILEEXISTS), ElementsAre("odd.prt"));
    EXPECT_EQ(ZynRoxLumenStats::GetStatValName(5), "Unknown statval 5");
    EXPECT_EQ(ZynRoxLumenStats::GetStatValName(84), "ROXL_STATS_WAS_EXTRACTED");
    EXPECT_EQ(ZynRoxLumenStats::GetStatValName(0), "ROXL_STATS_FILEEXISTS");
    EXPECT_TRUE(file.str().empty()) << file.str();

    // Numbers on either side of the values count as recorded the same way, each for itself, until a reset.
    for (int number : {-3, 85, 1000})
    {
        const auto value = static_cast<ROXL_STATS_VAL>(number);
        EXPECT_FALSE(gRoxLumenStats.WasRecorded(value)) << number;
        Add(Existing("odd.prt"), value);
        EXPECT_TRUE(gRoxLumenStats.WasRecorded(value)) << number;
    }
    // 86 was not reported, though its neighbour 85 was: numbers outside the named values must not
    // be lumped together.
    EXPECT_FALSE(gRoxLumenStats.WasRecorded(static_cast<ROXL_STATS_VAL>(86)));
    ZynRoxLumenStats::ResetForTests();
    for (int number : {-3, 5, 85, 1000, int{ROXL_STATS_WAS_PERSISTIFIED}})
        EXPECT_FALSE(gRoxLumenStats.WasRecorded(static_cast<ROXL_STATS_VAL>(number))) << number;
}

// Two kinds of empty answer are told apart. An unknown key is an ordinary question and leaves the
// log quiet, whereas a value that has no detail list is a caller's mistake and is logged as an
// internal error.
TEST_F(StatsTest, DetailsOfUnknownKeysAndOfValuesWithoutList)
{
    Add(Existing("a.prt"), ROXL_STATS_FILEEXISTS);
    EXPECT_THAT(gRoxLumenStats.GetDetails("nobody.prt", ROXL_STATS_ATTR_CHANGED), IsEmpty());
    EXPECT_FALSE(Logged("Internal error in Stats handling"));
    for (ROXL_STATS_VAL value : {ROXL_STATS_FILEEXISTS, ROXL_STATS_OPEN, static_cast<ROXL_STATS_VAL>(99)})
    {
        // Clears the message of the previous pass; otherwise the first value's error would satisfy
        // the check for the later ones.
        ClearLog();
        EXPECT_THAT(gRoxLumenStats.GetDetails("a.prt", value), IsEmpty());
        EXPECT_TRUE(Logged("Internal error in Stats handling")) << value;
    }
}

// Pins the kind number for each value that has one. A result of 0 is ambiguous by itself: for 0
// and 1 it is the proper kind, for the values in the second loop it means none was found, and just
// the log message tells the two apart.
TEST_F(StatsTest, DetailKindOfEveryValue)
{
    const std::vector<std::pair<int, int>> kinds = {
        {0, 0},  {1, 0},  {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 4}, {16, 4}, {17, 1},
        {20, 2}, {21, 3}, {22, 3}, {23, 3}, {24, 3}, {30, 3}, {31, 2}, {32, 3}, {33, 3}, {34, 3},
        {35, 4}, {36, 4}, {37, 2}, {40, 3}, {50, 4}, {51, 4}, {52, 4}, {53, 4}, {54, 4}, {55, 1},
        {60, 5}, {71, 4}, {72, 4}, {73, 4}, {74, 6}, {75, 4}, {76, 4}, {77, 4}, {84, 6}};
    for (const auto& [value, kind] : kinds)
        EXPECT_EQ(ZynRoxLumenStats::GetSublistType(value), kind) << value;
    EXPECT_FALSE(Logged("Stats value without sublist type!"));
    // 70 is among these although ROXL_STATS_HAS_CHILD_FILE has a flag and a detail list: having
    // details does not imply having a kind.
    for (int value : {70, 80, 81, 82, 83, 5})
    {
        ClearLog();
        EXPECT_EQ(ZynRoxLumenStats::GetSublistType(value), 0) << value;
        EXPECT_TRUE(Logged("Stats value without sublist type!")) << value;
    }
}

// Runs the same calls with the debug switches off and then on. The first half must leave no line
// of the store in the log, so the lines found later stem from the calls made under the switches.
TEST_F(StatsTest, DebugLinesOnlyUnderTheirSwitches)
{
    Add(Existing("a.prt"), ROXL_STATS_ATTR_CHANGED);
    Match(ROXL_STATS_ATTR_CHANGED);
    EXPECT_THAT(LogLines("ZynRoxLumenStats::"), IsEmpty());

    // One option holds both switch names, separated by a space: one for the lines of adding, the
    // other for those of matching.
    SetOption("RoxLumenGenericTestSwitch", "StatsAddStats StatsMatchStats");
    Add(Missing("b.prt"), ROXL_STATS_ATTR_CHANGED);
    EXPECT_TRUE(Logged("val = ROXL_STATS_ATTR_CHANGED filename = " + Missing("b.prt")));
    EXPECT_TRUE(Logged(Missing("b.prt") + " does not exist as per pStat->file_exists"));
    EXPECT_TRUE(Logged(Missing("b.prt") + " file_existence_is_defined = TRUE "));
    const std::string key = "a.prt";
    EXPECT_THAT(gRoxLumenStats.MatchStats(ROXL_STATS_ATTR_CHANGED, &key), ElementsAre("a.prt"));
    EXPECT_TRUE(Logged("entering with a.prt and val = ROXL_STATS_ATTR_CHANGED"));
    EXPECT_TRUE(Logged("pStat->attr_changed = 1 pStat->file_exists = 1"));
    // b.prt is visited although the filter names a.prt, so the log shows a rejected key as well as
    // the accepted one.
    EXPECT_TRUE(Logged("traversing b.prt, add = 0"));
    EXPECT_TRUE(Logged("traversing a.prt, pushback!"));
}

// Error-file texts: the classified lists of the registered errors under their headers.
TEST_F(StatsTest, ErrorFileSectionsOfRegisteredErrors)
{
    SetOption("RoxLumenTslExport", "No");
    // An empty store gives an empty text, with no header.
    EXPECT_EQ(gRoxLumenStats.GetErrorFileText(), "");
    // Reported in the order b, a and listed in the order a, b: the list follows the keys and not
    // the reports. Its last line has no line break.
    Add(Existing("b.prt"), ROXL_STATS_C_STRUCT_HAS_TEMPLATE);
    Add(Existing("a.prt"), ROXL_STATS_C_STRUCT_HAS_TEMPLATE);
    EXPECT_EQ(gRoxLumenStats.GetClassifiedFileList(ROXL_STATS_C_STRUCT_HAS_TEMPLATE),
              "a.prt                              [NX template file]\n"
              "b.prt                              [NX template file]");

    ZynRoxLumenStats::ResetForTests();
    Add(Existing("r.prt"), ROXL_STATS_C_STRUCT_HAS_REPERR);
    // This file is missing, so its template error must not show up in the text below, not even as
    // a header.
    Add(Missing("t.prt"), ROXL_STATS_C_STRUCT_HAS_TEMPLATE);
    EXPECT_EQ(gRoxLumenStats.GetErrorFileText(),
              "Following files must not be imported / Folgende Dateien duerfen nicht importiert werden\n\n"
              "r.prt                              [erroneous representation(s)]");

    Add(Missing("dup.prt"), ROXL_STATS_IDENT_FILES);
    // The name has 40 characters and reaches past the column where the reasons start, so the
    // reason follows it without a space and the name is not cut.
    Add(Existing("a_very_long_file_name_of_forty_chars.prt"), ROXL_STATS_C_STRUCT_HAS_EDULIC);
    // Sections come in a fixed order and not in that of the reports: r.prt was reported first and
    // stands last. Sections with the same header are not merged; each repeats it. dup.prt is
    // listed although it is missing, as the duplicate-file value ignores existence.
    EXPECT_EQ(gRoxLumenStats.GetErrorFileText(),
              "Following files show critical (meta-) data conflicts / Folgende Dateien weisen kritische "
              "(Meta)Daten-Konflikte auf\n\n"
              "dup.prt                            [file occurs with multiple revisions]\n\n"
              "Following files must not be imported / Folgende Dateien duerfen nicht importiert werden\n\n"
              "a_very_long_file_name_of_forty_chars.prt[saved with educational license]\n\n"
              "Following files must not be imported / Folgende Dateien duerfen nicht importiert werden\n\n"
              "r.prt                              [erroneous representation(s)]");
}

// The engine's seam reaches the store once it is registered; lower code's empty detail stands for none.
TEST_F(StatsTest, EngineSeamRecordsAndReadsBack)
{
    ZynEngineServices::ResetForTests();
    // With nothing registered the seam answers with an empty list and does not fail.
    EXPECT_THAT(ZynEngineServices::MatchStats(ROXL_STATS_ATTR_CHANGED), IsEmpty());
    ZynRoxLumenStats::RegisterWithEngine();
    ZynEngineServices::AddStats(Existing("s.prt"), ROXL_STATS_HAS_BROKEN_DT, "dt.xls");
    // The seam passes the detail as a plain string, so an omitted one arrives as empty and is
    // dropped. The store's own interface would keep an empty text, as the test of accumulating
    // details shows.
    ZynEngineServices::AddStats(Existing("s.prt"), ROXL_STATS_HAS_BROKEN_DT);
    const std::string key = "s.prt";
    EXPECT_THAT(ZynEngineServices::MatchStats(ROXL_STATS_HAS_BROKEN_DT, &key), ElementsAre("s.prt"));
    EXPECT_TRUE(ZynEngineServices::WasRecorded(ROXL_STATS_HAS_BROKEN_DT));
    EXPECT_THAT(gRoxLumenStats.GetDetails("s.prt", ROXL_STATS_HAS_BROKEN_DT), ElementsAre("dt.xls"));
    ZynEngineServices::ResetForTests();
}

// What the wrapper library reports arrives in the store; an error while recording stays in the program.
class ThrowingStats : public ZynEngineServices::RunStats
{
public:
    // Stands in for a recorder that fails on any report, so the callback has an exception to stop.
    void AddStats(const std::string&, int, const std::string&) override
    {
        throw ZynError("recording failed");
    }
};

// Sends values through the library's callback twice, first with the store registered and then with
// a recorder that throws. The first part shows that values arrive as if reported directly, the
// second that the exception ends in the log and does not pass back through the library.
TEST_F(StatsTest, WrapperCallbackRecordsAndKeepsErrorsFromTheLibrary)
{
    ZynEngineServices::ResetForTests();
    SetOption("OutFormat", "NX");
    gRoxLumen.Init();
    ZynRoxLumenStats::RegisterWithEngine();
    const std::string path = Existing("w.prt");
    // 80 twice and 81 once leave an open count of 2 - 1 = 1, 82 leaves one lock, and 84 is
    // ROXL_STATS_WAS_EXTRACTED.
    for (int value : {80, 80, 81, 82, 84})
        ZYNNXSysUtils_FireStatsCallbackForTests(path.c_str(), value);
    const ZynRoxLumenFileStat* record = gRoxLumenStats.GetFileStat("w.prt");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->open_count, 1);
    EXPECT_EQ(record->lock_count, 1);
    EXPECT_THAT(Match(ROXL_STATS_WAS_EXTRACTED), ElementsAre("w.prt"));

    ThrowingStats throwing;
    // Takes the store's place as the receiver of reports. The object is local to the test and
    // registered by its address, so the reset at the end has to come before it goes out of scope.
    ZynEngineServices::Register(static_cast<ZynEngineServices::RunStats*>(&throwing));
    EXPECT_NO_THROW(ZYNNXSysUtils_FireStatsCallbackForTests("x.prt", 10));
    EXPECT_TRUE(Logged("WARNING : Cannot record a statistics value of the NX wrapper library")) << Log();
    // The warning names the file, the value and the text of the exception, so a lost report can
    // still be traced.
    EXPECT_TRUE(Logged(">x.prt< 10: recording failed"));
    ZynEngineServices::ResetForTests();
}
} // namespace
