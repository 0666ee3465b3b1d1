/*
 * Categorises a part number by finding the PART_INFO pattern that fits it best and handing back
 * its entry's master type and responsible domain. The first look-up on a filled map turns the
 * entries into a shared index of patterns, grouped by their literal beginnings, which is reused
 * until the map's generation changes. Matching patterns compete by priority, then by length. The
 * mapping file has to be scanned first, since an empty map gives the default type. With debug on,
 * the whole map is walked instead of the index's short list, under the same ranking.
 */
#include "ZynTSLMappingUtilsSpec.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include "ZynTSLMappingUtils.h"
#include "ZynTSLSubModeAccess.h"
#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{
// Made once: the switches are asked by these names for every product.
const std::string kBestModule = "ZynTSLMappingUtilsSpec::GetBestPartInfoMatch";
const std::string kCheckModule = "ZynTSLMappingUtilsSpec::CheckPartNumMatch";
// The characters with a meaning of their own in a wildcard pattern.
const char* const kPatternCharacters = "?#@^\\!*&$";

// Limits the empty-map message to one: the first look-up on an empty map clears the flag, whether
// or not the message is printed.
bool gEmptyMapWarningDue = true;
int gDebugDecided = 0;
bool gDebug = false;

// Both forms are kept because they serve different steps: matched is compared with the part
// number, while the length of written settles ties between equal priorities.
struct Pattern
{
    std::string written; // as in the file, quotes included
    std::string matched; // quotes taken off, doubled backslashes made single
};

// What the categorisation needs of one PART_INFO entry, read once from the item map.
struct PartInfo
{
    std::string hashval;
    std::string masterType;
    std::string responsibleDomain; // "" when the entry names none
    int priority = ZynTSLMappingUtilsSpec::LOWEST_PRIORITY;
    bool numbered = false; // false: no usable priority, so it never beats a numbered entry
    std::vector<Pattern> patterns;
};

// The PART_INFO entries in map order, and their patterns by the literal text they begin with, so that a part
// number is tried only against the patterns that can fit it.
struct PartInfoIndex
{
    unsigned generation = 0;
    // Needed beside the generation: the map's counter also starts at 0, so a blank index would
    // otherwise pass for a current one.
    bool built = false;
    std::vector<PartInfo> entries;
    // A pattern's place in this vector is its ordinal, the number that byPrefix and withoutPrefix
    // hold.
    std::vector<std::pair<size_t, size_t>> patterns; // (entry, pattern) in walk order
    std::unordered_map<std::string, std::vector<size_t>> byPrefix;
    // Patterns that are empty or start with a special character, such as *-B; they are candidates
    // for every part number.
    std::vector<size_t> withoutPrefix;
    size_t longestPrefix = 0;
};

PartInfoIndex gIndex;

// The text of a top-level item of an entry, without any message; null when the entry has no such item.
const ZynTSLMapItem* PlainItem(const ZynTSLMapEntity& entity, int position)
{
    // Positions count from 1, and an aggregate counts as one item whatever it holds.
    int count = 0;
    for (const ZynTSLMapItem& item : entity.items)
        if (++count == position)
            return &item;
    return nullptr;
}

