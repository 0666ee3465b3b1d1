/*
 * Dumps, converts, compares and orders string lists and string maps. The dump functions format
 * their lines through shared helpers and send them to gRoxLumen, while WriteMapToFile goes to
 * disk; the forms taking char arrays copy them into a container and pass it to the container form.
 * Maps from string to int serve as sets in which the keys alone count: Diff and SameFileNames turn
 * lists into such sets, and Differ and SameFileNames rest on the result of Diff. The message type
 * of the dumps is static state, set before a dump and put back at its end.
 */
#include "ZynSTLTools.h"
#include "ZynFileSystem.h"
#include "ZynFileTools.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <cstring>
#include <set>

int ZynSTLTools::smDumpMessageType = ZynRoxLumen::MSG_INFO;
const std::string ZynSTLTools::smDumpRuler(52, '-');

namespace
{
// Width of the key column of a map dump.
constexpr int kKeyColumnWidth = 50;

// A file line that ZynAppendLine would not write.
const char* const kNullLine = "ZYN_NULL_LINE";
} // namespace

void ZynSTLTools::SetDumpMessageType(int type)
{
    smDumpMessageType = type;
}

void ZynSTLTools::WriteDumpLine(const std::string& line)
{
    gRoxLumen.InfoMessage(line, "", smDumpMessageType, 1, 0, 0, 0);
}

// An empty prefix gives an empty lead, so that unprefixed lines do not start with a stray blank.
std::string ZynSTLTools::DumpLead(const std::string& prefix)
{
    return prefix.empty() ? std::string() : prefix + " ";
}

// The digit count of the total is the width handed to FillUp: with 120 entries it is 3, so that
// entry 7 takes as much room as entry 120 and the texts behind the numbers line up.
std::string ZynSTLTools::DumpIndex(std::size_t index, std::size_t count)
{
    const std::string total = ZynSystemTools::Itoa(count);
    const std::string number = ZynSystemTools::Itoa(index);
    return "[" + ZynStringTools::FillUp(number, static_cast<int>(total.size()), true) + "|" + total + "] ";
}

void ZynSTLTools::DumpList(const std::list<std::string>& list, const std::string& prefix)
{
    const std::string lead = DumpLead(prefix);
    WriteDumpLine(lead + smDumpRuler);
    std::size_t index = 0;
    for (const std::string& item : list)
        WriteDumpLine(lead + DumpIndex(++index, list.size()) + item);
    // An empty list still gives both rulers with this marker between them, so the log shows that
    // the dump took place.
    if (list.empty())
        WriteDumpLine(lead + "<empty list>");
    WriteDumpLine(lead + smDumpRuler);
    // Reset only after the closing ruler, because WriteDumpLine reads the type anew for each line;
    // an earlier reset would give the last lines another type.
    smDumpMessageType = ZynRoxLumen::MSG_INFO;
}

// The array must end with a null pointer, which is the loop's only stop. An array holding nothing
// but that null is dumped as an empty list, whereas a null array gives a single line without
// rulers.
void ZynSTLTools::DumpList(const char* const* items, const std::string& prefix)
{
    if (items == nullptr)
    {
        WriteDumpLine(prefix + " ppLeft = NULL");
        return;
    }
    std::list<std::string> list;
    for (; *items != nullptr; ++items)
        list.push_back(*items);
    DumpList(list, prefix);
}

// The removal text is cut from the printed copies only; the map keeps its entries. Two keys that
// differ just by that text therefore print alike but are still numbered and counted as two
// entries.
void ZynSTLTools::DumpMap(const std::map<std::string, std::string>& map, const std::string& prefix,
                          int showValues, const std::string& removal)
{
    const std::string lead = DumpLead(prefix);
    WriteDumpLine(lead + smDumpRuler);
    std::size_t index = 0;
    for (const auto& [entryKey, entryValue] : map)
    {
        std::string key = entryKey;
        std::string value = entryValue;
        if (!removal.empty())
        {
            key = ZynStringTools::ReplaceSubString(key, removal, "");
            value = ZynStringTools::ReplaceSubString(value, removal, "");
        }
        WriteDumpLine(lead + DumpIndex(++index, map.size()) + ZynStringTools::FillUp(key, kKeyColumnWidth) +
                      (showValues ? " | " + value : std::string()));
    }
    if (map.empty())
        WriteDumpLine(lead + "<empty map>");
    WriteDumpLine(lead + smDumpRuler);
    smDumpMessageType = ZynRoxLumen::MSG_INFO;
}

