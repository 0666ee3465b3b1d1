#pragma once
#include "AsmSerialize.h"
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AsmLink;
class AsmNode;

// A link's share of the internal structure file: its meta entity and its relation entity.
class AsmLinkSerialize : public AsmSerialize
{
public:
    // Finds a node read before by its key in the file, or, for a file without keys, by its node id.
    using NodeFinder = std::function<AsmNode*(const std::string& key, const std::string& id)>;

    AsmLinkSerialize() = default;
    explicit AsmLinkSerialize(AsmLink* link) : mLink(link) {}
    explicit AsmLinkSerialize(ZynTSLEntity* meta);

    void SetNodeFinder(NodeFinder finder) { mFinder = std::move(finder); }
    void SynchFromLink();
    void SynchToLink();
    AsmLink* GetLink() const { return mLink; }
    void SynchFromMetaData();
    void SynchToMetaData();
    void SynchToFatherAndChild();
    void AddRelEntity();
    void SetLinkRelEntity();

    // What a link's meta entity holds, read out of it, so that the entity can go before the link is made.
    struct MetaData
    {
        // The texts in the order below, one after the other, each ending where ends says: a file's groups are
        // all held until the last one is read, each with one block of text. A key is empty when the meta
        // entity has none, as the finder is asked then; the fields as written.
        enum TextAt
        {
            FATHER_ID,
            CHILD_ID,
            FATHER_KEY,
            CHILD_KEY,
            VISSTATE,
            INSTANCENAME,
            PRODUCT_DESCRIPTION,
            REL_COUNT,
            TEXT_COUNT
        };
        std::string texts;
        std::array<std::uint32_t, TEXT_COUNT> ends{};
        // The placement and the scale.
        std::array<double, 13> reals{};
        // The id of the relation entity the group names, by its kind.
        std::vector<std::pair<int, std::string>> named;

        std::string_view Text(TextAt at) const
        {
            const std::uint32_t begin = at == 0 ? 0 : ends[at - 1];
            return std::string_view(texts).substr(begin, ends[at] - begin);
        }
    };
    // Reads the values a link is made of, as SynchToLink would read them from the meta entity, with the id
    // the group names. False when the meta entity lacks one of the values or a trace follows the reads of
    // attributes: the link is then made from the entity itself, whose reads say so.
    static bool ReadMetaData(const ZynTSLEntity& meta, MetaData& data);
    // The attribute names ReadMetaData looks for, in the order it looks for them.
    static std::span<const std::string> MetaDataNames();
    // As ReadMetaData, from the values found under MetaDataNames (none where the entity has no such
    // attribute), for a reader that finds them without making the entity.
    static bool ReadMetaData(std::span<const std::optional<std::string_view>> values, MetaData& data);
    // As SynchToLink, from values read before; the group holds no meta entity.
    void SynchToLink(const MetaData& data);

    static constexpr const char* FATHER_KEY = "Asm-link-father-key";
    static constexpr const char* CHILD_KEY = "Asm-link-child-key";

private:
    // Joins the new link to its ends, found by their ids and by the keys key(true) (the father's) and
    // key(false) give, asked in turn.
    template <typename Key> void JoinEnds(const std::string& fatherId, const std::string& childId, Key&& key);
    // Sets the link's values in the order SynchToLink always set them; text(i) gives the i-th field's text
    // and real(i) the number of a field of the placement or the scale.
    template <typename Text, typename Real> void SetMetaData(Text&& text, Real&& real);

    AsmLink* mLink = nullptr;
    NodeFinder mFinder;
};
