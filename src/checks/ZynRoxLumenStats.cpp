/*
 * Keeps one record per file key of what the run reported about that file, and answers queries and
 * builds error-file texts from those records. AddStats reduces a reported name to a key, finds or
 * makes its record in a process-wide index and applies the value through a table that pairs each
 * value with the code reading and setting its flag. MatchStats and the record getters read the
 * same index back in key order, and the text builders sit on top of MatchStats. Every object of
 * the class shares the index, whereas the marks of recorded values and the report stream belong to
 * the object.
 */
#include "ZynRoxLumenStats.h"
#include "ZynEngineServices.h"
#include "ZynFileTools.h"
#include "ZynFolderTools.h"
#include "ZynLog.h"
#include "ZynMessageCatalogue.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <unordered_map>

// Holds no per-file records itself: those live in Index(), which is made at its first use.
ZynRoxLumenStats gRoxLumenStats;

namespace
{
using Record = ZynRoxLumenFileStat;
// The per-file records by key, keys in ascending byte order. Records stay where they are until a reset, so
// the detail texts are found by the record.
class FileIndex
{
public:
    using Entry = ZynRoxLumenStats::RecordList::value_type;

    // The pointer stays good while other keys are added, because map nodes do not move; Clear ends
    // its life.
    Record* Find(std::string_view key)
    {
        const auto found = mRecords.find(key);
        return found == mRecords.end() ? nullptr : &found->second;
    }
    // If the key is already there, emplace keeps the old record, returns that one and drops the
    // argument.
    Record& Add(std::string_view key, Record record)
    {
        return mRecords.emplace(std::string(key), record).first->second;
    }
    // The list is made anew at the first query that walks the keys after new keys came in: records are only
    // added, so a list of every key has as many entries as the map.
    const std::vector<Entry>& Sorted()
    {
        // With three keys listed and a fourth added, 3 differs from 4 and the list is rebuilt. A
        // flag set on a known record needs no rebuild, since the entries point at the live
        // records.
        if (mSorted.size() != mRecords.size())
        {
            mSorted.clear();
            mSorted.reserve(mRecords.size());
            // Each entry is a view of the map's own key string plus the record's address, so
            // nothing is copied and the entries are good only as long as the map nodes.
            for (auto& [key, record] : mRecords)
                mSorted.emplace_back(key, &record);
        }
        return mSorted;
    }
    // The entries whose keys keep passes, keys ascending; widest and count over all keys.
    std::vector<Entry> SortedWhere(bool (*keep)(const std::string&), size_t& widest, size_t& count)
    {
        // A list of its own for the caller; mSorted is neither read nor refreshed here.
        std::vector<Entry> entries;
        widest = 0;
        for (auto& [key, record] : mRecords)
        {
            // Measured before the filter, so dropped keys count too: with keys "ab" and "abcdef"
            // and only "ab" kept, widest is 6, count is 2 and one entry comes back.
            widest = std::max(widest, key.size());
            if (keep(key))
                entries.emplace_back(key, &record);
        }
        count = mRecords.size();
        return entries;
    }
    // The detail texts of a record, each tagged with its value, in order of arrival (repeats kept).
    void AddDetail(const Record& record, int value, const std::string& text)
    {
        // The record's address serves as the key, so the argument must be the record inside
        // mRecords, not a copy of it. The first text of a record creates its list.
        mDetails[&record].emplace_back(value, text);
    }
    // The texts of one value of a record, in order of arrival.
    ZynRoxLumenStats::StringList DetailsOf(const Record& record, int value) const
    {
        // All values of a record share one list, so the texts are picked out by their tag; a
        // record without details gives an empty list.
        ZynRoxLumenStats::StringList texts;
        if (const auto found = mDetails.find(&record); found != mDetails.end())
            for (const auto& [itemValue, text] : found->second)
                if (itemValue == value)
                    texts.push_back(text);
        return texts;
    }
    void Clear()
    {
        // The details hold addresses of records and the sorted list holds views of keys, so both
        // go before the map that owns what they refer to.
        mDetails.clear();
        mSorted.clear();
        mRecords.clear();
    }

private:
    // std::less<> allows Find to search with a string_view without building a std::string for each
    // lookup.
    std::map<std::string, Record, std::less<>> mRecords;
    std::vector<Entry> mSorted;
    // Few records carry detail texts.
    std::unordered_map<const Record*, std::vector<std::pair<int, std::string>>> mDetails;
};

// Outlives every caller: the wrapper library may still report while statics are torn down.
FileIndex& Index()
{
    // Allocated and never deleted, so no destructor runs at exit and the index can still be used
    // then.
    static FileIndex* index = new FileIndex;
    return *index;
}

// What a value sets in a file's record.
struct ValueInfo
{
    // Null marks a slot whose number is no enumerator; Info relies on this.
    const char* name = nullptr;
    // Null for values that have no flag in the record: the existence values and the open, close,
    // lock and unlock counts.
    ZynRoxLumenStats::Flag flag = nullptr;
    // Must be filled whenever flag is, because AddStats tests flag and then calls set.
    void (*set)(Record&) = nullptr;
    // GetDetails refuses a value where this is false, with a warning.
    bool hasDetails = false;
    // What GetSublistType returns; a negative kind makes it report a message and return 0.
    int detailKind = -1; // -1: none
};

// Must be the highest enumerator, since it sizes the table: 84 gives slots 0 to 84. The
// recorded_values array in the class is sized by the same enumerator, so a higher one has to
// replace it in both places.
constexpr int kMaxValue = ROXL_STATS_WAS_EXTRACTED;

// The flags are bit-fields, which no pointer can refer to, so each entry gets a reader and a
// setter instead. The lambdas capture nothing and therefore convert to plain function pointers.
#define ZYN_STATS_FLAG(value, member, kind)                                                                  \
    table[value] = ValueInfo{#value, [](const Record& record) -> bool { return record.member; },              \
                             [](Record& record) { record.member = true; }, true, kind}

// Slots that are not assigned keep a null name, such as 2 to 9 between the existence values and
// the first change value.
std::array<ValueInfo, kMaxValue + 1> BuildValueTable()
{
    std::array<ValueInfo, kMaxValue + 1> table{};
    // The existence values have a sublist kind but no flag; Matches answers them from file_exists.
    table[ROXL_STATS_FILEEXISTS] = ValueInfo{"ROXL_STATS_FILEEXISTS", nullptr, nullptr, false, 0};
    table[ROXL_STATS_FILEEXISTS_NOT] = ValueInfo{"ROXL_STATS_FILEEXISTS_NOT", nullptr, nullptr, false, 0};
    ZYN_STATS_FLAG(ROXL_STATS_ATTR_CHANGED, attr_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_ATTRINST_CHANGED, attrinst_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_MD_ATTR_CHANGED, md_attr_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_DRW_ATTR_CHANGED, drw_attr_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_RF_ATTR_CHANGED, rf_attr_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_ASSOC_CHANGED, assoc_changed, 4);
    ZYN_STATS_FLAG(ROXL_STATS_VEK_INVALID, vek_invalid, 4);
    ZYN_STATS_FLAG(ROXL_STATS_DSDZ_ATTR_CHANGED, dsdz_attr_changed, 1);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_COMP, c_struct_has_comp, 2);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_BROKEN, c_struct_has_broken, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_BROKEN_MISS, c_struct_has_broken_miss, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_BROKEN_UUID, c_struct_has_broken_uuid, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_ASYNCH, c_struct_has_asynch, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_ADD, c_struct_changed_add, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP, c_struct_changed_add_comp, 2);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_REM, c_struct_changed_rem, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_REM_COMP, c_struct_changed_rem_comp, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_REM_BROKEN, c_struct_changed_rem_broken, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_REPL, c_struct_changed_repl, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_CHANGED_REPL_COMP_BY_FILE, c_struct_changed_repl_comp_by_file, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_USE_COMP_FOR_FILE, c_struct_use_comp_for_file, 2);
    ZYN_STATS_FLAG(ROXL_STATS_C_TRAFO_CHANGED, c_trafo_changed, 3);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_TEMPLATE, c_struct_has_template, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_EDULIC, c_struct_has_edulic, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_REPERR, c_struct_has_reperr, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_FLEXIBLE, c_struct_has_flexible, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_INACTIVE, c_struct_has_inactive, 4);
    ZYN_STATS_FLAG(ROXL_STATS_C_STRUCT_HAS_RELCFL, c_struct_has_relcfl, 1);
    ZYN_STATS_FLAG(ROXL_STATS_IDENT_FILES, ident_files, 5);
    // Has a flag and can carry details, but no sublist kind.
    ZYN_STATS_FLAG(ROXL_STATS_HAS_CHILD_FILE, has_child_file, -1);
    ZYN_STATS_FLAG(ROXL_STATS_HAS_INVALID_CST, has_invalid_cst, 4);
    ZYN_STATS_FLAG(ROXL_STATS_HAS_BROKEN_DT, has_broken_dt, 4);
    ZYN_STATS_FLAG(ROXL_STATS_IS_FAMILY_PART, is_family_part, 4);
    ZYN_STATS_FLAG(ROXL_STATS_NONASSOC_DRAW, nonassoc_draw, 6);
    ZYN_STATS_FLAG(ROXL_STATS_HAS_SUPP_CST, has_supp_cst, 4);
    ZYN_STATS_FLAG(ROXL_STATS_WAS_TRANSIENTIFIED, was_transientified, 4);
    ZYN_STATS_FLAG(ROXL_STATS_WAS_PERSISTIFIED, was_persistified, 4);
    // These four move counters in AddStats instead of setting a flag, so Matches finds no record
    // for them.
    table[ROXL_STATS_OPEN] = ValueInfo{"ROXL_STATS_OPEN", nullptr, nullptr, false, -1};
    table[ROXL_STATS_CLOSE] = ValueInfo{"ROXL_STATS_CLOSE", nullptr, nullptr, false, -1};
    table[ROXL_STATS_LOCK] = ValueInfo{"ROXL_STATS_LOCK", nullptr, nullptr, false, -1};
    table[ROXL_STATS_UNLOCK] = ValueInfo{"ROXL_STATS_UNLOCK", nullptr, nullptr, false, -1};
    ZYN_STATS_FLAG(ROXL_STATS_WAS_EXTRACTED, was_extracted, 6);
    return table;
}
#undef ZYN_STATS_FLAG

