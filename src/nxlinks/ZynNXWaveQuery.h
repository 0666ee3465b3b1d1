#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The elements of a wave query document that the WAVE status reads, in document order, each with the
// attributes the status asks for, and the look-ups from a part's tag to its element and from a part id to
// its links. The elements are plain records: the document's tree is not kept.
class ZynNXWaveQuery
{
public:
    // A fixed set of attributes, by slot; their values, as the parser delivers them, lie in the text of the
    // query, one after the other.
    template <size_t N> struct Element
    {
        std::array<uint32_t, N> offsets{};
        std::array<uint32_t, N> lengths{};
        unsigned char present = 0;

        bool Has(size_t slot) const { return (present >> slot) & 1u; }
    };

    // "ObjectId" below "Parts": its tag and the id of the "Parts" element around it.
    enum PartSlot
    {
        PART_TAG,
        PART_ID,
        PART_SLOTS
    };
    enum LinkSlot
    {
        LINK_OWNING_PART,
        LINK_ICON,
        LINK_NAME,
        LINK_PARENT_RELATIONS,
        LINK_STATUS_REASON,
        LINK_SOURCE_PART_NAME,
        LINK_SLOTS
    };
    enum RelationSlot
    {
        RELATION_ID,
        RELATION_IS_OUT_OF_DATE,
        RELATION_SLOTS
    };
    using Part = Element<PART_SLOTS>;
    using Link = Element<LINK_SLOTS>;
    using Relation = Element<RELATION_SLOTS>;

    // Attribute names by slot.
    static const char* const kPartAttributes[PART_SLOTS];
    static const char* const kLinkAttributes[LINK_SLOTS];
    static const char* const kRelationAttributes[RELATION_SLOTS];

    template <size_t N> void Set(Element<N>& element, size_t slot, std::string_view value)
    {
        element.offsets[slot] = static_cast<uint32_t>(mText.size());
        element.lengths[slot] = static_cast<uint32_t>(value.size());
        element.present = static_cast<unsigned char>(element.present | (1u << slot));
        mText.append(value);
    }
    // The value; "" when the attribute is missing.
    template <size_t N> std::string_view OrEmpty(const Element<N>& element, size_t slot) const
    {
        return std::string_view(mText).substr(element.offsets[slot], element.lengths[slot]);
    }
    // An attribute as an XML entity reads it: a missing one is "" when quiet, else a DEBUG line and the
    // entity's placeholder text.
    template <size_t N>
    std::string Value(const Element<N>& element, size_t slot, const char* const (&names)[N], int quiet) const
    {
        return element.Has(slot) ? std::string(OrEmpty(element, slot)) : Missing(names[slot], quiet);
    }
    static std::string Missing(const std::string& name, int quiet);

    std::vector<Part> parts;
    std::vector<Link> geometryLinks;
    std::vector<Link> brokenLinks;
    std::vector<Relation> relations;

    // Groups the elements for the look-ups below; the element lists stay as they are from here on.
    void BuildIndex();

    // Indexes into parts of the elements whose tag is the given number written as std::to_string writes it.
    std::span<const uint32_t> PartsWithTag(int tag) const;
    // Indexes into geometryLinks, brokenLinks and relations, in document order.
    std::span<const uint32_t> GeometryLinksOf(const std::string& partId) const
    {
        return mGeometry.Of(partId);
    }
    std::span<const uint32_t> BrokenLinksOf(const std::string& partId) const { return mBroken.Of(partId); }
    std::span<const uint32_t> RelationsWithId(const std::string& id) const { return mRelations.Of(id); }

private:
    // Element indexes grouped by a key, each group in document order, all groups in one array. A document
    // lists the elements of one key together and the keys in ascending order (shorter before longer, then
    // by their bytes) as a rule: then the groups are runs found by a search from where the last one ended,
    // else by a hash map.
    struct Grouping
    {
        std::string keyText;           // the keys of the groups, one after the other
        std::vector<uint32_t> keyEnds; // group g's key ends at keyEnds[g], the next begins there
        std::vector<uint32_t> offsets; // group g: members[offsets[g]] up to members[offsets[g + 1]]
        std::vector<uint32_t> members;
        bool ascending = true;
        std::unordered_map<std::string, uint32_t> groups; // only when not ascending
        mutable size_t hint = 0;

        void Build(size_t count, const std::function<std::string(size_t)>& keyOf);
        std::span<const uint32_t> Of(const std::string& key) const;

    private:
        size_t Count() const { return keyEnds.size(); }
        std::string_view Key(size_t g) const
        {
            const uint32_t begin = g == 0 ? 0 : keyEnds[g - 1];
            return std::string_view(keyText).substr(begin, keyEnds[g] - begin);
        }
        void AddKey(std::string_view key)
        {
            keyText.append(key);
            keyEnds.push_back(static_cast<uint32_t>(keyText.size()));
        }
        size_t Find(const std::string& key) const;
    };

    // Tags in ascending order beside the index of their part; parts are mostly asked for in document
    // order, so the next look-up starts where the last one ended.
    std::vector<int> mTags;
    std::vector<uint32_t> mTaggedParts;
    mutable size_t mTagHint = 0;
    std::string mText; // the values of the elements' attributes
    Grouping mGeometry;
    Grouping mBroken;
    Grouping mRelations;
};