// Items 3 (domain) and 5 (priority) may be absent, so they are read through PlainItem, which then
// gives null without a message.
PartInfo ReadPartInfo(const std::string& hashval, const ZynTSLMapEntity& entity)
{
    PartInfo info;
    info.hashval = hashval;
    info.masterType = ZynTSLMappingUtils::RemoveQuotes(ZynTSLMappingUtils::GetTslMapItem(hashval, "1p"));
    // A pattern that stands in the file as *\\@* becomes *\@* here, the form OldStyleMatch looks
    // for.
    for (const std::string& written : ZynTSLMappingUtils::GetTslMapAggrItem(hashval, "6p"))
        info.patterns.push_back({written, ZynStringTools::ReplaceSubString(
                                              ZynTSLMappingUtils::RemoveQuotes(written), "\\\\", "\\")});

    // A missing item, an aggregate or a plain $ leaves the domain empty.
    const ZynTSLMapItem* domain = PlainItem(entity, 3);
    if (domain && !domain->IsAggregate() && domain->text != "$")
        info.responsibleDomain = ZynTSLMappingUtils::RemoveQuotes(domain->text);

    const ZynTSLMapItem* priority = PlainItem(entity, 5);
    const std::string text = priority ? ZynStringTools::Strip(priority->text, " ") : "";
    // At most nine digits pass, so the largest value is 999999999, which fits a 32-bit int and
    // keeps std::stoi from throwing.
    if (!text.empty() && text.size() < 10 && ZynStringTools::IsDigitsOnly(text))
    {
        info.priority = std::stoi(text);
        info.numbered = true;
    }
    else
        gRoxLumen.Message("PART_INFO entry #" + hashval + " has no numeric priority (" +
                              (priority ? ">" + priority->text + "<" : std::string("no item 5")) +
                              "), it counts as the lowest, " +
                              std::to_string(ZynTSLMappingUtilsSpec::LOWEST_PRIORITY),
                          "", ZynRoxLumen::MSG_WARNING);
    return info;
}

// ARR* gives ARR, *-B gives an empty text, and a pattern without special characters gives itself.
// A character that IsLike treats specially has to be in kPatternCharacters; otherwise the pattern
// would be filed under text that a fitting part number need not begin with, and Candidates would
// miss it.
std::string LiteralPrefix(const std::string& pattern)
{
    return pattern.substr(0, std::min(pattern.find_first_of(kPatternCharacters), pattern.size()));
}

// The reference is to the shared index, so a call after a change of the map replaces the contents
// that earlier callers still refer to.
const PartInfoIndex& Index()
{
    if (gIndex.built && gIndex.generation == ZynTSLMappingUtils::GetMapGeneration())
        return gIndex;
    gIndex = PartInfoIndex();
    gIndex.built = true;
    gIndex.generation = ZynTSLMappingUtils::GetMapGeneration();
    for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        if (entity.type == ZynTSLMappingUtils::PART_INFO)
            gIndex.entries.push_back(ReadPartInfo(hashval, entity));
    for (size_t e = 0; e < gIndex.entries.size(); ++e)
        for (size_t p = 0; p < gIndex.entries[e].patterns.size(); ++p)
        {
            // Ordinals rise entry by entry and, within an entry, pattern by pattern: after a first
            // entry with two patterns, the next entry's first pattern gets 2.
            const size_t ordinal = gIndex.patterns.size();
            gIndex.patterns.emplace_back(e, p);
            const std::string prefix = LiteralPrefix(gIndex.entries[e].patterns[p].matched);
            if (prefix.empty())
                gIndex.withoutPrefix.push_back(ordinal);
            else
                gIndex.byPrefix[prefix].push_back(ordinal);
            gIndex.longestPrefix = std::max(gIndex.longestPrefix, prefix.size());
        }
    return gIndex;
}

