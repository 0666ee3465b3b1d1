#pragma once
#include "ZynMatchCondition.h"
#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <vector>

// Static operations on the standard containers the program passes around: string lists, string maps,
// maps from string to int used as sets, and maps keyed by object pointers.
class ZynSTLTools
{
public:
    ZynSTLTools() = delete;

    // --- dumps into the log; a message type set here holds for exactly one dump
    static void SetDumpMessageType(int type);
    static void DumpList(const std::list<std::string>& list, const std::string& prefix);
    static void DumpList(const char* const* items, const std::string& prefix);
    static void DumpMap(const std::map<std::string, std::string>& map, const std::string& prefix,
                        int showValues, const std::string& removal);
    static void DumpMap(const char* const* keys, const char* const* values, const std::string& prefix,
                        int showValues);
    static void WriteMapToFile(const std::map<std::string, std::string>& map, const std::string& path,
                               int withValues, const std::string& separator);

    // --- conversions
    static std::map<std::string, int> ListToSet(const std::list<std::string>& list);
    static std::map<std::string, std::string> ListToMap(const std::list<std::string>& list);
    static std::list<std::string> MapToList(const std::map<std::string, std::string>& map);
    static void AppendList(std::list<std::string>& destination, const std::list<std::string>& source);
    // Equal keys take the source's value.
    template <typename Key, typename Value, typename Compare, typename Alloc>
    static void MergeMap(std::map<Key, Value, Compare, Alloc>& destination,
                         const std::map<Key, Value, Compare, Alloc>& source)
    {
        for (const auto& [key, value] : source)
            destination.insert_or_assign(key, value);
    }
    static std::string ListToString(const std::list<std::string>& list);
    static std::string MapToString(const std::map<std::string, std::string>& map);

    // --- differences and subsets
    // Keys in exactly one of the two: 1 only in the first, 2 only in the second.
    static std::map<std::string, int> Diff(const std::map<std::string, int>& first,
                                           const std::map<std::string, int>& second);
    static std::map<std::string, int> Diff(const std::list<std::string>& first,
                                           const std::list<std::string>& second);
    static bool Differ(const std::map<std::string, int>& first, const std::map<std::string, int>& second);
    static bool Differ(const std::list<std::string>& first, const std::list<std::string>& second);
    static std::list<std::string> Subtract(const std::list<std::string>& first,
                                           const std::list<std::string>& second);
    static std::map<std::string, std::string> Subtract(const std::map<std::string, std::string>& first,
                                                       const std::map<std::string, std::string>& second);
    static bool PathListIsSubset(const std::string& path, const std::list<std::string>& first,
                                 const std::list<std::string>& second);
    static std::list<std::string> FilterList(const std::list<std::string>& list,
                                             const std::vector<ZynMatchCondition>& conditions);
    static std::map<std::string, int> FileNameSet(const std::list<std::string>& paths);
    static std::map<std::string, int> FileNameSet(const std::map<std::string, int>& paths);
    static bool SameFileNames(const std::list<std::string>& first, const std::list<std::string>& second);
    static bool SameFileNames(const std::map<std::string, int>& first,
                              const std::map<std::string, int>& second);

    // --- orders
    // The keys of a pointer-keyed map in the order of their kind: descending hash for keys that offer
    // CompareByHash (nodes, kinematics), else by operator< taken from the candidate to the key (DS/DZ data:
    // ascending ordinal number). Keys that compare equal keep the map's order.
    template <typename Key, typename Value, typename Compare, typename Alloc>
    static std::vector<Key*> SortMap(const std::map<Key*, Value, Compare, Alloc>& map)
    {
        std::vector<Key*> keys;
        keys.reserve(map.size());
        for (const auto& entry : map)
            keys.push_back(entry.first);
        // A stable sort gives what repeated selection of the first strictly greatest key gives.
        std::stable_sort(keys.begin(), keys.end(), [](Key* a, Key* b) { return ReplacesCandidate(a, b); });
        return keys;
    }
    // The distinct strings of the list in ascending string hash; equal hashes keep the list's order.
    static std::list<std::string> SortList(const std::list<std::string>& list);

private:
    // Whether key beats the current candidate of a selection pass.
    template <typename Key> static bool ReplacesCandidate(Key* key, Key* candidate)
    {
        if constexpr (requires { key->CompareByHash(candidate); })
            return key->CompareByHash(candidate);
        else if constexpr (requires { key->CompareByHash(*candidate); })
            return key->CompareByHash(*candidate);
        else
            return *candidate < *key;
    }

    static void WriteDumpLine(const std::string& line);
    static std::string DumpLead(const std::string& prefix);
    static std::string DumpIndex(std::size_t index, std::size_t count);

    static int smDumpMessageType;
    static const std::string smDumpRuler;
};
