/*
 * Checks the text an entity writes for itself: which elements and attribute lines appear, in which
 * order, with which ids and in which encoding. The tests build entities in memory, give them ids,
 * values and value types, and compare the result of Serialized, or of SerializeConsumed, with
 * whole texts or fragments. Plain values become lines of the entity's own element, while lists and
 * matrices become a reference there and a container with its items after it. The id counter of
 * ZynTSLFile, the static serialization mode and the output encoding live outside the entity, so a
 * test that depends on one sets it before it serializes.
 */
#include "TslTestSupport.h"

using ZynTSLSerializeTest = TslTest;

namespace
{
// Ends each line with a newline, the last one too, because the serialized text also ends with one:
// {"a", "b"} gives "a\nb\n".
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
} // namespace

TEST_F(ZynTSLSerializeTest, VersionWithListAndMatrixGivesTheTwentyEightLines)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("2001", 0);
    // New ids continue from this value, which makes the expected ids predictable. The two
    // references in the entity's element take 2002 and 2003 first; the matrix rows then take 2004
    // and 2005, and the list items 2006 and 2007. The matrix container is written before the list
    // container although its id is higher.
    ZynTSLFile::GetInstance()->SetHighestEntityId(2001);
    entity.SetAttrVal("Nomenclature", "Bolt <M8>");
    entity.AppendAttrVal("J0destablist", "T1", 0);
    entity.AppendAttrVal("J0destablist", "T2", 0);
    // Newlines separate the rows and tabs the cells. Each row becomes an element of its own, with
    // its four cells assigned by position: "DIN 933" goes to J0csstdnumber and the last cell, "1",
    // to J0csstditemnum.
    entity.SetAttrVal("j0StandardsMatrix", "DIN 933\tBolt\tM8\t1\nDIN 934\tNut\tM8\t2", TSL_ENCODING_UTF8);
    const std::string expected = Lines({"<J0prtver x-id=\"ID2001\"",
                                        "  Class=\"j0PrtVer\"",
                                        "  Nomenclature=\"Bolt &lt;M8&gt;\"",
                                        "  J0destablist-r=\"ID2002\"",
                                        "  J0standardsmatrix-r=\"ID2003\"",
                                        "/>",
                                        "<osb:ctn x-id=\"ID2003\" ctype=\"J0standardsmatrix[]\">",
                                        "  <c>ID2004</c>",
                                        "  <c>ID2005</c>",
                                        "</osb:ctn>",
                                        "<J0standardsmatrix x-id=\"ID2004\"",
                                        "  J0csstdnumber=\"DIN 933\"",
                                        "  J0csstdtitle=\"Bolt\"",
                                        "  J0stdsuffix=\"M8\"",
                                        "  J0csstditemnum=\"1\"",
                                        "/>",
                                        "<J0standardsmatrix x-id=\"ID2005\"",
                                        "  J0csstdnumber=\"DIN 934\"",
                                        "  J0csstdtitle=\"Nut\"",
                                        "  J0stdsuffix=\"M8\"",
                                        "  J0csstditemnum=\"2\"",
                                        "/>",
                                        "<osb:ctn x-id=\"ID2002\" ctype=\"osb:ctn[]\">",
                                        "  <c>ID2006</c>",
                                        "  <c>ID2007</c>",
                                        "</osb:ctn>",
                                        "<osb:string x-id=\"ID2006\" val=\"T1\"/>",
                                        "<osb:string x-id=\"ID2007\" val=\"T2\"/>"});
    EXPECT_EQ(Serialized(entity), expected);
    // The same entity again reuses its container ids.
    EXPECT_EQ(Serialized(entity), expected);
}

TEST_F(ZynTSLSerializeTest, ValuesAreEscapedOnOneLine)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("5", 0);
    // Text that already looks escaped gets no special treatment: the & of "&amp;" is escaped again
    // and gives "&amp;amp;", so a reader that unescapes once gets the original value back.
    entity.SetAttrVal("A", "x &amp; y & z");
    // Line breaks and tabs must come out as character references. Written raw they would split the
    // attribute line, and an XML parser would normalize them to spaces.
    entity.SetAttrVal("B", "line1\nline2\r\"q\"\t'");
    const std::string text = Serialized(entity);
    EXPECT_NE(text.find("  A=\"x &amp;amp; y &amp; z\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  B=\"line1&#xA;line2&#xD;&quot;q&quot;&#x9;&apos;\"\n"), std::string::npos) << text;
}

