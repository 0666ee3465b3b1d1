#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The statistics values a run records per file. Numbers are fixed: they also arrive from the NX wrapper
// library through its statistics callback.
enum ROXL_STATS_VAL : int
{
    ROXL_STATS_FILEEXISTS = 0,
    ROXL_STATS_FILEEXISTS_NOT = 1,
    ROXL_STATS_ATTR_CHANGED = 10,
    ROXL_STATS_ATTRINST_CHANGED = 11,
    ROXL_STATS_MD_ATTR_CHANGED = 12,
    ROXL_STATS_DRW_ATTR_CHANGED = 13,
    ROXL_STATS_RF_ATTR_CHANGED = 14,
    ROXL_STATS_ASSOC_CHANGED = 15,
    ROXL_STATS_VEK_INVALID = 16,
    ROXL_STATS_DSDZ_ATTR_CHANGED = 17,
    ROXL_STATS_C_STRUCT_HAS_COMP = 20,
    ROXL_STATS_C_STRUCT_HAS_BROKEN = 21,
    ROXL_STATS_C_STRUCT_HAS_BROKEN_MISS = 22,
    ROXL_STATS_C_STRUCT_HAS_BROKEN_UUID = 23,
    ROXL_STATS_C_STRUCT_HAS_ASYNCH = 24,
    ROXL_STATS_C_STRUCT_CHANGED_ADD = 30,
    ROXL_STATS_C_STRUCT_CHANGED_ADD_COMP = 31,
    ROXL_STATS_C_STRUCT_CHANGED_REM = 32,
    ROXL_STATS_C_STRUCT_CHANGED_REM_COMP = 33,
    ROXL_STATS_C_STRUCT_CHANGED_REM_BROKEN = 34,
    ROXL_STATS_C_STRUCT_CHANGED_REPL = 35,
    ROXL_STATS_C_STRUCT_CHANGED_REPL_COMP_BY_FILE = 36,
    ROXL_STATS_C_STRUCT_USE_COMP_FOR_FILE = 37,
    ROXL_STATS_C_TRAFO_CHANGED = 40,
    ROXL_STATS_C_STRUCT_HAS_TEMPLATE = 50,
    ROXL_STATS_C_STRUCT_HAS_EDULIC = 51,
    ROXL_STATS_C_STRUCT_HAS_REPERR = 52,
    ROXL_STATS_C_STRUCT_HAS_FLEXIBLE = 53,
    ROXL_STATS_C_STRUCT_HAS_INACTIVE = 54,
    ROXL_STATS_C_STRUCT_HAS_RELCFL = 55,
    ROXL_STATS_IDENT_FILES = 60,
    ROXL_STATS_HAS_CHILD_FILE = 70,
    ROXL_STATS_HAS_INVALID_CST = 71,
    ROXL_STATS_HAS_BROKEN_DT = 72,
    ROXL_STATS_IS_FAMILY_PART = 73,
    ROXL_STATS_NONASSOC_DRAW = 74,
    ROXL_STATS_HAS_SUPP_CST = 75,
    ROXL_STATS_WAS_TRANSIENTIFIED = 76,
    ROXL_STATS_WAS_PERSISTIFIED = 77,
    ROXL_STATS_OPEN = 80,
    ROXL_STATS_CLOSE = 81,
    ROXL_STATS_LOCK = 82,
    ROXL_STATS_UNLOCK = 83,
    ROXL_STATS_WAS_EXTRACTED = 84
};

// What the run learnt about one file: its existence, and per statistics value a flag. The detail texts
// that came with the values are kept beside the records (few records carry any), found by the record.
struct ZynRoxLumenFileStat
{
    // A flag per value, one bit each: a record is made for every file and instance the run reports on.
    bool file_existence_is_defined : 1 = false;
    bool file_exists : 1 = false;
    bool attr_changed : 1 = false;
    bool attrinst_changed : 1 = false;
    bool md_attr_changed : 1 = false;
    bool drw_attr_changed : 1 = false;
    bool dsdz_attr_changed : 1 = false;
    bool rf_attr_changed : 1 = false;
    bool assoc_changed : 1 = false;
    bool vek_invalid : 1 = false;
    bool c_struct_has_template : 1 = false;
    bool c_struct_has_edulic : 1 = false;
    bool c_struct_has_reperr : 1 = false;
    bool c_struct_has_flexible : 1 = false;
    bool c_struct_has_inactive : 1 = false;
    bool c_struct_has_relcfl : 1 = false;
    bool c_struct_has_comp : 1 = false;
    bool c_struct_has_broken : 1 = false;
    bool c_struct_has_broken_miss : 1 = false;
    bool c_struct_has_broken_uuid : 1 = false;
    bool c_struct_has_asynch : 1 = false;
    bool c_struct_changed_add : 1 = false;
    bool c_struct_changed_add_comp : 1 = false;
    bool c_struct_changed_rem : 1 = false;
    bool c_struct_changed_rem_broken : 1 = false;
    bool c_struct_changed_rem_comp : 1 = false;
    bool c_struct_changed_repl : 1 = false;
    bool c_struct_changed_repl_comp_by_file : 1 = false;
    bool c_struct_use_comp_for_file : 1 = false;
    bool c_trafo_changed : 1 = false;
    bool was_extracted : 1 = false;
    bool ident_files : 1 = false;
    bool has_child_file : 1 = false;
    bool has_invalid_cst : 1 = false;
    bool has_supp_cst : 1 = false;
    bool has_broken_dt : 1 = false;
    bool is_family_part : 1 = false;
    bool was_transientified : 1 = false;
    bool was_persistified : 1 = false;
    bool nonassoc_draw : 1 = false;
    int32_t open_count = 0;
    int32_t lock_count = 0;
};

