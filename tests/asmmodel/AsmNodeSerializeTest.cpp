#include "AsmNodeSerialize.h"
#include "AsmNode.h"
#include "LogCaptureTest.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr std::size_t kTexts = AsmNodeSerialize::MetaData::kTexts;
constexpr std::size_t kNumbers = 10;
constexpr std::size_t kKeyAt = kTexts + kNumbers;

// A node's meta values: its texts, the numbers its fields take, its key when it has one.
struct Meta
{
    std::vector<std::string> texts;
    std::optional<std::string> key;
    std::vector<std::string> numbers = {"0", "-1", "1", "0", "1", "0", "1", "0", "1", "7"};
};

// Every value a node is made of, each field and flag by its own getter.
std::string Described(const AsmNode& node)
{
    std::string text;
    for (const std::string& field :
         {node.GetId(), node.GetFilename(), node.GetLocalname(), node.GetExternalName(),
          node.GetExternalPath(), node.GetExternalNameNew(), node.GetExternalPathNew(),
          node.GetProductIdentifier(), node.GetTslProductIdentifier(), node.GetProductLabel(),
          node.GetProductRevision(), node.GetProductDefinition(), node.GetProductDescription(),
          node.GetDocUuid()})
        text += field + "|";
    for (int number :
         {node.GetIsAdditionalRep(), node.GetCreateFile(), node.GetIsExternal(), node.GetIsExternalImported(),
          node.GetIsLU(), node.GetIsVxr(), node.GetIsSuppr(), node.GetIsComp(), node.GetIsOrigRoot(),
          node.GetNodeClassification(), node.GetMetaDataEncoding()})
        text += std::to_string(number) + ",";
    return text;
}

class AsmNodeSerializeTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynTSLTypeUtils::SetRegistrationChecks(0);
        // As while the internal structure file is read: names as set, values unconverted.
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(1);
    }
    void TearDown() override
    {
        ZynTSLTypeUtils::SetSpecialAsmSerializeSettings(0);
        LogCaptureTest::TearDown();
    }

    // The node made from its meta entity, the way a kept meta entity makes it.
    static std::string MadeFromEntity(const Meta& meta)
    {
        const auto names = AsmNodeSerialize::MetaDataNames();
        ZynTSLEntity entity(AsmSerialize::NODE_TYPE, TSL_ENTITY_SOURCE_INFILE);
        for (std::size_t field = 0; field < kTexts; ++field)
            entity.SetAttrVal(names[field], meta.texts[field], TSL_ENCODING_UTF8);
        for (std::size_t field = 0; field < kNumbers; ++field)
            entity.SetAttrVal(names[kTexts + field], meta.numbers[field], TSL_ENCODING_UTF8);
        if (meta.key)
            entity.SetAttrVal(names[kKeyAt], *meta.key, TSL_ENCODING_UTF8);
        AsmNodeSerialize group(&entity);
        group.SynchToNode();
        const std::unique_ptr<AsmNode> node(group.GetNode());
        return Described(*node);
    }

    // The values read out into the held data, and the node made from that; nothing when they cannot be held.
    static std::optional<AsmNodeSerialize::MetaData> Held(const Meta& meta)
    {
        std::vector<std::optional<std::string_view>> values(AsmNodeSerialize::MetaDataNames().size());
        for (std::size_t field = 0; field < kTexts; ++field)
            values[field] = meta.texts[field];
        for (std::size_t field = 0; field < kNumbers; ++field)
            values[kTexts + field] = meta.numbers[field];
        if (meta.key)
            values[kKeyAt] = *meta.key;
        AsmNodeSerialize::MetaData data;
        if (!AsmNodeSerialize::ReadMetaData(values, TSL_ENCODING_UTF8, data))
            return std::nullopt;
        return data;
    }

    static std::string MadeFromHeld(const AsmNodeSerialize::MetaData& data)
    {
        AsmNodeSerialize group(static_cast<AsmNode*>(nullptr));
        group.SynchToNode(data);
        const std::unique_ptr<AsmNode> node(group.GetNode());
        return Described(*node);
    }

    // The held data gives back every text and the key, and makes the node the entity makes.
    static void ExpectHeldAsGiven(const Meta& meta)
    {
        const std::optional<AsmNodeSerialize::MetaData> data = Held(meta);
        ASSERT_TRUE(data);
        for (std::size_t field = 0; field < kTexts; ++field)
            EXPECT_EQ(data->Text(field), meta.texts[field]) << "field " << field;
        EXPECT_EQ(data->Key(), meta.key ? std::optional<std::string_view>(*meta.key) : std::nullopt);
        EXPECT_EQ(MadeFromHeld(*data), MadeFromEntity(meta));
    }
};
} // namespace

TEST_F(AsmNodeSerializeTest, HeldValuesGiveBackWhatTheyWereReadFromAndMakeTheNodeTheEntityMakes)
{
    const std::vector<std::string> distinct = {"id.prt",  "/d/f.prt", "loc",  "ext.prt", "/e/",
                                               "new.prt", "/n/",      "PN 1", "PN t",    "Label",
                                               "B",       "def",      "desc", "uuid"};
    auto all = [](const std::string& text) { return std::vector<std::string>(kTexts, text); };
    std::vector<std::string> firstAgainLast = distinct;
    firstAgainLast.back() = firstAgainLast.front();
    std::vector<std::string> prefixes = {"a", "ab", "abc", "ab", "a", "",  "abc",
                                         "",  "b",  "ba",  "b",  "",  "a", "ab"};
    const struct
    {
        const char* what;
        Meta meta;
    } cases[] = {
        {"all empty", {all(""), std::nullopt}},
        {"all the same", {all("part.prt"), std::string("7")}},
        {"all different", {distinct, std::string("12")}},
        {"the last as the first", {firstAgainLast, std::nullopt}},
        {"prefixes of each other", {prefixes, std::string("ab")}},
        {"an empty key", {distinct, std::string()}},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        ExpectHeldAsGiven(each.meta);
    }
    // Texts of few letters, so that many are the same or begin alike.
    std::mt19937 random(11);
    for (int round = 0; round < 500; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Meta meta;
        for (std::size_t field = 0; field < kTexts; ++field)
        {
            std::string text(std::uniform_int_distribution<std::size_t>(0, 3)(random), 'a');
            for (char& c : text)
                c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(random));
            meta.texts.push_back(text);
        }
        if (round % 3 != 0)
            meta.key = std::to_string(round);
        ExpectHeldAsGiven(meta);
    }
}

TEST_F(AsmNodeSerializeTest, TextsTooLongToBeHeldLeaveTheNodeToItsEntity)
{
    // The texts held, each once, and the key take at most 65535 bytes.
    const std::string most(65535, 'x');
    Meta fits{std::vector<std::string>(kTexts, most), std::nullopt};
    ExpectHeldAsGiven(fits);
    Meta withKey = fits;
    withKey.key = "1";
    EXPECT_FALSE(Held(withKey));
    Meta twoTexts{std::vector<std::string>(kTexts, ""), std::nullopt};
    twoTexts.texts[3] = std::string(40000, 'a');
    twoTexts.texts[9] = std::string(40000, 'b');
    EXPECT_FALSE(Held(twoTexts));
    twoTexts.texts[9] = twoTexts.texts[3];
    ExpectHeldAsGiven(twoTexts);
}
