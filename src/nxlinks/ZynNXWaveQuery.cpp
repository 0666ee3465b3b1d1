#include "ZynNXWaveQuery.h"
#include "ZynXMLEntity.h"
#include <charconv>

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
    mGeometry = Group(geometryLinks.size(), [&](size_t i)
                      { return Value(geometryLinks[i], LINK_OWNING_PART, kLinkAttributes, 0); });
    mBroken = Group(brokenLinks.size(),
                    [&](size_t i) { return Value(brokenLinks[i], LINK_OWNING_PART, kLinkAttributes, 0); });
    mRelations = Group(relations.size(),
                       [&](size_t i) { return Value(relations[i], RELATION_ID, kRelationAttributes, 0); });
    mTaggedParts.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        if (int tag = 0; TagNumber(OrEmpty(parts[i], PART_TAG), tag))
            mTaggedParts[tag].push_back(static_cast<uint32_t>(i));
}

std::span<const uint32_t> ZynNXWaveQuery::PartsWithTag(int tag) const
{
    return Of(mTaggedParts, tag);
}

ZynNXWaveQuery::Grouping ZynNXWaveQuery::Group(size_t count, const std::function<std::string(size_t)>& keyOf)
{
    Grouping groups;
    for (size_t i = 0; i < count; ++i)
        groups[keyOf(i)].push_back(static_cast<uint32_t>(i));
    return groups;
}
