#include "ZynNXWaveQuery.h"
#include "ZynXMLEntity.h"
#include <algorithm>
#include <charconv>
#include <tuple>

const char* const ZynNXWaveQuery::kPartAttributes[PART_SLOTS] = {"tag", "id"};
const char* const ZynNXWaveQuery::kLinkAttributes[LINK_SLOTS] = {
    "owningPart", "icon", "name", "parentRelations", "statusReason", "sourcePartName"};
const char* const ZynNXWaveQuery::kRelationAttributes[RELATION_SLOTS] = {"id", "isOutOfDate"};

namespace
{
// The number a tag text stands for when std::to_string gives that very text; no other text can match
// the tag of a part.
bool TagNumber(std::string_view text, int& number)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && last == end && std::to_string(number) == text;
}
} // namespace

std::string ZynNXWaveQuery::Missing(const std::string& name, int quiet)
{
    // An empty entity answers with the same DEBUG line and placeholder as the document's element would.
    return ZynXMLEntity("").GetAttrVal(name, quiet);
}

void ZynNXWaveQuery::BuildIndex()
{
    mGeometry.Build(geometryLinks.size(),
                    [&](size_t i) { return Value(geometryLinks[i], LINK_OWNING_PART, kLinkAttributes, 0); });
    mBroken.Build(brokenLinks.size(),
                  [&](size_t i) { return Value(brokenLinks[i], LINK_OWNING_PART, kLinkAttributes, 0); });
    mRelations.Build(relations.size(),
                     [&](size_t i) { return Value(relations[i], RELATION_ID, kRelationAttributes, 0); });
    std::vector<std::pair<int, uint32_t>> tags;
    tags.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        if (int tag = 0; TagNumber(OrEmpty(parts[i], PART_TAG), tag))
            tags.emplace_back(tag, static_cast<uint32_t>(i));
    // Document order within one tag: pairs compare by their index second.
    if (!std::is_sorted(tags.begin(), tags.end()))
        std::sort(tags.begin(), tags.end());
    mTags.resize(tags.size());
    mTaggedParts.resize(tags.size());
    for (size_t i = 0; i < tags.size(); ++i)
        std::tie(mTags[i], mTaggedParts[i]) = tags[i];
    mTagHint = 0;
}

std::span<const uint32_t> ZynNXWaveQuery::PartsWithTag(int tag) const
{
    size_t first = std::min(mTagHint, mTags.size());
    const bool hinted =
        first < mTags.size() && mTags[first] == tag && (first == 0 || mTags[first - 1] != tag);
    if (!hinted)
        first = static_cast<size_t>(std::lower_bound(mTags.begin(), mTags.end(), tag) - mTags.begin());
    size_t last = first;
    while (last < mTags.size() && mTags[last] == tag)
        ++last;
    mTagHint = last;
    return std::span<const uint32_t>(mTaggedParts).subspan(first, last - first);
}

namespace
{
// The order of the ids a document numbers: shorter before longer, then by their bytes.
bool Before(std::string_view a, std::string_view b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}
} // namespace

void ZynNXWaveQuery::Grouping::Build(size_t count, const std::function<std::string(size_t)>& keyOf)
{
    keyText.clear();
    keyEnds.clear();
    offsets.clear();
    groups.clear();
    ascending = true;
    hint = 0;
    offsets.reserve(count + 1);
    keyEnds.reserve(count);
    // Runs of one key first, their keys packed in one text.
    for (size_t i = 0; i < count; ++i)
    {
        const std::string key = keyOf(i);
        if (Count() == 0 || key != Key(Count() - 1))
        {
            ascending = ascending && (Count() == 0 || Before(Key(Count() - 1), key));
            offsets.push_back(static_cast<uint32_t>(i));
            AddKey(key);
        }
    }
    offsets.push_back(static_cast<uint32_t>(count));
    members.resize(count);
    if (ascending)
    {
        // Each key has one run: the groups are the runs.
        for (size_t i = 0; i < count; ++i)
            members[i] = static_cast<uint32_t>(i);
        return;
    }
    // Runs of one key joined into its group, in order of first appearance.
    const std::string runText = std::move(keyText);
    const std::vector<uint32_t> runEnds = std::move(keyEnds);
    const std::vector<uint32_t> runStarts = std::move(offsets);
    keyText.clear();
    keyEnds.clear();
    groups.reserve(runEnds.size());
    std::vector<uint32_t> groupOfRun(runEnds.size());
    for (size_t r = 0; r < runEnds.size(); ++r)
    {
        const uint32_t begin = r == 0 ? 0 : runEnds[r - 1];
        const std::string_view key = std::string_view(runText).substr(begin, runEnds[r] - begin);
        auto [entry, added] = groups.try_emplace(std::string(key), static_cast<uint32_t>(Count()));
        if (added)
            AddKey(key);
        groupOfRun[r] = entry->second;
    }
    std::vector<uint32_t> sizes(Count(), 0);
    for (size_t r = 0; r < runEnds.size(); ++r)
        sizes[groupOfRun[r]] += runStarts[r + 1] - runStarts[r];
    offsets.assign(Count() + 1, 0);
    for (size_t g = 0; g < Count(); ++g)
        offsets[g + 1] = offsets[g] + sizes[g];
    std::vector<uint32_t> next(offsets.begin(), offsets.end() - 1);
    for (size_t r = 0; r < runEnds.size(); ++r)
        for (uint32_t i = runStarts[r]; i < runStarts[r + 1]; ++i)
            members[next[groupOfRun[r]]++] = i;
}

size_t ZynNXWaveQuery::Grouping::Find(const std::string& key) const
{
    if (!ascending)
    {
        auto found = groups.find(key);
        return found == groups.end() ? Count() : found->second;
    }
    // Groups are mostly asked for in document order: the next one, or the last one again.
    for (size_t g : {hint, hint - 1})
        if (g < Count() && Key(g) == key)
        {
            hint = g + 1;
            return g;
        }
    size_t low = 0;
    size_t high = Count();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (Before(Key(middle), key))
            low = middle + 1;
        else
            high = middle;
    }
    if (low == Count() || Key(low) != key)
        return Count();
    hint = low + 1;
    return low;
}

std::span<const uint32_t> ZynNXWaveQuery::Grouping::Of(const std::string& key) const
{
    const size_t g = Find(key);
    if (g == Count())
        return {};
    return std::span<const uint32_t>(members).subspan(offsets[g], offsets[g + 1] - offsets[g]);
}