// The run statistics: one record per file key (the file-name part of the reported name), the values
// recorded in the run, and the reports built from them (processed-files report, warning summary, check
// report, error-file sections, rename report). Recording never logs (but under its test switch), never
// changes the run status and never fails.
class ZynRoxLumenStats
{
public:
    using StringList = std::list<std::string>;
    using ValueList = std::vector<ROXL_STATS_VAL>;

    ZynRoxLumenStats();
    virtual ~ZynRoxLumenStats();
    ZynRoxLumenStats(const ZynRoxLumenStats&) = delete;
    ZynRoxLumenStats& operator=(const ZynRoxLumenStats&) = delete;

    // --- recording and queries
    // detail null: no detail; an empty text is a detail of its own.
    void AddStats(const std::string& file, ROXL_STATS_VAL value, const std::string* detail = nullptr);
    // The keys that carry the value, ascending; file (a key) filters, null: all files.
    StringList MatchStats(ROXL_STATS_VAL value, const std::string* file = nullptr);
    bool HasFileStat(ROXL_STATS_VAL value, const std::string& path);
    bool WasRecorded(ROXL_STATS_VAL value) const;
    StringList GetDetails(const std::string& key, ROXL_STATS_VAL value);
    static std::string GetStatValName(int value);
    static int GetSublistType(int value);
    // The record of a key, or null.
    const ZynRoxLumenFileStat* GetFileStat(const std::string& key) const;
    // Every key of the per-file map, ascending.
    std::vector<std::string> GetKeys() const;
    // Every key with its record, keys ascending, without copies; valid until the next record or reset.
    using RecordList = std::vector<std::pair<std::string_view, const ZynRoxLumenFileStat*>>;
    const RecordList& GetRecords() const;
    // The keys that keep passes with their records, keys ascending, made for the caller (the list of every
    // key is not made for it); widest gets the length of the longest of all keys, count their number.
    RecordList GetRecordsWhere(bool (*keep)(const std::string& key), size_t& widest, size_t& count) const;
    // Whether the record carries the flag of the value (false for values without a flag).
    static bool FlagIsSet(const ZynRoxLumenFileStat& record, int value);
    // The reader of the value's flag in a record; null for values without a flag.
    using Flag = bool (*)(const ZynRoxLumenFileStat&);
    static Flag FlagOf(int value);

    // --- error-file texts
    std::string GetClassifiedFileList(ROXL_STATS_VAL value);
    std::string GetErrorFileSection(ROXL_STATS_VAL value);
    std::string GetErrorFileSections(const ValueList& values);
    std::string GetErrorFileText();

    // --- vocabulary: texts of each value
    // kind 1 the label, 2 the check code, any other the description.
    static std::string GetDescription(int value, int kind);
    static std::string GetSublistHeading(int value);
    static std::string GetWarningDescription(int value);
    static std::string GetClassification(int value);
    static std::string GetErrorFileHeader(int value);

    // --- output: to the console log, or to the check report file when one is open
    void Write(const std::string& text, bool toConsole);
    void WriteLn(const std::string& text, bool toConsole);
    void WriteEndl(bool toConsole);
    void WriteIndented(int count, const std::string& text, bool toConsole);
    void WriteIndentedLn(int count, const std::string& text, bool toConsole);
    // Only a value that is not empty, and only to the report file.
    void WriteField(const std::string& label, const std::string& value);

    // --- check report file
    void WriteCheckReport();
    void BuildPartNumberIndex();
    void WriteReportHeader();
    void WriteReportBody();
    void WriteReportEnd();
    void WriteCategoryBlock(ROXL_STATS_VAL value);
    void WriteDocumentSection();
    void WriteDocumentBlock(const std::string& key);
    void WriteSummaryTable();
    void WriteSummaryRows(const std::string& partNumber, const std::string& key, bool& first);
    void WriteDetails(const std::string& key, ROXL_STATS_VAL value, int indent, bool useDisplayNames,
                      bool condensed, const std::string& prefix);
    std::string GetDisplayName(const std::string& key) const;
    // The path the check report is written to.
    std::string GetCheckReportPath() const;

    // --- processed-files report and warning summary
    void WriteProcessedFilesReport();
    void WriteWarningSummary();
    bool WriteWarningBlock(ROXL_STATS_VAL value, bool toConsole);
    void AppendLongChanges(const std::string& key, ROXL_STATS_VAL value, const std::string& letter,
                           int indent, std::string& text);

    // --- rename report
    void WriteRenameReport(const std::string& rootPath, std::map<std::string, std::string> names,
                           const std::string& listFile, const std::string& excluded);

    // --- registration at start-up: the engine's statistics seam and the wrapper library's callback
    static void RegisterWithEngine();

    // Empties the per-file map, the recorded values and the part-number index; used only by tests.
    static void ResetForTests();

private:
    // The check report is built here and replaces its file as a whole once it is complete.
    std::unique_ptr<std::ostringstream> report_stream;
    ValueList report_categories;
    ValueList info_categories;
    ValueList warning_categories;
    ValueList error_file_categories;
    // The values recorded in the run: a flag per enumerator, a set for any other number.
    std::array<bool, ROXL_STATS_WAS_EXTRACTED + 1> recorded_values{};
    std::set<int> recorded_other_values;
    // Part number -> the keys of the files it contains; read only by the check report's summary.
    std::map<std::string, std::vector<std::string>> part_number_index;
};

// The one statistics store of the run.
extern ZynRoxLumenStats gRoxLumenStats;
