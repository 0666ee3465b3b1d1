/*
 * Checks the single DS/DZ item: the type it takes from its node entity, its ordinal number, its
 * equality and order, its validation and its dump. The fixture makes the entities and items and
 * owns them, so the tests pass plain pointers around. Two orders must be kept apart: maps walk
 * their items by creation, while the sorted list runs by ordinal number. Broken items are expected
 * to end the run, and the tests catch the text of that abort.
 */
#include "DsdzDataFixture.h"
#include "ZynSTLTools.h"
#include "ZynSystemTools.h"

using DsdzDataTest = DsdzTest;

namespace
{
// The low 32 bits of the type text's hash: the base every ordinal number of that type starts from.
uint32_t Base(const std::string& typeText)
{
    return static_cast<uint32_t>(ZynSystemTools::GetHash(typeText));
}
} // namespace

TEST_F(DsdzDataTest, TypeComesFromTheNodeEntityClass)
{
    ZynDSDZData* ds = DS({}, {});
    ZynDSDZData* dz = DZ({}, {});
    EXPECT_EQ(ds->GetType(), ZYN_DSDZDATATYPE_DS);
    EXPECT_EQ(ds->GetTypeAsString(), "<DS>");
    EXPECT_EQ(dz->GetType(), ZYN_DSDZDATATYPE_DZ);
    EXPECT_EQ(dz->GetTypeAsString(), "<DZ>");
    EXPECT_EQ(ds->GetOwningPartNumber(), "P1");

    // Both 0 and an unlisted value such as 7 count as undefined, but the letter case of the text
    // tells them apart.
    const struct
    {
        int type;
        const char* text;
    } names[] = {{0, "<UNDEFINED>"}, {1, "<DS>"}, {2, "<DZ>"}, {7, "<undefined>"}};
    for (const auto& n : names)
        EXPECT_EQ(ZynDSDZData::GetTypeAsString(static_cast<ZYN_DSDZDATATYPE>(n.type)), n.text) << n.type;
}

// The class name is compared with its letter case. The attribute map overwrites Class on an
// otherwise proper DS entity, and the constructor itself ends the run.
TEST_F(DsdzDataTest, ClassInOtherLetterCaseEndsTheRun)
{
    ZynTSLEntity* node = Entity("j0DSFetr", {{"Class", "j0dsfetr"}});
    const std::string text = AbortText([&] { ZynDSDZData item(node, nullptr); });
    EXPECT_NE(text.find("Internal error in ZynDSDZData::SetTypeFromTSLEntity"), std::string::npos) << text;
    EXPECT_NE(text.find("Bad entity type >j0dsfetr<"), std::string::npos) << text;
    EXPECT_NE(text.find(" of file >ZynDSDZData< --- "), std::string::npos) << text;
}

// The node entity is required as early as construction. A null relation is accepted there and is
// reported only by Validate.
TEST_F(DsdzDataTest, NullNodeEntityEndsTheRun)
{
    const std::string text = AbortText([&] { ZynDSDZData item(nullptr, nullptr); });
    EXPECT_NE(text.find("NULL pEntity"), std::string::npos) << text;
}

// The feature ID and the number, padded to two digits, are joined as text and then read as one
// number on top of the type's base. ID 1 and number 2 give "102", and ID -3 with number 1 gives
// "-301", which arithmetic (-3 * 100 + 1 = -299) would not. "A105" is no number and adds 0, and
// 12345678901 is cut to the largest signed 32-bit value, 2147483647.
TEST_F(DsdzDataTest, OrdinalNumberJoinsFeatureIdAndNumber)
{
    const uint32_t ds = Base("<DS>");
    const uint32_t dz = Base("<DZ>");
    const struct
    {
        bool isDS;
        Attrs node;
        Attrs relation;
        // False passes a null relation instead of one without attributes; feature 9 then counts as
        // 902.
        bool withRelation;
        uint32_t expected;
    } cases[] = {
        {true, {{"J0featureid", "1"}}, {{"J0featurenumber", "2"}}, true, ds + 102},
        {false, {{"J0featureid", "1"}}, {{"J0featurenumber", "2"}}, true, dz + 102},
        {true, {}, {{"J0featurenumber", "7"}}, true, ds + 7},
        {true, {{"J0featureid", "A1"}}, {{"J0featurenumber", "5"}}, true, ds},
        {true, {{"J0featureid", "9"}}, {}, false, ds + 902},
        {true, {{"J0featureid", "12345"}}, {{"J0featurenumber", "678901"}}, true, ds + 2147483647u},
        {true, {{"J0featureid", "-3"}}, {{"J0featurenumber", "1"}}, true, ds - 301},
    };
    for (const auto& c : cases)
    {
        ZynTSLEntity* node = Entity(c.isDS ? "j0DSFetr" : "j0DZFetr", c.node);
        ZynTSLEntity* relation =
            c.withRelation ? Entity(c.isDS ? "j2DSFPrt" : "j2DZFPrt", c.relation) : nullptr;
        EXPECT_EQ(Item(node, relation)->GetOrdinalNumber(), c.expected) << c.isDS << " " << c.expected;
    }
    // Pins the hash of the two type texts. The bases lie close together, so the ranges of the two
    // types overlap: a DZ item with ID 1 and number 2 stands at ds + 382.
    EXPECT_EQ(dz - ds, 280u);
}

