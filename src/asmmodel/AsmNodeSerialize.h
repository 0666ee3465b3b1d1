#pragma once
#include "AsmSerialize.h"
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AsmNode;

// A node's share of the internal structure file: its meta entity and the TSL entities it holds.
class AsmNodeSerialize : public AsmSerialize
{
public:
    explicit AsmNodeSerialize(AsmNode* node);
    explicit AsmNodeSerialize(ZynTSLEntity* meta);

    void Dump() override;
    void SynchFromNode();
    void SynchToNode();
    AsmNode* GetNode() const { return mNode; }
    void SynchFromMetaData();
    void AddTslEntitiesFromNode();
    void SynchToMetaData();
    void SynchToTslEntities();

    // What a node's meta entity holds, read out of it, so that the entity can go before the node is made. A
    // file's groups are all held until the last one is read: the data is kept small.
    struct MetaData
    {
        static constexpr std::size_t kTexts = 14;
        // The texts one after the other, each ending where ends says, the key last when the group has one. A
        // text the same as one before it stands there only once: sameAs says where.
        std::string texts;
        // The ids of the entities the group names, by kind.
        std::vector<std::pair<int, std::string>> named;
        std::array<int, 10> numbers{};
        int encoding = 0;
        std::array<std::uint16_t, kTexts + 1> ends{};
        std::array<std::uint8_t, kTexts> sameAs{};
        bool hasKey = false;

        std::string_view Text(std::size_t field) const { return Slot(sameAs[field]); }
        std::optional<std::string_view> Key() const
        {
            return hasKey ? std::optional<std::string_view>(Slot(kTexts)) : std::nullopt;
        }

    private:
        std::string_view Slot(std::size_t at) const
        {
            const std::size_t begin = at == 0 ? 0 : ends[at - 1];
            return std::string_view(texts).substr(begin, ends[at] - begin);
        }
    };
    // Reads the values a node is made of, as SynchToNode would read them from the meta entity, with the
    // group's key and the ids it names. False when the meta entity lacks one of the values, its texts are too
    // long to be held this way or a trace follows the reads of attributes: the node is then made from the
    // entity itself, whose reads say so.
    static bool ReadMetaData(const ZynTSLEntity& meta, MetaData& data);
    // The attribute names ReadMetaData looks for, in the order it looks for them.
    static std::span<const std::string> MetaDataNames();
    // As ReadMetaData, from the values found under MetaDataNames (none where the entity has no such attribute)
    // and the encoding of the product label, for a reader that finds them without making the entity.
    static bool ReadMetaData(std::span<const std::optional<std::string_view>> values, int encoding,
                             MetaData& data);
    // As SynchToNode, from values read before; the group holds no meta entity.
    void SynchToNode(const MetaData& data);

    // The key of a node group, unique in its file: links join their ends by it.
    static constexpr const char* KEY = "Asm-node-key";

private:
    // Sets the node's values in the order SynchToNode always set them; text(i) and number(i) give the values
    // of the i-th text and number field.
    template <typename Text, typename Number> void SetMetaData(int encoding, Text&& text, Number&& number);

    AsmNode* mNode = nullptr;
};