TEST_F(ZynTSLSerializeTest, Utf8OutputConvertsIsoValuesListItemsAndCells)
{
    gRoxLumen.SetTSLOutEncoding(TSL_ENCODING_UTF8);
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("9", 0);
    // The single byte E4 is an a-umlaut in ISO 8859-1 and becomes the two bytes C3 A4 in UTF-8.
    entity.SetAttrVal("Title", "\xE4");
    // This value is marked as UTF-8 already and must pass unchanged; a second conversion would
    // turn C3 A4 into C3 83 C2 A4.
    entity.SetAttrVal("Kept", "\xC3\xA4", TSL_ENCODING_UTF8);
    entity.SetAttrVal("J0destablist", "\xE4||b");
    entity.SetAttrValType("J0destablist", TSL_ATTR_LIST);
    const std::string text = Serialized(entity);
    EXPECT_NE(text.find("Title=\"\xC3\xA4\""), std::string::npos);
    EXPECT_NE(text.find("Kept=\"\xC3\xA4\""), std::string::npos);
    // The quote right after the two bytes shows that the value was split at "||" and that the item
    // was converted by itself.
    EXPECT_NE(text.find("val=\"\xC3\xA4\"/>"), std::string::npos);
    EXPECT_EQ(text.find('\xE4'), std::string::npos);
}

TEST_F(ZynTSLSerializeTest, OutputActivationAndMode)
{
    const struct
    {
        int activation;
        int mode;
        bool written;
        bool warned;
    } cases[] = {{0, 0, false, false}, {0, 2, false, false}, {1, 1, true, false}, {1, 2, false, false},
                 {1, 0, true, true},   {10, 2, true, false}, {7, 1, true, true}};
    for (const auto& c : cases)
    {
        // The warning of the pair 1/0 would otherwise still be in the log when 10/2 expects none.
        ClearLog();
        ZynTSLEntity::SetSerializationMode(c.mode);
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetOutputActivation(c.activation);
        EXPECT_EQ(!Serialized(entity).empty(), c.written) << c.activation << "/" << c.mode;
        EXPECT_EQ(Logged("ZynTSLEntity::EffectivelySerialize"), c.warned) << c.activation << "/" << c.mode;
    }
}

TEST_F(ZynTSLSerializeTest, RelationFollowsItsEnds)
{
    ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
    ZynTSLEntity hidden("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
    hidden.SetId("10", 0);
    hidden.SetOutputActivation(0);
    ZynTSLEntity relation("Itemrev", TSL_ENTITY_SOURCE_INTERNAL);
    relation.SetId("12", 0);
    relation.SetLeftId("ID10");
    relation.SetRightId("ID11");
    // ID10 is known and not put out, so a relation pointing to it is dropped, although its own
    // activation was never changed.
    EXPECT_EQ(Serialized(relation), "");
    // No entity here has the id ID99. An unknown end does not hold the relation back; only a known
    // end that is itself not written does.
    relation.SetLeftId("ID99");
    EXPECT_NE(Serialized(relation), "");
}

TEST_F(ZynTSLSerializeTest, ShadowCopyIsWrittenInItsMode)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("3", 0);
    entity.SetAttrVal("State", "before");
    // The copy must be taken between the two settings of State: it freezes "before", while the
    // entity goes on to "after".
    entity.CreateShadowCopy();
    entity.UseShadowCopyInMode(TSL_SERIALIZATION_FINAL_OUTPUT);
    entity.SetAttrVal("State", "after");
    ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
    EXPECT_NE(Serialized(entity).find("State=\"before\""), std::string::npos);
    // The shadow copy was requested for the final output only, so in this mode the entity writes
    // its current values.
    ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_SUBPROC_INFILE);
    EXPECT_NE(Serialized(entity).find("State=\"after\""), std::string::npos);
}

// A copy keeps the loose value types of its original but neither its shadow copy nor the modes that write
// it; the original keeps both, with or without loose value types beside them.
TEST_F(ZynTSLSerializeTest, ACopyWritesItselfWhereItsOriginalWritesTheShadowCopy)
{
    for (bool loose : {false, true})
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId("5", 0);
        entity.SetAttrVal("State", "before");
        // Sets a type for an attribute that has no value, so the type has to be kept apart from
        // the values. Without it, GetAttrValType answers TSL_ATTR_SINGLE.
        if (loose)
            entity.SetAttrValType("Pending", TSL_ATTR_LIST);
        entity.CreateShadowCopy();
        entity.UseShadowCopyInMode(TSL_SERIALIZATION_FINAL_OUTPUT);
        entity.SetAttrVal("State", "after");
        ZynTSLEntity copy(entity);
        EXPECT_EQ(copy.GetShadowCopy(), nullptr) << loose;
        EXPECT_EQ(copy.GetAttrValType("Pending"), loose ? TSL_ATTR_LIST : TSL_ATTR_SINGLE) << loose;
        ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
        EXPECT_NE(Serialized(copy).find("State=\"after\""), std::string::npos) << loose;
        EXPECT_NE(Serialized(entity).find("State=\"before\""), std::string::npos) << loose;
        // Writing the shadow copy does not use it up: the original still holds it, with its old
        // value.
        ASSERT_NE(entity.GetShadowCopy(), nullptr);
        EXPECT_EQ(entity.GetShadowCopy()->GetAttrVal("State"), "before");
    }
}

