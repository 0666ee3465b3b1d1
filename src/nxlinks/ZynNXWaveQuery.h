#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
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
        std::array<size_t, N> offsets{};
        std::array<size_t, N> lengths{};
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
        element.offsets[slot] = mText.size();
        element.lengths[slot] = value.size();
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
        return Of(mGeometry, partId);
    }
    std::span<const uint32_t> BrokenLinksOf(const std::string& partId) const { return Of(mBroken, partId); }
    std::span<const uint32_t> RelationsWithId(const std::string& id) const { return Of(mRelations, id); }

private:
    // Element indexes by key, each key's in document order.
    using Grouping = std::map<std::string, std::vector<uint32_t>, std::less<>>;
    static Grouping Group(size_t count, const std::function<std::string(size_t)>& keyOf);
    template <class Key>
    static std::span<const uint32_t> Of(const std::map<Key, std::vector<uint32_t>, std::less<>>& groups,
                                        const Key& key)
    {
        const auto found = groups.find(key);
        return found == groups.end() ? std::span<const uint32_t>() : std::span<const uint32_t>(found->second);
    }

    std::map<int, std::vector<uint32_t>, std::less<>> mTaggedParts;
    std::string mText; // the values of the elements' attributes
    Grouping mGeometry;
    Grouping mBroken;
    Grouping mRelations;
};