// The table entry of a value; null for a number that is no enumerator.
const ValueInfo* Info(int value)
{
    static const std::array<ValueInfo, kMaxValue + 1> table = BuildValueTable();
    // The range is tested first, as the number indexes the table: 85 is out of range, while 18 is
    // in range but falls in a gap and is caught by its null name.
    if (value < 0 || value > kMaxValue || table[value].name == nullptr)
        return nullptr;
    return &table[value];
}

const char* kAddStats = "ZynRoxLumenStats::AddStats";
const char* kMatchStats = "ZynRoxLumenStats::MatchStats";

std::string Bit(bool flag)
{
    return flag ? "1" : "0";
}

// Whether a record is listed for the value.
bool Matches(const Record& record, int value)
{
    // The existence values come first because they have no flag and would fail the test further
    // down.
    if (value == ROXL_STATS_FILEEXISTS)
        return record.file_exists;
    if (value == ROXL_STATS_FILEEXISTS_NOT)
        return !record.file_exists;
    const ValueInfo* info = Info(value);
    if (!info || !info->flag)
        return false;
    // Listed even when the file does not exist; the other flagged values also need file_exists, so
    // attr_changed on a record without an existing file does not match.
    if (value == ROXL_STATS_IDENT_FILES)
        return info->flag(record);
    return info->flag(record) && record.file_exists;
}
} // namespace