// Walks both arrays in step and stops at the first null in either, so surplus entries of the
// longer one are left out. A key that occurs twice keeps its later value, and the dump comes out
// in key order, not in array order.
void ZynSTLTools::DumpMap(const char* const* keys, const char* const* values, const std::string& prefix,
                          int showValues)
{
    if (keys == nullptr)
    {
        WriteDumpLine(prefix + " ppLeft = NULL");
        return;
    }
    if (values == nullptr)
    {
        WriteDumpLine(prefix + " ppRight = NULL");
        return;
    }
    std::map<std::string, std::string> map;
    for (; *keys != nullptr && *values != nullptr; ++keys, ++values)
        map[*keys] = *values;
    DumpMap(map, prefix, showValues, "");
}

// An empty map leaves no file behind: an existing one is removed and none is written. With
// withValues at zero the lines hold the keys alone and the separator is ignored.
void ZynSTLTools::WriteMapToFile(const std::map<std::string, std::string>& map, const std::string& path,
                                 int withValues, const std::string& separator)
{
    if (ZynFileTools::Exists(path))
    {
        gRoxLumen.Message(path + " already exists, deleting", "", ZynRoxLumen::MSG_WARNING);
        if (map.empty())
        {
            ZynFileTools::RemoveFile(path);
            return;
        }
    }
    if (map.empty())
        return;
    std::string content;
    for (const auto& [key, value] : map)
    {
        const std::string line = key + (withValues ? separator + value : std::string());
        // The finished line is compared, not the key: with values, a key equal to the marker is
        // still written unless separator and value are both empty.
        if (line != kNullLine)
            content += line + "\n";
    }
    // The new content replaces the old file only once it is written completely.
    std::string error;
    if (!ZynFileSystem::WriteFileReplacing(path, content, error))
        gRoxLumen.SevereWarning(">" + path + "< could not be written", error);
}

std::map<std::string, int> ZynSTLTools::ListToSet(const std::list<std::string>& list)
{
    std::map<std::string, int> set;
    for (const std::string& item : list)
        set[item] = 1;
    return set;
}

std::map<std::string, std::string> ZynSTLTools::ListToMap(const std::list<std::string>& list)
{
    std::map<std::string, std::string> map;
    for (const std::string& item : list)
        map[item] = "1";
    return map;
}

// The keys come out in ascending order without duplicates, so a list sent through ListToMap and
// back loses its own order and its repeated entries.
std::list<std::string> ZynSTLTools::MapToList(const std::map<std::string, std::string>& map)
{
    std::list<std::string> list;
    for (const auto& entry : map)
        list.push_back(entry.first);
    return list;
}

void ZynSTLTools::AppendList(std::list<std::string>& destination, const std::list<std::string>& source)
{
    destination.insert(destination.end(), source.begin(), source.end());
}

std::string ZynSTLTools::ListToString(const std::list<std::string>& list)
{
    std::string text;
    for (const std::string& item : list)
        text += "[" + item + "]";
    return text;
}

std::string ZynSTLTools::MapToString(const std::map<std::string, std::string>& map)
{
    std::string text;
    for (const auto& [key, value] : map)
        text += "[" + key + "|" + value + "]";
    return text;
}

// Only keys are looked up; the values of both inputs play no part. For keys {a, b} and {b, c} the
// first loop records a as 1, the second records c as 2, and b is left out.
std::map<std::string, int> ZynSTLTools::Diff(const std::map<std::string, int>& first,
                                             const std::map<std::string, int>& second)
{
    std::map<std::string, int> difference;
    for (const auto& entry : first)
        if (second.find(entry.first) == second.end())
            difference[entry.first] = 1;
    for (const auto& entry : second)
        if (first.find(entry.first) == first.end())
            difference[entry.first] = 2;
    return difference;
}

std::map<std::string, int> ZynSTLTools::Diff(const std::list<std::string>& first,
                                             const std::list<std::string>& second)
{
    return Diff(ListToSet(first), ListToSet(second));
}