// Entities of one type share nothing that a change of type on one of them would change on the others.
TEST_F(ZynTSLSerializeTest, AChangedTypeIsTheEntitysOwn)
{
    ZynTSLEntity first("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    ZynTSLEntity second("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    first.SetId("6", 0);
    second.SetId("7", 0);
    first.SetType("j2pPrdSt");
    EXPECT_EQ(first.GetType(), ZynTSLTypeUtils::Tslify("j2pPrdSt"));
    EXPECT_EQ(second.GetType(), "J0prtver");
    // Both ways of reading the type are checked, since a type text shared between entities could
    // change under either of them.
    EXPECT_EQ(second.GetTypeRef(), "J0prtver");
    ZynTSLEntity::SetSerializationMode(TSL_SERIALIZATION_FINAL_OUTPUT);
    EXPECT_NE(Serialized(second).find("<J0prtver x-id=\"ID7\""), std::string::npos) << Serialized(second);
    ZynTSLEntity copy(first);
    EXPECT_EQ(copy.GetType(), first.GetType());
}

TEST_F(ZynTSLSerializeTest, InactiveAndEmptyContainers)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetId("4", 0);
    entity.SetAttrVal("Hidden", "x");
    entity.SetAttrActive("Hidden", 0);
    entity.SetAttrVal("J0destablist", "", TSL_ENCODING_UTF8);
    entity.SetAttrValType("J0destablist", TSL_ATTR_LIST);
    entity.SetAttrVal("j0MaterialDetailMatrix", "", TSL_ENCODING_UTF8);
    const std::string text = Serialized(entity);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    // The name would appear in the reference as well as in the container's ctype, so its absence
    // shows that an empty matrix writes neither. An empty list, in contrast, still writes its
    // container, without items.
    EXPECT_EQ(text.find("J0materialdetailmatrix"), std::string::npos);
    EXPECT_NE(text.find("ctype=\"osb:ctn[]\">\n</osb:ctn>\n"), std::string::npos) << text;
}

// An entity written in place gives the text its copy would, the artificial id of an entity without one
// included, and leaves the serial numbers of later entities as a copy would.
TEST_F(ZynTSLSerializeTest, WritingInPlaceGivesTheTextOfTheWorkingCopy)
{
    struct Case
    {
        const char* name;
        bool withId;
    };
    for (const Case& c : {Case{"with id", true}, Case{"without id", false}})
    {
        SCOPED_TRACE(c.name);
        // Makes equal entities on each call, so that one can be written through a copy and the
        // other in place.
        auto build = [&]
        {
            auto entity = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
            if (c.withId)
                entity->SetId("2001", 0);
            entity->SetAttrVal("Nomenclature", "Bolt <M8> \"A\"");
            entity->SetAttrVal("Partnumber", "P-1");
            entity->AppendAttrVal("J0destablist", "T1", 0);
            return entity;
        };
        ZynTSLFile::GetInstance()->SetHighestEntityId(3000);
        auto kept = build();
        const std::string copied = Serialized(*kept);
        const std::string after = ZynTSLEntity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL).GetAddressAsString();
        // Sets the counter back, so that the second build draws the same container and item ids as
        // the first; otherwise the texts would differ in them.
        ZynTSLFile::GetInstance()->SetHighestEntityId(3000);
        auto consumed = build();
        const std::string consumedBefore = consumed->GetAddressAsString();
        std::ostringstream out;
        consumed->SerializeConsumed(out);
        const std::string consumedAfter =
            ZynTSLEntity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL).GetAddressAsString();
        // The two builds differ only in their serial numbers: the texts are compared without them.
        auto withoutSerial = [](std::string text)
        {
            const std::size_t at = text.find("IDARTIFIC");
            // Skips the 9 characters of "IDARTIFIC" and removes the 16 after them, which hold the
            // serial number. A text without an artificial id is returned unchanged.
            if (at != std::string::npos)
                text.erase(at + 9, 16);
            return text;
        };
        EXPECT_EQ(withoutSerial(out.str()), withoutSerial(copied));
        // Makes sure the artificial id is really there in the case without an id, which the
        // comparison above cannot tell if both texts lack it.
        EXPECT_EQ(out.str().find("IDARTIFIC") != std::string::npos, !c.withId);
        // One serial number for the working copy either way: the next entity's number is as far on.
        EXPECT_EQ(std::stoull(consumedAfter, nullptr, 16) - std::stoull(consumedBefore, nullptr, 16),
                  std::stoull(after, nullptr, 16) - std::stoull(kept->GetAddressAsString(), nullptr, 16));
    }
}