// The first call fixes the number. Later changes to the relation entity or to the type no longer
// reach it, so both must be complete before anyone asks for it.
TEST_F(DsdzDataTest, OrdinalNumberIsComputedOnce)
{
    ZynDSDZData* item = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "2"}});
    const uint32_t first = item->GetOrdinalNumber();
    item->GetTSLRelEntity()->SetAttrVal("J0featurenumber", "3");
    item->SetType(ZYN_DSDZDATATYPE_DZ);
    EXPECT_EQ(item->GetOrdinalNumber(), first);
}

TEST_F(DsdzDataTest, SortedListRunsFromTheSmallestOrdinalNumber)
{
    // Created in descending order, so creation order and ordinal order disagree.
    ZynDSDZData* b = DS({}, {{"J0featurenumber", "9"}});
    ZynDSDZData* a = DS({}, {{"J0featurenumber", "5"}});
    ZynDSDZData* twin = DS({}, {{"J0featurenumber", "5"}});
    // The operator runs backwards: the item with the greater ordinal number counts as less, so 9
    // comes before 5. SortMap nevertheless returns the smallest first.
    EXPECT_FALSE(*a < *b);
    EXPECT_TRUE(*b < *a);
    ZynDSDZDataMap map{{b, 1}, {twin, 1}, {a, 1}};
    const std::vector<ZynDSDZData*> sorted = ZynSTLTools::SortMap(map);
    // Equal ordinal numbers keep the map's order: a was made before twin.
    EXPECT_EQ(sorted, (std::vector<ZynDSDZData*>{a, twin, b}));
}

// The order depends neither on the order of insertion nor on the ordinal numbers, which are all
// equal here. This keeps walks over a map, and the output made from them, the same from run to
// run.
TEST_F(DsdzDataTest, MapsWalkTheItemsInCreationOrder)
{
    std::vector<ZynDSDZData*> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(DS({}, {}));
    ZynDSDZDataMap map;
    // Inserted from last to first, so a map that kept insertion order would fail.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        map[*it] = 1;
    std::vector<ZynDSDZData*> walked;
    for (const auto& [item, value] : map)
        walked.push_back(item);
    EXPECT_EQ(walked, made);

    // A copy is an item of its own, placed after every item made before it.
    ZynDSDZData copy(*made.front());
    map[&copy] = 1;
    EXPECT_EQ(map.size(), 21u);
    EXPECT_EQ(map.rbegin()->first, &copy);
    EXPECT_GT(copy.GetCreationNumber(), made.back()->GetCreationNumber());
}

// Type, part number with its letter case, and the attribute values of both entities must agree.
// Equality is not symmetric: an item with a relation differs from one without, yet an item without
// a relation equals one that has it.
TEST_F(DsdzDataTest, ItemEquality)
{
    const Attrs node = {{"J0featureid", "4711"}};
    const Attrs relation = {{"J0featurenumber", "12"}};
    ZynDSDZData* item = DS(node, relation);
    const struct
    {
        const char* what;
        ZynDSDZData* other;
        bool equal;
    } cases[] = {
        {"same values", DS(node, relation), true},
        {"null", nullptr, false},
        {"other type", DZ(node, relation), false},
        {"part number in other case", DS(node, relation, "p1"), false},
        {"other node value", DS({{"J0featureid", "4712"}}, relation), false},
        {"other relation value", DS(node, {{"J0featurenumber", "13"}}), false},
        {"other has no relation", Item(Entity("j0DSFetr", node), nullptr), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item->Equals(c.other), c.equal) << c.what;

    // Only this item's entities are looked at.
    ZynDSDZData* withoutRelation = Item(Entity("j0DSFetr", node), nullptr);
    EXPECT_TRUE(withoutRelation->Equals(DS(node, {{"J0featurenumber", "99"}})));
}

// Maps are compared without regard to order, by looking for an equal partner for each item.
// Vectors are compared place by place, so the same two items swapped are unequal.
TEST_F(DsdzDataTest, MapAndVectorEquality)
{
    ZynDSDZData* a = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "1"}});
    ZynDSDZData* b = DS({{"J0featureid", "2"}}, {{"J0featurenumber", "2"}});
    ZynDSDZData* a2 = DS({{"J0featureid", "1"}}, {{"J0featurenumber", "1"}});
    ZynDSDZData* b2 = DS({{"J0featureid", "2"}}, {{"J0featurenumber", "2"}});

    EXPECT_TRUE(ZynDSDZData::Equals(ZynDSDZDataMap{}, ZynDSDZDataMap{}));
    EXPECT_TRUE(ZynDSDZData::Equals(std::vector<ZynDSDZData*>{}, std::vector<ZynDSDZData*>{}));
    EXPECT_TRUE(ZynDSDZData::Equals(ZynDSDZDataMap{{a, 1}, {b, 1}}, ZynDSDZDataMap{{b2, 1}, {a2, 1}}));
    EXPECT_TRUE(ZynDSDZData::Equals(std::vector<ZynDSDZData*>{a, b}, std::vector<ZynDSDZData*>{a2, b2}));
    EXPECT_FALSE(ZynDSDZData::Equals(std::vector<ZynDSDZData*>{a, b}, std::vector<ZynDSDZData*>{b2, a2}));

    // The failing comparisons below also log their reason, with the sizes given as left/right.
    ClearLog();
    EXPECT_FALSE(ZynDSDZData::Equals(ZynDSDZDataMap{{a, 1}}, ZynDSDZDataMap{{a2, 1}, {b2, 1}}));
    EXPECT_TRUE(Logged("map sizes differ (1/2)"));
    EXPECT_FALSE(ZynDSDZData::Equals(ZynDSDZDataMap{{a, 1}, {b, 1}}, ZynDSDZDataMap{{a2, 1}}));
    EXPECT_TRUE(Logged("map sizes differ (2/1)"));
    EXPECT_FALSE(ZynDSDZData::Equals(ZynDSDZDataMap{{b, 1}}, ZynDSDZDataMap{{a2, 1}}));
    EXPECT_TRUE(Logged("Found no corresponding data for:"));
    EXPECT_FALSE(ZynDSDZData::Equals(std::vector<ZynDSDZData*>{a}, std::vector<ZynDSDZData*>{}));
    EXPECT_TRUE(Logged("vec sizes differ (1/0)"));
}

