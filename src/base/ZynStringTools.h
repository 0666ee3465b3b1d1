#pragma once
#include "ZynAttrMatch.h"
#include "ZynMatchCondition.h"
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// How a value is matched against a pattern.
enum string_match_type
{
    FULL_MATCH = 1,
    FULL_MATCH_NON_CASE_SENSITIVE = 2,
    PARTIAL_MATCH = 3,
    PARTIAL_MATCH_NON_CASE_SENSITIVE = 4,
    PATTERN_MATCH = 5,
    PATTERN_MATCH_NON_CASE_SENSITIVE = 6
};

// Static operations on texts of 8-bit characters. Never instantiated.
class ZynStringTools
{
public:
    ZynStringTools() = delete;

    // Detailed logging of the class: decided once, from test switch "ZynStringTools" or "ZYNTOOLSDEBUG".
    static bool IsDebugOn();
    // Makes the next IsDebugOn decide again; used only by tests.
    static void ResetDebugFlagForTests();
    // Writes the class's internal error as a severe warning; line <= 0 leaves out the place.
    static void InternalError(const std::string& operation, int line = 0, const std::string& file = "",
                              const std::string& reason = "");

    // Padding, prefixes, suffixes, substrings, case.
    static std::string FillUp(const std::string& text, int maxlen, bool atFront = false, char fill = ' ');
    static bool StartsWith(const std::string& text, const std::string& prefix, bool exact = true);
    static bool EndsWith(const std::string& text, const std::string& suffix, bool exact = true);
    static bool StartsWith(const std::u16string& text, const std::u16string& prefix);
    static bool EndsWith(const std::u16string& text, const std::u16string& suffix);
    static bool Contains(const std::string& text, const std::string& sub);
    static std::string ToLower(const std::string& text);
    static std::string ToUpper(const std::string& text);

    // Stripping and cutting.
    static std::string Strip(const std::string& text, const char* ch = nullptr, int mode = 0);
    static std::string CutCharacters(const std::string& text, int n, int mode);
    static std::string TrimFromChar(const std::string& text, char ch, int occurrence, int side, int withChar);
    static bool HasNoUmlauts(const std::string& text);
    static std::string StripTrailingDelimiters(const std::string& path);

    // Lookups in lists and files.
    static std::string FindFirstContaining(const std::list<std::string>& items, const std::string& sub);
    static std::string FindFirstEndingWith(const std::list<std::string>& items, const std::string& suffix);
    static int FindLineInFile(const std::string& fileName, const std::string& sub,
                              std::string* line = nullptr);

    // Matching by match type and by wildcard pattern.
    static std::string MatchTypeToString(int type);
    static bool Matches(const std::string& value, const std::string& pattern, int type);
    static bool IsLike(const std::string& value, const std::string& pattern);
    static bool CharIsLike(const std::string& c, const std::string& pattern, int& advance);
    static bool CheckPattern(const std::string& pattern);
    static std::string AttrMatchToString(const ZynAttrMatch& match, const std::string& prefix, int indent,
                                         int oneLine);
    static bool MatchesCondition(const std::string& value, const ZynMatchCondition& condition);
    static bool MatchesAllConditions(const std::string& value,
                                     const std::vector<ZynMatchCondition>& conditions);

    // XML text: toXml non-zero escapes, zero turns back.
    static std::string ReplaceSpecialXMLChars(const std::string& text, int toXml, int withLineFeeds);
    // Whether the text holds a character that escaping for XML replaces (or whose escape a trace shows).
    static bool HasSpecialXMLChars(const std::string& text, int withLineFeeds);

    // Replaces occurrences of substring; count is a limit on input and the number of replacements on output.
    static std::string ReplaceSubString(const std::string& text, const std::string& substring,
                                        const std::string& replacement, int* count = nullptr,
                                        const std::vector<std::string>* omitList = nullptr);
    static std::string ReplaceTrailingSubString(const std::string& text, const std::string& suffix,
                                                const std::string& replacement);
    static std::string ChopTrailingDelimiter(const std::string& path);
    static std::string ShortenInMiddle(const std::string& text, int maxLength, int keptLength);
    static std::string Exportify(const std::string& text, const char* charList = nullptr,
                                 const std::string* target = nullptr);
    static std::string ExportifyFileName(const std::string& path, const char* charList = nullptr,
                                         const std::string* target = nullptr);

    // Tokenizing, splitting and joining.
    static std::list<std::string> Tokenize(const std::string& text, const std::string& delimiter,
                                           int dropEmpty = 0);
    static std::vector<std::string> TokenizeToVector(const std::string& text, const std::string& delimiter,
                                                     int dropEmpty = 0);
    static std::map<std::string, std::string> TokenizeToSet(const std::string& text,
                                                            const std::string& delimiter, int dropEmpty = 0);
    static std::map<std::string, std::string> DblTokenize(const std::string& text, const std::string& first,
                                                          const std::string& second, int dropEmpty = 0);
    static void SplitAtChar(const char* text, std::vector<std::string>* items,
                            const char* separator = nullptr);
    static std::map<std::string, std::string> ParsePairList(const std::string& text,
                                                            const std::string& separator, int numbered = 0);
    static std::string MakePairList(const std::map<std::string, std::string>& pairs,
                                    const std::string& separator);
    static std::list<std::string> SplitBracketList(const std::string& text,
                                                   const std::string& openingBracket);
    static std::string JoinToString(const std::list<std::string>& items, const char* separator = nullptr);
    static std::string JoinWithSeparator(const std::list<std::string>& items, const std::string& separator);
    static std::string JoinMapKeys(const std::map<std::string, std::string>& map, const std::string& prefix,
                                   const std::string& separator, const std::string& suffix);
    static std::string RepeatChar(char c, int count);
    static std::string RulerLine();

    // List and pattern checks, name shrinking.
    static bool ListContains(const std::map<std::string, int>& entries, const std::string& value);
    static int CheckMultiPattern(const std::string& pattern, const std::string& values,
                                 const std::string& caseSensitivity, std::list<std::string>* keys);
    static std::map<std::string, std::string> ListDifference(const std::list<std::string>& a,
                                                             const std::list<std::string>& b);
    static std::string Shrink(const std::string& text, const std::string& separator, int mode,
                              const std::string& keepPatterns);

    // Truth values, number texts and counter tags.
    static bool IsTrue(const std::string& text);
    static bool IsFalse(const std::string& text);
    static bool IsBoolean(const std::string& text);
    static bool IsNumber(const std::string& text);
    static bool IsDigitsOnly(const std::string& text);
    static std::string GroupDigits(const std::string& text, const std::string& separator, int groupSize);
    static std::string RemoveNumberSeparators(const std::string& text);
    static std::string CounterTag(int index, int total);
    static bool SplitTrailingNumber(const std::string& name, std::string& base, std::string& number);

    // Built-in checks of replacement and matching, run under test switch "VeuillezTesterMoi".
    static void SelfTest();
    // Numbers the next self-test's checks from 1 again, as in a new process; used only by tests.
    static void ResetSelfTestNumbersForTests();

#include "ZynStringTools_Encoding.inc"

private:
    static int smDebugFlag;
    static int smDebugDecided;
};

// Single checks of the built-in self-test; the first failing one aborts the run.
void ZynReplaceTestSingle(const char* input, const char* substring, const char* replacement,
                          const char* expected);
void ZynMatchTestSingle(const char* value, const char* pattern, int matchType, bool expected);
void ZynMatchPathSingle(const char* path, const char* patternPath, int matchType, bool expected,
                        bool wholeText, int first, int last);