// The order within error_file_categories is the order of the sections in GetErrorFileText. A value
// may stand in more than one list, as ROXL_STATS_C_STRUCT_HAS_COMP does in the info and warning
// lists.
ZynRoxLumenStats::ZynRoxLumenStats()
    : report_categories{ROXL_STATS_C_STRUCT_CHANGED_ADD,
                        ROXL_STATS_C_STRUCT_CHANGED_REM,
                        ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP,
                        ROXL_STATS_C_STRUCT_CHANGED_REM_COMP,
                        ROXL_STATS_C_STRUCT_CHANGED_REPL_COMP_BY_FILE,
                        ROXL_STATS_C_STRUCT_USE_COMP_FOR_FILE,
                        ROXL_STATS_C_STRUCT_HAS_BROKEN_MISS,
                        ROXL_STATS_C_STRUCT_HAS_BROKEN_UUID,
                        ROXL_STATS_HAS_INVALID_CST,
                        ROXL_STATS_HAS_BROKEN_DT,
                        ROXL_STATS_IS_FAMILY_PART,
                        ROXL_STATS_WAS_TRANSIENTIFIED,
                        ROXL_STATS_WAS_PERSISTIFIED,
                        ROXL_STATS_IDENT_FILES,
                        ROXL_STATS_ATTR_CHANGED,
                        ROXL_STATS_C_TRAFO_CHANGED,
                        ROXL_STATS_RF_ATTR_CHANGED,
                        ROXL_STATS_MD_ATTR_CHANGED,
                        ROXL_STATS_DRW_ATTR_CHANGED,
                        ROXL_STATS_DSDZ_ATTR_CHANGED,
                        ROXL_STATS_ASSOC_CHANGED,
                        ROXL_STATS_VEK_INVALID,
                        ROXL_STATS_ATTRINST_CHANGED,
                        ROXL_STATS_C_STRUCT_HAS_ASYNCH,
                        ROXL_STATS_C_STRUCT_HAS_TEMPLATE,
                        ROXL_STATS_C_STRUCT_HAS_EDULIC,
                        ROXL_STATS_C_STRUCT_HAS_REPERR,
                        ROXL_STATS_C_STRUCT_HAS_FLEXIBLE,
                        ROXL_STATS_C_STRUCT_HAS_INACTIVE,
                        ROXL_STATS_C_STRUCT_HAS_RELCFL,
                        ROXL_STATS_WAS_EXTRACTED},
      info_categories{ROXL_STATS_FILEEXISTS, ROXL_STATS_FILEEXISTS_NOT, ROXL_STATS_C_STRUCT_HAS_COMP,
                      ROXL_STATS_NONASSOC_DRAW},
      warning_categories{ROXL_STATS_C_STRUCT_HAS_BROKEN,   ROXL_STATS_C_STRUCT_HAS_COMP,
                         ROXL_STATS_C_STRUCT_HAS_FLEXIBLE, ROXL_STATS_C_STRUCT_HAS_INACTIVE,
                         ROXL_STATS_C_STRUCT_HAS_RELCFL,   ROXL_STATS_HAS_INVALID_CST,
                         ROXL_STATS_HAS_BROKEN_DT,         ROXL_STATS_NONASSOC_DRAW,
                         ROXL_STATS_IS_FAMILY_PART,        ROXL_STATS_VEK_INVALID},
      error_file_categories{ROXL_STATS_IDENT_FILES, ROXL_STATS_C_STRUCT_HAS_TEMPLATE,
                            ROXL_STATS_C_STRUCT_HAS_EDULIC, ROXL_STATS_C_STRUCT_HAS_REPERR}
{
}

