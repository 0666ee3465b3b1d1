// The element line of an entity: a numbered id is written as it is, every other id as its prefixed output
// text, and a line longer than any before it is written whole. An attribute line holds its name and value
// whole, whatever their sizes.
#include "TslTestSupport.h"
#include "ZynTSLXml.h"
#include <random>

using ZynTSLElementTextTest = TslTest;

TEST_F(ZynTSLElementTextTest, TheIdLineIsThePrefixedOutputIdForEveryKindOfId)
{
    const std::string ids[] = {"2001", "0", "007", "ID2001", "12a", "1 2", "<9&>", "1234567890123456789012"};
    for (const std::string& id : ids)
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId(id, 0);
        const std::string expected =
            "<J0prtver x-id=\"" + ZynTSLXml::Escape(entity.GetPrefixedIdForOutput()) + "\"\n";
        const std::string text = Serialized(entity);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), expected) << ">" << id << "<";
    }
    // An entity without an id of its own is written under the address of its working copy.
    ZynTSLEntity unknown("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(Serialized(unknown).rfind("<J0prtver x-id=\"IDARTIFIC", 0), 0u);
}

TEST_F(ZynTSLElementTextTest, ElementsLongerAndShorterThanTheOneBeforeAreWrittenWhole)
{
    const std::size_t sizes[] = {3, 5000, 10, 200000, 0, 70};
    for (const std::size_t size : sizes)
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId("42", 0);
        const std::string value(size, 'v');
        entity.SetAttrVal("Nomenclature", value);
        entity.SetAttrVal("Revision", std::string(size / 2, 'r'));
        EXPECT_EQ(Serialized(entity), "<J0prtver x-id=\"ID42\"\n  Class=\"j0PrtVer\"\n  Nomenclature=\"" +
                                          value + "\"\n  Revision=\"" + std::string(size / 2, 'r') +
                                          "\"\n/>\n")
            << size;
    }
}

TEST_F(ZynTSLElementTextTest, APlainValueHasNoByteThatEscapingOrEncodingWouldChangeAtAnyPlace)
{
    // Every byte value at every place of texts of every length up to a few blocks: plain exactly when the
    // byte is printable ASCII or NUL; other control characters become references.
    const std::string_view specials("&\t\"'<>\n\r");
    for (std::size_t size = 1; size <= 40; ++size)
        for (std::size_t place = 0; place < size; ++place)
            for (int byte = 0; byte < 256; ++byte)
            {
                std::string text(size, 'a');
                text[place] = static_cast<char>(byte);
                const bool plain = byte < 0x80 && (byte == 0 || byte >= 0x20) &&
                                   specials.find(static_cast<char>(byte)) == std::string_view::npos;
                ASSERT_EQ(ZynTSLXml::IsPlain(text), plain)
                    << "size " << size << " place " << place << " byte " << byte;
            }
    EXPECT_TRUE(ZynTSLXml::IsPlain(""));
}

TEST_F(ZynTSLElementTextTest, AnAttributeLineHoldsItsNameAndValueWholeAtEverySizeAndNothingBeyond)
{
    // Names and values of every size the short copies treat apart, each byte different from its neighbours,
    // in room fenced by bytes that must stay as they are.
    const auto text = [](std::size_t size, char first)
    {
        std::string made;
        for (std::size_t i = 0; i < size; ++i)
            made += static_cast<char>(first + static_cast<char>(i % 26));
        return made;
    };
    for (std::size_t nameSize = 0; nameSize <= 40; ++nameSize)
        for (std::size_t valueSize = 0; valueSize <= 40; ++valueSize)
        {
            const std::string name = text(nameSize, 'A');
            const std::string value = text(valueSize, 'a');
            const std::size_t size = ZynTSLXml::AttributeLineSize(name, value);
            std::string room(size + 32, '#');
            ZynTSLXml::PutAttributeLine(room.data() + 16, name, value);
            ASSERT_EQ(room,
                      std::string(16, '#') + "  " + name + "=\"" + value + "\"\n" + std::string(16, '#'))
                << "name " << nameSize << " value " << valueSize;
        }
}

TEST_F(ZynTSLElementTextTest, ThePlainLineAnswersAsThePlainCheckAndHoldsTheSameLineNothingBeyond)
{
    // Values of every size the short copies and checks treat apart, plain and with one byte that is not at
    // any place (specials, bytes from 0x80 up), and random mixes; names of random sizes. A plain value gives
    // the line PutAttributeLine makes; any value leaves the room's fences as they were.
    const std::string_view unplain("&\t\"'<>\n\r\x80\xC3\xFF");
    std::mt19937 random(6211);
    const auto text = [&random](std::size_t size)
    {
        std::string made(size, ' ');
        for (char& c : made)
            c = static_cast<char>(' ' + random() % 95);
        return made;
    };
    const auto check = [](const std::string& name, const std::string& value)
    {
        const std::size_t size = ZynTSLXml::AttributeLineSize(name, value);
        std::string expected(size + 32, '#');
        ZynTSLXml::PutAttributeLine(expected.data() + 16, name, value);
        std::string room(size + 32, '#');
        const bool plain = ZynTSLXml::PutPlainAttributeLine(room.data() + 16, name, value);
        ASSERT_EQ(plain, ZynTSLXml::IsPlain(value)) << ">" << value << "<";
        if (plain)
        {
            ASSERT_EQ(room, expected) << ">" << value << "<";
        }
        ASSERT_EQ(room.substr(0, 16), std::string(16, '#'));
        ASSERT_EQ(room.substr(16 + size), std::string(16, '#')) << ">" << value << "<";
    };
    for (std::size_t size = 0; size <= 70; ++size)
    {
        const std::string name = text(random() % 40);
        const std::string value = text(size);
        check(name, value);
        for (std::size_t place = 0; place < size; ++place)
            for (const char c : unplain)
            {
                std::string changed = value;
                changed[place] = c;
                check(name, changed);
            }
    }
    for (int round = 0; round < 2000; ++round)
    {
        std::string value = text(random() % 48);
        for (char& c : value)
            if (random() % 16 == 0)
                c = unplain[random() % unplain.size()];
        check(text(random() % 24), value);
    }
}

// A control character, which an XML document cannot hold as it is, is written as a character reference and
// read back as itself.
TEST_F(ZynTSLElementTextTest, ControlCharactersAreWrittenAsReferencesAndReadBack)
{
    const std::pair<std::string, std::string> cases[] = {{"a\x01"
                                                          "b",
                                                          "a&#x1;b"},
                                                         {"\x1f", "&#x1f;"},
                                                         {"\x0b\x0c", "&#xb;&#xc;"},
                                                         {"x\x01&", "x&#x1;&amp;"}};
    for (const auto& [value, written] : cases)
        EXPECT_EQ(ZynTSLXml::Escape(value), written);
    for (int byte = 1; byte < 0x20; ++byte)
    {
        const std::string value = "a" + std::string(1, static_cast<char>(byte)) + "b";
        EXPECT_EQ(ZynTSLXml::Unescape(ZynTSLXml::Escape(value), true), value) << byte;
        EXPECT_EQ(ZynTSLXml::Unescape(ZynTSLXml::Escape(value), false), value) << byte;
    }
}