bool ZynSTLTools::Differ(const std::map<std::string, int>& first, const std::map<std::string, int>& second)
{
    return !Diff(first, second).empty();
}

// Order and repetition do not count, since both lists become sets first: [a, b, a] and [b, a] do
// not differ.
bool ZynSTLTools::Differ(const std::list<std::string>& first, const std::list<std::string>& second)
{
    return !Diff(first, second).empty();
}

// Both lists pass through sets, so the result is sorted and free of duplicates: [c, b, a, b] less
// [c] gives [a, b].
std::list<std::string> ZynSTLTools::Subtract(const std::list<std::string>& first,
                                             const std::list<std::string>& second)
{
    const std::set<std::string> removed(second.begin(), second.end());
    const std::set<std::string> kept(first.begin(), first.end());
    std::list<std::string> result;
    for (const std::string& item : kept)
        if (removed.find(item) == removed.end())
            result.push_back(item);
    return result;
}

// The result carries "1" for each remaining key; the values of the first map are not taken over.
std::map<std::string, std::string> ZynSTLTools::Subtract(const std::map<std::string, std::string>& first,
                                                         const std::map<std::string, std::string>& second)
{
    std::map<std::string, std::string> result;
    for (const auto& entry : first)
        if (second.find(entry.first) == second.end())
            result[entry.first] = "1";
    return result;
}

// Entries are compared in the form GetUniquePath gives them, on both sides. An entry of the first
// list that matches path may be absent from the second; an empty path exempts nothing. An empty
// first list is a subset of whatever the second holds.
bool ZynSTLTools::PathListIsSubset(const std::string& path, const std::list<std::string>& first,
                                   const std::list<std::string>& second)
{
    std::set<std::string> normalisedSecond;
    for (const std::string& entry : second)
        normalisedSecond.insert(ZynSystemTools::GetUniquePath(entry, 0));
    const std::string skipped = ZynSystemTools::GetUniquePath(path, 0);
    for (const std::string& entry : first)
    {
        const std::string normalised = ZynSystemTools::GetUniquePath(entry, 0);
        const bool tested = path.empty() || normalised != skipped;
        if (tested && normalisedSecond.find(normalised) == normalisedSecond.end())
            return false;
    }
    return true;
}

std::list<std::string> ZynSTLTools::FilterList(const std::list<std::string>& list,
                                               const std::vector<ZynMatchCondition>& conditions)
{
    std::list<std::string> result;
    for (const std::string& item : list)
        if (ZynStringTools::MatchesAllConditions(item, conditions))
            result.push_back(item);
    return result;
}

// Paths that share a file name fall together into one key, so the set can be smaller than the
// list.
std::map<std::string, int> ZynSTLTools::FileNameSet(const std::list<std::string>& paths)
{
    std::map<std::string, int> names;
    for (const std::string& path : paths)
        names[ZynFileTools::GetFileName(path)] = 1;
    return names;
}

std::map<std::string, int> ZynSTLTools::FileNameSet(const std::map<std::string, int>& paths)
{
    std::map<std::string, int> names;
    for (const auto& entry : paths)
        names[ZynFileTools::GetFileName(entry.first)] = 1;
    return names;
}

bool ZynSTLTools::SameFileNames(const std::list<std::string>& first, const std::list<std::string>& second)
{
    return SameFileNames(ListToSet(first), ListToSet(second));
}

bool ZynSTLTools::SameFileNames(const std::map<std::string, int>& first,
                                const std::map<std::string, int>& second)
{
    return !Differ(FileNameSet(first), FileNameSet(second));
}

// Each hash is computed once, before the sort, instead of at every comparison. The items point
// into the caller's list, which stays unchanged here, so the strings are copied only into the
// result.
std::list<std::string> ZynSTLTools::SortList(const std::list<std::string>& list)
{
    struct Item
    {
        int64_t hash;
        const std::string* text;
    };
    std::vector<Item> items;
    std::set<std::string> seen;
    for (const std::string& text : list)
        if (seen.insert(text).second)
            items.push_back({ZynSystemTools::GetHash(text), &text});
    // Stability matters for equal hashes: such strings keep the order of their first occurrence,
    // which an ordinary sort would not promise.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.hash < b.hash; });
    std::list<std::string> sorted;
    for (const Item& item : items)
        sorted.push_back(*item.text);
    return sorted;
}