ZynRoxLumenStats::~ZynRoxLumenStats() = default;

// Marks the value as recorded, finds or makes the record of the file's key, then moves a counter
// or sets a flag. A number without a table entry still leaves its mark and a record, but changes
// nothing in that record.
void ZynRoxLumenStats::AddStats(const std::string& file, ROXL_STATS_VAL value, const std::string* detail)
{
    static const std::string kSwitch = "StatsAddStats";
    const bool debug = ZynSystemTools::TestSwitchIsSetTo(kSwitch) != 0;
    if (debug)
        gRoxLumen.DebugMessage(kAddStats, "val = " + GetStatValName(value) + " filename = " + file, "");
    // Numbers outside the array go to a set, so WasRecorded can answer for them without an index
    // out of bounds.
    if (value >= 0 && static_cast<size_t>(value) < recorded_values.size())
        recorded_values[value] = true;
    else
        recorded_other_values.insert(value);

    std::string key = ZynFileTools::GetFileNamePart(file);
    const bool bare = key.empty();
    // Without a file-name part the whole reported name becomes the key, and the existence test
    // below looks for it in the input directory.
    if (bare)
        key = file;
    Record* found = Index().Find(key);
    if (!found)
    {
        // Existence is settled once, when a key is first reported. The two existence values are
        // taken at their word; any other value causes one look at the disk, which later reports of
        // the same key do not repeat.
        Record record;
        record.file_existence_is_defined = true;
        if (value == ROXL_STATS_FILEEXISTS)
            record.file_exists = true;
        else if (value != ROXL_STATS_FILEEXISTS_NOT)
            record.file_exists =
                ZynFileTools::Exists(bare ? ZynFolderTools::GetInFileDir() + file : file) != 0;
        // The record now lives in the index, and the address is needed from here on: AddDetail
        // files the texts under it.
        found = &Index().Add(key, std::move(record));
    }
    Record& record = *found;

    // Counts go up and down by one: open, open, close leaves 1. A close that comes first gives -1.
    if (value == ROXL_STATS_OPEN || value == ROXL_STATS_CLOSE)
        record.open_count += value == ROXL_STATS_OPEN ? 1 : -1;
    else if (value == ROXL_STATS_LOCK || value == ROXL_STATS_UNLOCK)
        record.lock_count += value == ROXL_STATS_LOCK ? 1 : -1;
    else if (const ValueInfo* info = Info(value); info && info->flag)
    {
        // Setting a flag again changes nothing, but each detail is appended, so a value reported
        // twice with a text has two texts.
        info->set(record);
        if (detail)
            Index().AddDetail(record, value, *detail);
    }

    if (debug)
    {
        gRoxLumen.DebugMessage(kAddStats,
                               file + (record.file_exists ? " exists as per pStat->file_exists"
                                                          : " does not exist as per pStat->file_exists"),
                               "");
        gRoxLumen.DebugMessage(kAddStats,
                               file + (record.file_existence_is_defined
                                           ? " file_existence_is_defined = TRUE "
                                           : " file_existence_is_defined = FALSE"),
                               "");
    }
}