// The patterns that can fit the part number, in walk order.
std::vector<size_t> Candidates(const PartInfoIndex& index, const std::string& partNumber)
{
    std::vector<size_t> found = index.withoutPrefix;
    // For ARR4711 and a longest prefix of 3 this looks up A, AR and ARR. An ordinal is filed under
    // one prefix only, so none comes up twice. An empty part number gets just the patterns without
    // a prefix.
    for (size_t length = 1; length <= std::min(partNumber.size(), index.longestPrefix); ++length)
    {
        auto it = index.byPrefix.find(partNumber.substr(0, length));
        if (it != index.byPrefix.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    }
    // The groups were appended by prefix length. Walk order has to be restored because, of two
    // matches equal in priority and length, the one tried first wins.
    std::sort(found.begin(), found.end());
    return found;
}

// Gives 0, 1, 2 and so on in the same form as Candidates, so that one loop can take either.
std::vector<size_t> AllPatterns(const PartInfoIndex& index)
{
    std::vector<size_t> all(index.patterns.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}
} // namespace

// Asks the test switches on the first call only; a switch set later has no effect until
// ResetForTests.
bool ZynTSLMappingUtilsSpec::IsDebugOn()
{
    if (!gDebugDecided)
    {
        gDebugDecided = 1;
        gDebug = ZynSystemTools::TestSwitchIsSetTo("ZynTSLMappingUtilsSpec") ||
                 ZynSystemTools::TestSwitchIsSetTo("ZYNTSLDEBUG2");
    }
    return gDebug;
}

void ZynTSLMappingUtilsSpec::ResetForTests()
{
    gEmptyMapWarningDue = true;
    gDebugDecided = 0;
    gDebug = false;
    // A blank index has built false, so the next look-up reads the map again even at an unchanged
    // generation.
    gIndex = PartInfoIndex();
}

// Result and domain are changed together, so they come from the same entry. Without a match the
// caller gets the default type and an empty domain.
std::string ZynTSLMappingUtilsSpec::GetBestPartInfoMatch(const std::string& partNumber,
                                                         std::string& responsibleDomain)
{
    std::string result = DEFAULT_MASTER_TYPE;
    // Cleared before the early returns, so that the caller's old value does not survive them.
    responsibleDomain.clear();
    if (ZynTSLSubModeAccess::SubMode() == 1)
        return result;
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo(kBestModule);
    auto trace = [&](const std::string& text)
    {
        if (debug)
            gRoxLumen.DebugMessage(kBestModule, text);
    };
    trace("entering");
    if (ZynTSLMappingUtils::GetItemMap().empty())
    {
        if (gEmptyMapWarningDue)
        {
            gEmptyMapWarningDue = false;
            if (gRoxLumen.IsReverse())
                gRoxLumen.Message("Internal tsl cfg map is empty, only deal with the internal defaults",
                                  "No smart partnum categorization (like ARR* -> j0ArgMst) will take place",
                                  ZynRoxLumen::MSG_WARNING);
        }
        return result;
    }
    const PartInfoIndex& index = Index();
    const bool oldStyle = ZynSystemTools::TestSwitchIsSetTo("UseOldStylePatternMatching") != 0;
    // Lower is better: the priority, then a numbered entry before one without a usable priority.
    std::tuple<int, int> best{LOWEST_PRIORITY, 1};
    // Length of the winning pattern as written, quotes included. The 0 lets an entry without a
    // usable priority win while the start rank still stands.
    size_t bestLength = 0;
    auto consider = [&](const PartInfo& entry, const Pattern& pattern)
    {
        // The condition is oldStyle || debug as a whole. With debug alone CheckPartNumMatch also
        // ends in IsLike, so tracing does not change the outcome.
        const bool matches = oldStyle || debug ? CheckPartNumMatch(partNumber, pattern.matched) != 0
                                               : ZynStringTools::IsLike(partNumber, pattern.matched);
        if (!matches)
        {
            trace("partnum " + partNumber + " does NOT match pattern " + pattern.written);
            return;
        }
        trace("partnum " + partNumber + " matches pattern >" + pattern.written + "< , prio = >" +
              std::to_string(entry.priority) + "<");
        // Tuples compare the priority first: {10, 0} beats {20, 0} whatever the pattern lengths.
        // An entry without a usable priority ranks {99999, 1}, equal to the start value, so it can
        // win only through the length rule.
        const std::tuple<int, int> rank{entry.priority, entry.numbered ? 0 : 1};
        if (rank < best)
            trace("this is a prio-prevailing match (via map priority " + std::to_string(entry.priority) +
                  " < " + std::to_string(std::get<0>(best)) + ")");
        else if (rank == best && pattern.written.size() > bestLength)
        {
            trace("this is an prio-equal match (via map priority " + std::to_string(entry.priority) + ")");
            trace("this is a length-prevailing match (via pattern length " +
                  std::to_string(pattern.written.size() - 2) + ")");
        }
        else
            return;
        // A better rank brings its own length, even a smaller one, since lengths count only within
        // one rank. At equal priority a quoted ARR* (6 characters) beats a quoted A* (4); equal
        // lengths keep the earlier match.
        best = rank;
        bestLength = pattern.written.size();
        result = entry.masterType;
        responsibleDomain = entry.responsibleDomain;
    };
    if (debug)
    {
        // The trace shows every entry of the map, in map order, and every pattern of each.
        size_t next = 0;
        for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        {
            trace("hashval : " + hashval);
            if (entity.type != ZynTSLMappingUtils::PART_INFO)
            {
                trace("not a PART_INFO " + hashval);
                continue;
            }
            // Index collected its entries from this same map with the same type test, so the next
            // PART_INFO met here is the entry at next. The two walks have to stay alike.
            const PartInfo& entry = index.entries[next++];
            trace("currType   : " + entry.masterType);
            for (const Pattern& pattern : entry.patterns)
                consider(entry, pattern);
        }
    }
    else
    {
        // The old-style comparison does not go by the pattern's leading text, so it tries every pattern.
        for (size_t ordinal : oldStyle ? AllPatterns(index) : Candidates(index, partNumber))
        {
            const auto [entry, pattern] = index.patterns[ordinal];
            consider(index.entries[entry], index.entries[entry].patterns[pattern]);
        }
    }
    trace("Partnumber " + partNumber + " is categorized as " + result);
    return result;
}

// The old-style switch is asked anew at each call, unlike the debug flag that IsDebugOn keeps.
int ZynTSLMappingUtilsSpec::CheckPartNumMatch(const std::string& partNumber, const std::string& pattern)
{
    const bool debug = IsDebugOn() || ZynSystemTools::TestSwitchIsSetTo("GetBestPartInfoMatch");
    if (debug)
    {
        gRoxLumen.DebugMessage(kCheckModule, "partnum = " + partNumber);
        gRoxLumen.DebugMessage(kCheckModule, "pattern = " + pattern);
    }
    if (!ZynSystemTools::TestSwitchIsSetTo("UseOldStylePatternMatching"))
        return ZynStringTools::IsLike(partNumber, pattern) ? 1 : 0;
    return OldStyleMatch(partNumber, pattern, debug);
}

// Works by cutting: what a single leading or trailing * stands for is removed from the number, the
// * from the pattern, and the remainders have to be equal. A ? has no special meaning here.
int ZynTSLMappingUtilsSpec::OldStyleMatch(const std::string& partNumber, const std::string& written,
                                          bool debug)
{
    auto trace = [&](const std::string& text)
    {
        if (debug)
            gRoxLumen.DebugMessage(kCheckModule, text);
    };
    // Reports a form of pattern that is not handled and returns 0, so that it counts as no match.
    auto nyi = [&](const std::string& why, const std::string& pattern)
    {
        gRoxLumen.InfoMessage("[INFOWARNING] Duplicate * match is NYI when " + why + ", locpattern = >" +
                                  pattern + "<",
                              "", ZynRoxLumen::MSG_INFO);
        return 0;
    };
    if (written.empty())
        return 1;
    // Drops the backslash so that the search below looks for a plain @.
    const std::string pattern = written == "*\\@*" ? "*@*" : written;
    const size_t length = pattern.size();
    // With a single star both searches give the same place, so different places mean at least two
    // stars.
    const size_t star1 = pattern.find('*'), star2 = pattern.rfind('*');
    const size_t hash1 = pattern.find('#'), hash2 = pattern.rfind('#');
    trace("locpattern = " + pattern);
    auto position = [](size_t at)
    { return at == std::string::npos ? std::string("-1") : std::to_string(at); };
    trace("posstar1 = " + position(star1));
    trace("posstar2 = " + position(star2));
    trace("poshash1 = " + position(hash1));
    trace("poshash2 = " + position(hash2));
    if (star1 != std::string::npos && star1 != star2)
    {
        if (hash1 != std::string::npos)
            return nyi("hashes are present", pattern);
        if (star1 != 0)
            return nyi("* is NOT leading", pattern);
        if (star2 != length - 1)
            return nyi("* is NOT trailing", pattern);
        // The outer stars are taken off: *-10* searches for -10, which X-1000-B contains.
        return ZynStringTools::Contains(partNumber, pattern.substr(1, length - 2)) ? 1 : 0;
    }
    std::string p = pattern, n = partNumber;
    auto show = [&](int step)
    {
        trace("shortpattern " + std::to_string(step) + " = " + p);
        trace("shortpartnum " + std::to_string(step) + " = " + n);
    };
    show(0);
    if (star1 == 0)
    {
        p.erase(0, 1);
        // Keeps as many characters at the number's end as the pattern has after the star. For *-B
        // and X-1000-B the start is 8 - 2 = 6, which leaves -B on both sides. A shorter number is
        // kept whole.
        const size_t start = n.size() >= length - 1 ? n.size() - (length - 1) : 0;
        trace("spstart = " + std::to_string(start));
        n = n.substr(start);
    }
    show(1);
    // ARR* has length 4, so both sides are cut to three characters and ARR4711 becomes ARR. A lone
    // * goes through both cuts, which leave two empty texts, and so matches any number.
    if (star1 != std::string::npos && star1 == length - 1)
    {
        p = p.substr(0, std::min(p.size(), length - 1));
        n = n.substr(0, std::min(n.size(), length - 1));
    }
    show(2);
    const size_t shortLength = p.size();
    if (hash1 == 0)
    {
        // A number shorter than the hashes cannot match.
        if (n.size() < hash2 || p.size() < hash2)
            return 0;
        p.erase(0, hash2);
        n.erase(0, hash2);
    }
    show(3);
    if (hash1 != std::string::npos && hash1 > 0)
    {
        const size_t keep = shortLength + 1 > hash1 ? shortLength + 1 - hash1 : 0;
        p = p.substr(0, std::min(p.size(), keep));
        n = n.substr(0, std::min(n.size(), keep));
    }
    show(4);
    return p == n ? 1 : 0;
}

// Without debug only the check of the hash value has an effect: an unknown one, or an entry of
// another type, gives a warning.
void ZynTSLMappingUtilsSpec::GetPartInfo(const std::string& hashval)
{
    const bool debug = IsDebugOn();
    const ZynTSLMappingUtils::ItemMap& map = ZynTSLMappingUtils::GetItemMap();
    auto it = map.find(hashval);
    if (it == map.end() || it->second.type != ZynTSLMappingUtils::PART_INFO)
    {
        gRoxLumen.Message("Called GetPartInfo for an entity != PART_LIST, hashval = " + hashval, "",
                          ZynRoxLumen::MSG_WARNING);
        return;
    }
    if (!debug)
        return;
    const char* const module = "ZynTSLMappingUtilsSpec::GetPartInfo";
    for (const char* code : {"1p", "2p", "3p", "5p"})
        gRoxLumen.DebugMessage(module,
                               std::string(code) + " = " + ZynTSLMappingUtils::GetTslMapItem(hashval, code));
    for (const std::string& pattern : ZynTSLMappingUtils::GetTslMapAggrItem(hashval, "6p"))
        gRoxLumen.DebugMessage(module, "6p pattern = " + pattern);
    // The samples are tried against the whole map, not just this entry, so the chosen type may
    // come from another one.
    for (const char* sample : {"ARR4711", "A12345", "4711", "X-1000-B", ""})
    {
        std::string domain;
        const std::string type = GetBestPartInfoMatch(sample, domain);
        gRoxLumen.DebugMessage(module,
                               std::string("self test: ") + sample + " -> " + type + " [" + domain + "]");
    }
}

// Leaves the type check to GetPartInfo. With debug on, the sample look-ups are repeated for each
// PART_INFO entry.
void ZynTSLMappingUtilsSpec::GetAllPartInfos()
{
    for (const auto& [hashval, entity] : ZynTSLMappingUtils::GetItemMap())
        GetPartInfo(hashval);
}