// The abort text names the node entity by its prefixed ID, and the item is dumped to the log as
// well. A complete item passes without an abort, for which AbortText gives an empty text.
TEST_F(DsdzDataTest, ValidateEndsTheRunWithCode291WhenTheRelationIsMissing)
{
    ZynDSDZData* item = Item(Entity("j0DSFetr"), nullptr);
    item->GetTSLNodeEntity()->SetId("ID42", 0);
    const std::string text = AbortText([&] { item->Validate(); });
    EXPECT_NE(text.find(": NULL rel entity, node entity = >ID42<"), std::string::npos) << text;
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 291);
    EXPECT_TRUE(Logged("--- ZynDSDZData ---"));
    EXPECT_EQ(AbortText([&] { DS({}, {})->Validate(); }), "");
}

// Dump must cope with an item that Validate would refuse. Its argument is the number of blanks
// before each line, here 4.
TEST_F(DsdzDataTest, DumpShowsTheMissingRelation)
{
    ZynDSDZData* item = Item(Entity("j0DZFetr", {{"J0featureid", "77"}}), nullptr, "A-1");
    ClearLog();
    item->Dump(4);
    EXPECT_TRUE(Logged("    --- ZynDSDZData ---"));
    EXPECT_TRUE(Logged("    Type     = <DZ>"));
    EXPECT_TRUE(Logged("    OwningPN = A-1"));
    EXPECT_TRUE(Logged("    Rel  Entity:NULL"));
    EXPECT_TRUE(Logged("    Node Entity:"));
    EXPECT_TRUE(Logged("77"));

    ClearLog();
    ZynDSDZData::Dump(0, ZynDSDZDataMap{{item, 1}, {DS({}, {}), 1}});
    EXPECT_TRUE(Logged("================= DSDZ #2 =================="));
    // This can match only the closing line, since the title line is broken up by its text.
    EXPECT_TRUE(Logged(std::string(44, '=')));
}

// The feature name is appended only when it is set. Without a feature ID the result holds an
// "unknown attrval" text instead of being empty.
TEST_F(DsdzDataTest, CharacteristicIdNamesTheFeature)
{
    EXPECT_EQ(DS({{"J0featureid", "4711"}, {"J0featurename", "Weld"}}, {})->GetCharacteristicId(),
              "4711 - Weld");
    EXPECT_EQ(DS({{"J0featureid", "4711"}}, {})->GetCharacteristicId(), "4711");
    EXPECT_NE(DS({}, {})->GetCharacteristicId().find("unknown attrval"), std::string::npos);
}

TEST_F(DsdzDataTest, DebugFlagFollowsTheClassAndGroupSwitches)
{
    for (const char* switches : {"ZynDSDZ", "ZYNROXLDEBUG", "Other"})
    {
        SetTestSwitches(switches);
        // Reset after the switches have changed, so that IsDebug answers for the new switch text
        // and not for that of the previous round.
        ZynDSDZData::ResetForTests();
        EXPECT_EQ(ZynDSDZData::IsDebug(), std::string(switches) != "Other") << switches;
    }
}