// Matches decides in both branches, so the result is the same with the test switch on or off; the
// switch only adds messages and a slower walk.
ZynRoxLumenStats::StringList ZynRoxLumenStats::MatchStats(ROXL_STATS_VAL value, const std::string* file)
{
    static const std::string kSwitch = "StatsMatchStats";
    const bool debug = ZynSystemTools::TestSwitchIsSetTo(kSwitch) != 0;
    if (debug)
        gRoxLumen.DebugMessage(kMatchStats,
                               "entering with " + (file ? *file : std::string("NULL")) +
                                   " and val = " + GetStatValName(value),
                               "");
    StringList result;
    if (!debug)
    {
        // The map is ordered by key: the result is ascending as it is collected.
        if (file)
        {
            // One lookup instead of a walk: the result is empty or holds just this key.
            const Record* found = Index().Find(*file);
            if (found && Matches(*found, value))
                result.push_back(*file);
            return result;
        }
        for (const auto& [key, record] : Index().Sorted())
            if (Matches(*record, value))
                result.emplace_back(key);
        return result;
    }
    // Walks every key even when a file is given, so that the messages show each record; the filter
    // is applied only at the end.
    for (const auto& [keyText, recordOfKey] : Index().Sorted())
    {
        const std::string key(keyText);
        const Record& record = *recordOfKey;
        gRoxLumen.DebugMessage(kMatchStats, "traversing " + key, "");
        const bool add = Matches(record, value);
        if (value >= ROXL_STATS_ATTR_CHANGED && value <= ROXL_STATS_DSDZ_ATTR_CHANGED)
        {
            // Needs no null test: every number from 10 to 17 is an enumerator with a flag.
            const ValueInfo* info = Info(value);
            // Skips the common prefix by its length, 11 characters: ROXL_STATS_ATTR_CHANGED
            // becomes ATTR_CHANGED, logged in lower case as the member name.
            std::string member = info->name + std::string("ROXL_STATS_").size();
            gRoxLumen.DebugMessage(kMatchStats,
                                   "pStat->" + ZynStringTools::ToLower(member) + " = " +
                                       Bit(info->flag(record)) +
                                       " pStat->file_exists = " + Bit(record.file_exists),
                                   "");
        }
        gRoxLumen.DebugMessage(kMatchStats, "traversing " + key + ", add = " + Bit(add), "");
        if (add && (!file || *file == key))
        {
            gRoxLumen.DebugMessage(kMatchStats, "traversing " + key + ", pushback!", "");
            result.push_back(key);
        }
    }
    return result;
}

