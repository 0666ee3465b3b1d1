// The element line of an entity: a numbered id is written as it is, every other id as its prefixed output
// text, and a line longer than any before it is written whole. An attribute line holds its name and value
// whole, whatever their sizes.
#include "TslTestSupport.h"
#include "ZynTSLXml.h"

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