// Reduces the path to a file name, or takes it whole if that is empty, and asks MatchStats for
// this single key. The existence condition of Matches therefore applies here as well.
bool ZynRoxLumenStats::HasFileStat(ROXL_STATS_VAL value, const std::string& path)
{
    std::string key = ZynFileTools::GetFileName(path);
    if (key.empty())
        key = path;
    return !MatchStats(value, &key).empty();
}

// Reads the marks, not the records, with the same split as AddStats. It is thus true for a
// reported ROXL_STATS_OPEN, which MatchStats never lists.
bool ZynRoxLumenStats::WasRecorded(ROXL_STATS_VAL value) const
{
    if (value >= 0 && static_cast<size_t>(value) < recorded_values.size())
        return recorded_values[value];
    return recorded_other_values.count(value) != 0;
}

ZynRoxLumenStats::StringList ZynRoxLumenStats::GetDetails(const std::string& key, ROXL_STATS_VAL value)
{
    // An unknown key ends the query quietly, before the value is examined; the warning below comes
    // only for a known key.
    const Record* found = Index().Find(key);
    if (!found)
        return {};
    const ValueInfo* info = Info(value);
    if (!info || !info->hasDetails)
    {
        gRoxLumen.SevereWarning("Internal error in Stats handling", "");
        return {};
    }
    return Index().DetailsOf(*found, value);
}

std::string ZynRoxLumenStats::GetStatValName(int value)
{
    // A gap or out-of-range number still gets a text: 18 gives "Unknown statval 18".
    const ValueInfo* info = Info(value);
    return info ? info->name : "Unknown statval " + std::to_string(value);
}

int ZynRoxLumenStats::GetSublistType(int value)
{
    const ValueInfo* info = Info(value);
    if (!info || info->detailKind < 0)
    {
        ZynMessageCatalogue::Report(gMessageCatalogue, 51, "Stats value without sublist type!");
        // The existence values also have kind 0, so only the message sets this case apart.
        return 0;
    }
    return info->detailKind;
}

// Reads the bare flag, without the existence condition of Matches: a flag on a file that does not
// exist counts here but is not listed by MatchStats.
bool ZynRoxLumenStats::FlagIsSet(const ZynRoxLumenFileStat& record, int value)
{
    const Flag flag = FlagOf(value);
    return flag && flag(record);
}

// Lets a caller that tests many records for one value look the table up once.
ZynRoxLumenStats::Flag ZynRoxLumenStats::FlagOf(int value)
{
    const ValueInfo* info = Info(value);
    return info ? info->flag : nullptr;
}

const ZynRoxLumenFileStat* ZynRoxLumenStats::GetFileStat(const std::string& key) const
{
    return Index().Find(key);
}

std::vector<std::string> ZynRoxLumenStats::GetKeys() const
{
    // Copies the keys, so the result outlives later records and a reset, unlike the views from
    // GetRecords.
    std::vector<std::string> keys;
    const std::vector<FileIndex::Entry>& sorted = Index().Sorted();
    keys.reserve(sorted.size());
    for (const auto& entry : sorted)
        keys.emplace_back(entry.first);
    return keys;
}

const ZynRoxLumenStats::RecordList& ZynRoxLumenStats::GetRecords() const
{
    // Hands out the index's own list, which is rebuilt in place at the next query after a new key;
    // do not keep entries across AddStats.
    return Index().Sorted();
}

ZynRoxLumenStats::RecordList ZynRoxLumenStats::GetRecordsWhere(bool (*keep)(const std::string& key), size_t& widest,
                                                               size_t& count) const
{
    return Index().SortedWhere(keep, widest, count);
}

std::string ZynRoxLumenStats::GetClassifiedFileList(ROXL_STATS_VAL value)
{
    std::string text;
    // Depends on the value alone, so it is fetched once for all lines.
    const std::string tag = GetClassification(value);
    for (const std::string& key : MatchStats(value))
    {
        // The break goes before every line but the first, so the text does not end with one.
        if (!text.empty())
            text += "\n";
        text += ZynStringTools::FillUp(key, 35) + tag;
    }
    return text;
}

std::string ZynRoxLumenStats::GetErrorFileSection(ROXL_STATS_VAL value)
{
    const std::string list = GetClassifiedFileList(value);
    // Without files there is no header either; GetErrorFileSections relies on the empty text to
    // leave the section out.
    return list.empty() ? std::string() : GetErrorFileHeader(value) + "\n\n" + list;
}

std::string ZynRoxLumenStats::GetErrorFileSections(const ValueList& values)
{
    std::string text;
    for (ROXL_STATS_VAL value : values)
    {
        const std::string section = GetErrorFileSection(value);
        // Skipping before the separator is added keeps gaps from doubling: if the middle one of
        // three sections is empty, the other two stand one blank line apart.
        if (section.empty())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += section;
    }
    return text;
}

std::string ZynRoxLumenStats::GetErrorFileText()
{
    return GetErrorFileSections(error_file_categories);
}

void ZynRoxLumenStats::Write(const std::string& text, bool toConsole)
{
    // With toConsole false and no report stream open, the text is dropped silently.
    if (toConsole)
        gConsoleLog << text;
    else if (report_stream)
        *report_stream << text;
}

void ZynRoxLumenStats::WriteLn(const std::string& text, bool toConsole)
{
    Write(text, toConsole);
    WriteEndl(toConsole);
}

void ZynRoxLumenStats::WriteEndl(bool toConsole)
{
    // The report is a string stream in memory, so a plain newline is enough there.
    if (toConsole)
        gConsoleLog << std::endl;
    else if (report_stream)
        *report_stream << '\n';
}

void ZynRoxLumenStats::WriteIndented(int count, const std::string& text, bool toConsole)
{
    // A negative count means no indent; converted to a string length as it is, it would become a
    // huge number and make the constructor throw.
    Write(std::string(count > 0 ? count : 0, ' ') + text, toConsole);
}

void ZynRoxLumenStats::WriteIndentedLn(int count, const std::string& text, bool toConsole)
{
    WriteIndented(count, text, toConsole);
    WriteEndl(toConsole);
}

void ZynRoxLumenStats::WriteField(const std::string& label, const std::string& value)
{
    if (!value.empty())
        WriteLn(label + value, false);
}

void ZynRoxLumenStats::ResetForTests()
{
    // Ends the life of every record pointer and key view handed out before.
    Index().Clear();
    // Works on the global object, being static; the category lists stay, as only the constructor
    // fills them.
    gRoxLumenStats.recorded_values.fill(false);
    gRoxLumenStats.recorded_other_values.clear();
    gRoxLumenStats.part_number_index.clear();
    gRoxLumenStats.report_stream.reset();
}
