#include "TslTestSupport.h"
#include "ZynZipTools.h"
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>

using ZynTSLEntityTest = TslTest;

namespace
{
ZynTSLEntity* Make(const std::string& type)
{
    return new ZynTSLEntity(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL);
}
} // namespace

TEST_F(ZynTSLEntityTest, SetIdPrefixRules)
{
    const struct
    {
        std::string given;
        std::string id;
        std::string prefixed;
        int numeric;
    } cases[] = {{"ID4711", "4711", "ID4711", 4711},
                 {"id4711", "4711", "ID4711", 4711},
                 {"4711", "4711", "ID4711", 4711},
                 {"Id4711", "Id4711", "IDId4711", -1},
                 {"ID", "", "ID", -1},
                 {"0042", "0042", "ID0042", 42},
                 {"12a", "12a", "ID12a", -1},
                 {"-5", "-5", "ID-5", -1},
                 {"99999999999", "99999999999", "ID99999999999", -1},
                 {"2147483647", "2147483647", "ID2147483647", 2147483647},
                 {"2147483648", "2147483648", "ID2147483648", -1},
                 {"99999999999x", "99999999999x", "ID99999999999x", -1},
                 {"999999999999999999999999", "999999999999999999999999", "ID999999999999999999999999", -1}};
    for (const auto& c : cases)
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetId(c.given, 0);
        EXPECT_EQ(entity.GetId(), c.id) << c.given;
        EXPECT_EQ(entity.GetPrefixedId(), c.prefixed) << c.given;
        EXPECT_EQ(entity.GetNumericId(), c.numeric) << c.given;
    }
}

// One entity's id changes from short to long and back: each id reads as set, in a copy too, and the entity is
// found by the id it has now.
TEST_F(ZynTSLEntityTest, AnIdChangedBetweenShortAndLongReadsAsSet)
{
    const std::string ids[] = {"ID7",
                               "ID123456789012345678901234",
                               "ID8",
                               "ID12345678901234567",
                               "ID123456789012345678",
                               "ID1234567890123456789",
                               "9",
                               "<unknown>",
                               "ID10"};
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    for (const std::string& id : ids)
    {
        entity.SetId(id, 0);
        const std::string bare = id.rfind("ID", 0) == 0 ? id.substr(2) : id;
        EXPECT_EQ(entity.GetId(), bare) << id;
        EXPECT_EQ(entity.GetPrefixedId(), "ID" + bare) << id;
        EXPECT_EQ(entity.GetLowerPrefixedId(), "id" + bare) << id;
        EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID" + bare), &entity) << id;
        const ZynTSLEntity copy(entity);
        EXPECT_EQ(copy.GetId(), bare) << id;
    }
}

TEST_F(ZynTSLEntityTest, NewEntityHasClassFirstAndNoId)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(entity.GetAttrNameByPosition(0), "Class");
    EXPECT_EQ(entity.GetAttrVal("Class"), "j0PrtVer");
    EXPECT_EQ(entity.GetAttrEncoding("Class"), TSL_ENCODING_ISO8859);
    EXPECT_EQ(entity.GetClass(), "j0PrtVer");
    EXPECT_EQ(entity.IsVersionEntity(), 1);
    EXPECT_EQ(entity.IsMasterEntity(), 0);
    EXPECT_EQ(entity.GetId(), "<unknown tsl entity ID>");
    EXPECT_EQ(entity.GetPrefixedIdForOutput().rfind("IDARTIFIC", 0), 0u);
    EXPECT_THROW(ZynTSLEntity("NoSuchType", TSL_ENTITY_SOURCE_INTERNAL), ZynError);
    EXPECT_TRUE(Logged("Bad type in ctor of ZynTSLEntity : NoSuchType"));
}

TEST_F(ZynTSLEntityTest, ArtificialIdsFollowTheHighestNumber)
{
    ZynTSLEntity first("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    first.SetAttrVal("x-id", "ID1");
    first.SetArtificialIDs();
    EXPECT_EQ(first.GetId(), "2001");
    EXPECT_EQ(first.GetAttrVal("Obid"), "#2001");
    EXPECT_EQ(first.GetAttrVal("x-id"), "2001");
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetHighestEntityId(), 2001);
    ZynTSLEntity second("J0prtmst", TSL_ENTITY_SOURCE_INTERNAL);
    second.SetArtificialIDs();
    EXPECT_EQ(second.GetId(), "2002");
    ZynTSLFile::GetInstance()->SetHighestEntityId(1500);
    EXPECT_EQ(ZynTSLFile::GetInstance()->GetHighestEntityId(), 2002);
}

TEST_F(ZynTSLEntityTest, AttributeStoreKeepsPositionsAndEncodings)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetAttrVal("obid", "#1");
    entity.SetAttrVal("Obid", "#2", TSL_ENCODING_UTF8);
    EXPECT_EQ(entity.GetNumAttrs(), 2);
    EXPECT_EQ(entity.GetAttrPosition("OBID"), 1);
    EXPECT_EQ(entity.GetAttrVal("obid"), "#2");
    // The three-argument form never retags an existing attribute; the two-argument form always does.
    EXPECT_EQ(entity.GetAttrEncoding("Obid"), TSL_ENCODING_ISO8859);
    entity.SetAttrVal("Nomenclature", "x", TSL_ENCODING_UNDEFINED);
    EXPECT_EQ(entity.GetAttrEncoding("Nomenclature"), TSL_ENCODING_UTF8);
    EXPECT_TRUE(Logged("with undefined encoding, switching to default encoding"));
    entity.SetAttrVal("Weight", 1.5);
    EXPECT_EQ(entity.GetAttrVal("Weight"), "1.5000000");
    EXPECT_EQ(entity.GetAttrVal("Missing").rfind("<", 0), 0u);
    EXPECT_EQ(entity.HasAttr("Missing"), 0);
    EXPECT_EQ(entity.GetAttrPosition("Missing"), -1);
    EXPECT_EQ(entity.GetAttrNameByPosition(entity.GetNumAttrs()).rfind("<unknown attrname for position ", 0),
              0u);
}

// A list grows in place unless traced; both ways give the same list, the same kind and the same id.
TEST_F(ZynTSLEntityTest, ListsGrownInPlaceMatchListsGrownTraced)
{
    auto grow = [](const std::string& switches)
    {
        SetTestSwitches(switches);
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        entity.SetAttrVal("J0destablist", "", TSL_ENCODING_UTF8);
        for (int item = 0; item < 300; ++item)
            entity.AppendAttrVal("J0destablist", "item" + std::to_string(item % 7), item % 3 == 0);
        entity.AppendAttrVal("x-id", "ID5", 0);
        entity.AppendAttrVal("x-id", "ID6", 0);
        SetTestSwitches("");
        return std::make_tuple(entity.GetAttrVal("J0destablist"), entity.IsListAttr("J0destablist"),
                               entity.GetAttrVal("x-id"), entity.GetId());
    };
    const auto plain = grow("");
    EXPECT_EQ(plain, grow("ZynTSLEntity"));
    const std::string& list = std::get<0>(plain);
    EXPECT_EQ(list.rfind("item0||item1||item2||", 0), 0u);
    // Of the 100 unique items only the first three were new (item0, item3, item6): 203 items are kept.
    EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 2 * (203 - 1));
    EXPECT_EQ(std::get<1>(plain), 1);
    EXPECT_EQ(std::get<2>(plain), "ID5||ID6");
}

TEST_F(ZynTSLEntityTest, ListsAndMatricesAreBuiltItemByItem)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.AppendAttrVal("J0destablist", "b", 0);
    entity.AppendAttrVal("J0destablist", "c", 0);
    entity.AppendAttrVal("J0destablist", "b", 1);
    EXPECT_EQ(entity.GetAttrVal("J0destablist"), "b||c");
    EXPECT_EQ(entity.IsListAttr("J0destablist"), 1);
    entity.SetAttrVal("j0StandardsMatrix", "", TSL_ENCODING_UTF8);
    EXPECT_EQ(entity.IsMatrixAttr("j0StandardsMatrix"), 1);
    for (const char* cell : {"a", "b"})
        entity.AppendMatrixAttrVal("j0StandardsMatrix", cell);
    entity.EndMatrixAttrRow("j0StandardsMatrix");
    for (const char* cell : {"c", "d"})
        entity.AppendMatrixAttrVal("j0StandardsMatrix", cell);
    entity.EndMatrixAttrRow("j0StandardsMatrix");
    entity.FinishMatrixAttrVal("j0StandardsMatrix");
    EXPECT_EQ(entity.GetAttrVal("j0StandardsMatrix"), "a\tb\nc\td");
}

TEST_F(ZynTSLEntityTest, ReplaceMergeAndEquality)
{
    ZynTSLEntity a("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    a.SetAttrVal("x-id", "7");
    a.SetAttrVal("Obid", "old");
    a.SetAttrVal("Title", "old");
    a.SetAttrVal("Other", "older");
    a.ReplaceAttrVals("old", "new", {});
    EXPECT_EQ(a.GetAttrVal("Obid"), "old");
    EXPECT_EQ(a.GetAttrVal("Title"), "new");
    EXPECT_EQ(a.GetAttrVal("Other"), "older");

    ZynTSLEntity b("J0prtmst", TSL_ENTITY_SOURCE_INFILE);
    b.SetAttrVal("A", "1", TSL_ENCODING_UTF8);
    b.SetAttrActive("A", 0);
    ZynTSLEntity c("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    c.MergeAttributes(&b);
    EXPECT_EQ(c.GetNumAttrs(), 2);
    EXPECT_EQ(c.IsAttrActive("A"), 1);
    EXPECT_EQ(c.GetAttrEncoding("A"), TSL_ENCODING_UTF8);

    ZynTSLEntity d("J0prtver", TSL_ENTITY_SOURCE_INFILE);
    d.SetAttrVal("A", "1", TSL_ENCODING_UTF8);
    d.SetAttrVal("Class", "j0PrtVer");
    EXPECT_TRUE(c.Equals(&d));
    d.SetAttrEncoding("A", TSL_ENCODING_ISO8859);
    EXPECT_FALSE(c.Equals(&d));
    EXPECT_FALSE(c.Equals(nullptr));
}

// Callers that walk all attributes see them by name, whatever order they were set in; merged attributes take
// their positions in that order.
TEST_F(ZynTSLEntityTest, WalksOverAllAttributesGoByName)
{
    ZynTSLEntity source("J0prtmst", TSL_ENTITY_SOURCE_INFILE);
    for (const char* name : {"Zeta", "alpha", "Mid", "Beta"})
        source.SetAttrVal(name, std::string("v-") + name, TSL_ENCODING_UTF8);
    ZynTSLEntity target("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    target.SetAttrVal("Mid", "kept", TSL_ENCODING_UTF8);
    target.MergeAttributes(&source);
    const std::map<int, std::string> expected = {
        {0, "Class"}, {1, "Mid"}, {2, "Alpha"}, {3, "Beta"}, {4, "Zeta"}};
    EXPECT_EQ(target.GetAttrNamesByPosition(), expected);
    EXPECT_EQ(target.GetAttrVal("MID"), "v-Mid");
    for (const auto& [position, name] : expected)
        EXPECT_EQ(target.GetAttrPosition(name), position) << name;

    ClearLog();
    target.Dump();
    std::vector<std::string> dumped;
    for (const std::string& line : LogLines(""))
        if (const std::size_t end = line.find(" [#"); end != std::string::npos)
        {
            // The name is the last word before its padding.
            const std::string head = line.substr(0, line.find_last_not_of(' ', end) + 1);
            dumped.push_back(head.substr(head.find_last_of(' ') + 1));
        }
    EXPECT_EQ(dumped, (std::vector<std::string>{"Alpha", "Beta", "Class", "Mid", "Zeta"}));
}

TEST_F(ZynTSLEntityTest, CopiesKeepAttributesApart)
{
    ZynTSLEntity original("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    original.SetAttrVal("Partnumber", "P-1");
    original.SetAttrVal("Nomenclature", std::string(40, 'n'));
    ZynTSLEntity copy(original);
    copy.SetAttrVal("Partnumber", "P-2");
    copy.SetAttrVal("Added", "x");
    copy.SetAttrActive("Nomenclature", 0);
    EXPECT_EQ(original.GetAttrVal("Partnumber"), "P-1");
    EXPECT_EQ(original.GetNumAttrs(), 3);
    EXPECT_EQ(original.IsAttrActive("Nomenclature"), 1);
    EXPECT_EQ(copy.GetAttrVal("Partnumber"), "P-2");
    EXPECT_EQ(copy.GetAttrNameByPosition(3), "Added");
    // A value taken from the entity itself survives the store growing.
    for (int n = 0; n < 40; ++n)
        copy.SetAttrVal("Extra" + std::to_string(n), copy.GetAttrVal("Nomenclature"));
    EXPECT_EQ(copy.GetAttrVal("Extra39"), std::string(40, 'n'));
}

// An attribute's flags lie beside its value: no length of value, set, replaced, grown or carried through a
// copy and a growing store, touches them, and no flag touches the value.
TEST_F(ZynTSLEntityTest, FlagsAndValuesOfAnAttributeStayApart)
{
    for (const std::size_t first : {0u, 1u, 23u, 24u, 25u, 100u})
        for (const std::size_t second : {0u, 24u, 25u})
        {
            ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
            entity.SetAttrVal("Value", std::string(first, 'a'), TSL_ENCODING_UTF8);
            entity.SetAttrActive("Value", 0);
            entity.SetAttrValType("Value", TSL_ATTR_LIST);
            entity.SetAttrVal("Value", std::string(second, 'b'), TSL_ENCODING_UTF8);
            entity.ExtendAttrVal("Value", "c");
            for (int n = 0; n < 20; ++n)
                entity.SetAttrVal("Other" + std::to_string(n), std::string(24, 'd'));
            const ZynTSLEntity copy(entity);
            for (const ZynTSLEntity* e : {static_cast<const ZynTSLEntity*>(&entity), &copy})
            {
                const std::string context = std::to_string(first) + "/" + std::to_string(second);
                EXPECT_EQ(e->GetAttrVal("Value"), std::string(second, 'b') + "c") << context;
                EXPECT_EQ(e->IsAttrActive("Value"), 0) << context;
                EXPECT_EQ(e->GetAttrValType("Value"), TSL_ATTR_LIST) << context;
                EXPECT_EQ(e->GetAttrEncoding("Value"), TSL_ENCODING_UTF8) << context;
                EXPECT_EQ(e->GetAttrVal("Other19"), std::string(24, 'd')) << context;
                EXPECT_EQ(e->IsAttrActive("Other19"), 1) << context;
            }
        }
}

TEST_F(ZynTSLEntityTest, AHandedOverValueIsStoredAsACopiedOneWould)
{
    // Long texts, so that a taken value and a copied one differ in where they live.
    const std::string first(40, 'a');
    const std::string second(40, 'b');
    ZynTSLEntity copied("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    ZynTSLEntity taken("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    for (ZynTSLEntity* entity : {&copied, &taken})
        entity->SetAttrVal("Nomenclature", first, TSL_ENCODING_UTF8);
    const struct
    {
        const char* name;
        std::string value;
    } steps[] = {{"Nomenclature", second},
                 {"Nomenclature", second},
                 {"Partnumber", first},
                 {"x-id", "ID77"},
                 {"partnumber", ""}};
    for (const auto& step : steps)
    {
        copied.SetAttrVal(step.name, step.value);
        taken.SetAttrVal(step.name, std::string(step.value));
    }
    EXPECT_TRUE(taken.Equals(&copied));
    EXPECT_EQ(taken.GetAttrPositions(), copied.GetAttrPositions());
    EXPECT_EQ(taken.GetAttrEncodings(), copied.GetAttrEncodings());
    EXPECT_EQ(taken.GetAttrVal("Nomenclature"), second);
    EXPECT_EQ(taken.GetAttrEncoding("Nomenclature"), TSL_ENCODING_ISO8859);
    EXPECT_EQ(taken.GetPrefixedId(), "ID77");
}

TEST_F(ZynTSLEntityTest, ValueTypesOfMissingAttributesBelongToOneEntity)
{
    ZynTSLEntity original("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(original.GetAttrValType("Items"), TSL_ATTR_SINGLE);
    original.SetAttrValType("Items", TSL_ATTR_LIST);
    ZynTSLEntity copy(original);
    copy.SetAttrValType("Items", TSL_ATTR_MATRIX);
    EXPECT_EQ(original.GetAttrValType("Items"), TSL_ATTR_LIST);
    EXPECT_EQ(copy.GetAttrValTypes().at("Items"), TSL_ATTR_MATRIX);
    // A new attribute of the name takes its own type.
    original.SetAttrVal("Items", "x");
    EXPECT_EQ(original.GetAttrValType("Items"), TSL_ATTR_SINGLE);
    EXPECT_EQ(copy.GetAttrValType("Items"), TSL_ATTR_MATRIX);
}

TEST_F(ZynTSLEntityTest, SettingSeveralAttributesAtOnceEqualsSettingThemOneByOne)
{
    const std::string longText(40, 'v');
    const struct
    {
        const char* label;
        std::vector<std::string> names;
    } cases[] = {{"new names", {"Tmatrix11", "Tmatrix12", "Tmatrix44"}},
                 {"names present, other spellings", {"PARTNUMBER", "tmatrix11", "Nomenclature"}},
                 {"a matrix name", {"j0StandardsMatrix", "Tmatrix21"}},
                 {"a name with a pending value type", {"Items", "Tmatrix11"}},
                 {"a name twice", {"Tmatrix11", "TMATRIX11", "Tmatrix12"}},
                 {"the id", {"Tmatrix11", "x-id"}},
                 {"a name too long to spell in place", {std::string(80, 'q'), "Tmatrix11"}},
                 {"nothing", {}}};
    for (const auto& c : cases)
    {
        ZynTSLEntity single("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        single.SetAttrVal("Partnumber", "P-1", TSL_ENCODING_UTF8);
        single.SetAttrVal("Tmatrix11", longText, TSL_ENCODING_UTF8);
        single.SetAttrValType("Items", TSL_ATTR_LIST);
        ZynTSLEntity bulk(single);
        std::vector<std::string> values;
        for (std::size_t n = 0; n < c.names.size(); ++n)
            values.push_back(n % 2 ? longText : "ID" + std::to_string(n + 5));
        std::vector<std::string> taken = values;
        for (std::size_t n = 0; n < c.names.size(); ++n)
            single.SetAttrVal(c.names[n], values[n]);
        bulk.SetAttrVals(c.names, taken);
        EXPECT_TRUE(bulk.Equals(&single)) << c.label;
        EXPECT_EQ(bulk.GetAttrNamesByPosition(), single.GetAttrNamesByPosition()) << c.label;
        EXPECT_EQ(bulk.GetAttrEncodings(), single.GetAttrEncodings()) << c.label;
        EXPECT_EQ(bulk.GetAttrValTypes(), single.GetAttrValTypes()) << c.label;
        EXPECT_EQ(bulk.GetPrefixedId(), single.GetPrefixedId()) << c.label;
    }
}

TEST_F(ZynTSLEntityTest, ReadPairsOfManyNamesKeepTheOrderAndLastValueOfEachName)
{
    // More names than a read tells apart by their marks, some given again, values on both sides of the
    // length kept in place: the pairs set at once, one by one and by name all give the first-seen order of
    // the names with the last value of each.
    std::vector<std::string> names;
    for (int n = 0; n < 150; ++n)
        names.push_back("Attrname" + std::to_string(n));
    std::mt19937 random(20);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> texts;
        std::vector<std::string> values;
        for (int n = 0; n < 60; ++n)
        {
            texts.push_back(names[random() % names.size()]);
            values.push_back(std::string(random() % (2 * ZynTSLAttrValue::kInline), 'a' + n % 26));
        }
        std::vector<ZynTSLEntity::ReadPair> pairs;
        for (std::size_t n = 0; n < texts.size(); ++n)
            pairs.push_back({texts[n], values[n]});
        ZynTSLEntity atOnce("J0prtver", TSL_ENTITY_SOURCE_INFILE);
        ZynTSLEntity oneByOne("J0prtver", TSL_ENTITY_SOURCE_INFILE);
        ZynTSLEntity byName("J0prtver", TSL_ENTITY_SOURCE_INFILE);
        atOnce.SetReadAttrVals(pairs);
        std::map<int, std::string> order{{0, "Class"}};
        std::map<std::string, std::string> expected{{"Class", "j0PrtVer"}};
        for (std::size_t n = 0; n < texts.size(); ++n)
        {
            oneByOne.SetReadAttrVal(texts[n], values[n]);
            byName.SetAttrVal(texts[n], values[n]);
            if (!expected.count(texts[n]))
                order.emplace(static_cast<int>(order.size()), texts[n]);
            expected[texts[n]] = values[n];
        }
        for (const ZynTSLEntity* entity : {&atOnce, &oneByOne, &byName})
        {
            EXPECT_EQ(entity->GetAttrNamesByPosition(), order) << round;
            EXPECT_EQ(entity->GetAttributes(), expected) << round;
        }
    }
}

TEST_F(ZynTSLEntityTest, AValueReadOnlyWhenPresentIsReadAsTheOptionalValue)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetAttrVal("Partnumber", "P-1");
    entity.SetAttrVal("Nomenclature", "");
    std::string value = "untouched";
    EXPECT_FALSE(entity.GetOptAttrValIfPresent("Missing", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(entity.GetOptAttrValIfPresent("PARTNUMBER", value));
    EXPECT_EQ(value, entity.GetOptAttrVal("Partnumber"));
    EXPECT_TRUE(entity.GetOptAttrValIfPresent("Nomenclature", value));
    EXPECT_EQ(value, "");
}

// Values found together in one walk are the values found one by one: under any spelling of the name, empty
// or missing, a name asked twice, and with more names than one walk takes; names that stay in their place
// give the same, asked again and under either spelling setting.
TEST_F(ZynTSLEntityTest, ValuesFoundTogetherAreTheValuesFoundOneByOne)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetAttrVal("Partnumber", "P-1");
    entity.SetAttrVal("Nomenclature", "");
    entity.SetAttrVal("Tmatrix11", "0.5");
    std::vector<std::string> names = {"Tmatrix11",    "PARTNUMBER", "Missing",
                                      "Nomenclature", "Tmatrix11",  "x-id"};
    const struct
    {
        std::size_t size;
        bool lasting;
        int tslification;
    } cases[] = {{names.size(), false, 1},
                 {names.size(), true, 1},
                 {names.size(), true, 1},
                 {names.size(), true, 0},
                 {names.size(), true, 1},
                 {40, false, 1},
                 {40, true, 1}};
    std::unique_ptr<ZynTSLEntity::LastingNames> lasting;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << (c.lasting ? " lasting" : "") << " " << c.tslification);
        ZynTSLTypeUtils::SetTslification(c.tslification);
        names.resize(c.size, "Partnumber");
        const ZynTSLAttrValue unset("unset");
        std::vector<const ZynTSLAttrValue*> values(names.size(), &unset);
        // The same names are held from case to case, as a reader holds them.
        if (!lasting || lasting->Names().size() != names.size())
            lasting = std::make_unique<ZynTSLEntity::LastingNames>(names);
        if (c.lasting)
            entity.FindLastingAttrVals(*lasting, values);
        else
            entity.FindAttrVals(names, values);
        for (std::size_t n = 0; n < names.size(); ++n)
        {
            std::string one;
            if (entity.GetOptAttrValIfPresent(names[n], one))
            {
                ASSERT_NE(values[n], nullptr) << names[n];
                EXPECT_EQ(values[n]->View(), one) << names[n];
            }
            else
                EXPECT_EQ(values[n], nullptr) << names[n];
        }
    }
    ZynTSLTypeUtils::SetTslification(1);
}

TEST_F(ZynTSLEntityTest, OnlyCanonicalEntitiesAreFoundByPrefixedId)
{
    ZynTSLEntity* entity = Make("j0PrtVer");
    entity->SetId("77", 0);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID77"), entity);
    {
        ZynTSLEntity copy(*entity);
        copy.SetId("77", 0);
        EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID77"), entity);
        entity->CreateShadowCopy();
        EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID77"), entity);
    }
    std::ostringstream out;
    entity->Serialize(out);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID77"), entity);
    delete entity;
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID77"), nullptr);
}

// The writer keeps an entity found under a numbered id while the change count of the look-up stays: every
// registration and withdrawal moves it, and a look-up by number finds what the look-up by text finds.
TEST_F(ZynTSLEntityTest, EveryChangeOfThePrefixedIdLookUpMovesItsCount)
{
    uint64_t count = ZynTSLEntity::GetPrefixedIdChanges();
    const auto moved = [&count]
    {
        const uint64_t now = ZynTSLEntity::GetPrefixedIdChanges();
        const bool changed = now != count;
        count = now;
        return changed;
    };
    ZynTSLEntity* entity = Make("j0PrtVer");
    entity->SetId("77", 0);
    EXPECT_TRUE(moved());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredNumberedId(77), entity);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredNumberedId(7), nullptr);
    EXPECT_FALSE(moved());
    entity->SetId("78", 0);
    EXPECT_TRUE(moved());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredNumberedId(77), nullptr);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredNumberedId(78), entity);
    // A key that is no number as it is written is kept as text: found by that text only.
    ZynTSLEntity::RegisterPrefixedId("ID078", entity);
    EXPECT_TRUE(moved());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID078"), entity);
    delete entity;
    EXPECT_TRUE(moved());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredNumberedId(78), nullptr);
    ZynTSLEntity::ResetForTests();
    EXPECT_TRUE(moved());
}

// The unknown id every new entity starts with is found like any other prefixed id: it leads to the last
// entity that took it while that entity keeps it, an entity that moves on to its own id takes it out only
// when it still leads to that entity, and the entity then is found by its own id.
TEST_F(ZynTSLEntityTest, TheUnknownIdLeadsToTheLastEntityThatKeepsIt)
{
    const std::string unknown = "ID<unknown tsl entity ID>";
    auto first = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), first.get());
    auto second = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), second.get());
    first->SetId("ID41", 0);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), second.get());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID41"), first.get());
    EXPECT_FALSE(ZynTSLEntity::PassesWithoutTrace("42"));
    second->SetId("ID42", 1);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), nullptr);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID42"), second.get());
    EXPECT_EQ(second->GetId(), "42");
    // Registered by hand under the unknown id, and taken out with the entity that holds it.
    ZynTSLEntity::RegisterPrefixedId(unknown, first.get());
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), first.get());
    auto third = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), third.get());
    third.reset();
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId(unknown), nullptr);
    EXPECT_TRUE(ZynTSLEntity::PassesWithoutTrace("43"));
    second->SetId("ID43", 0);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID42"), nullptr);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID43"), second.get());
    second.reset();
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID43"), nullptr);
    EXPECT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID41"), first.get());
}

TEST_F(ZynTSLEntityTest, RelationEndsOnlyOnRelations)
{
    ZynTSLEntity version("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(version.GetLeftId(), "");
    EXPECT_TRUE(Logged("Accessing leftId for a non relation type entity, id = "));
    ZynTSLEntity relation("Itemrev", TSL_ENTITY_SOURCE_INTERNAL);
    relation.SetLeftId("ID1");
    relation.SetLeftClass("J0prtmst");
    EXPECT_EQ(relation.GetLeftId(), "ID1");
    EXPECT_EQ(relation.GetLeftClass(), "j0PrtMst");
    EXPECT_TRUE(relation.HasNodeCategory(UNDEF));
    EXPECT_THROW(relation.HasNodeCategory(REL_ASSY), ZynError);
}

TEST_F(ZynTSLEntityTest, DumpLinesEndAtColumnEighty)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetAttrVal("Effectiveobid", "A");
    ClearLog();
    entity.Dump();
    const std::string expected = "Effectiveobid        [#001] = >A<   " + std::string(35, ' ') + "[ISO8859]";
    EXPECT_EQ(expected.size(), 80u);
    EXPECT_TRUE(Logged(expected));
    EXPECT_TRUE(Logged("Entity is a node (version )"));
}

TEST_F(ZynTSLEntityTest, ContainedFilesOfAnArchive)
{
    ZynTSLEntity entity("J0nxkin", TSL_ENTITY_SOURCE_INTERNAL);
    ZynZipTools::AddContainedFiles(&entity, std::list<std::string>{});
    EXPECT_EQ(entity.HasAttr("Containedfiles"), 0);
    ZynZipTools::AddContainedFiles(&entity, {"kin\\a.prt", "kin\\b.sim"});
    EXPECT_EQ(entity.GetAttrVal("Containedfiles"),
              "\"kin\\a.prt\"\n" + std::string(18, ' ') + "\"kin\\b.sim\"");
    EXPECT_EQ(entity.GetAttrEncoding("Containedfiles"), TSL_ENCODING_ISO8859);
    ZynZipTools::AddContainedFiles(&entity, {"c"});
    EXPECT_EQ(entity.GetAttrVal("Containedfiles"), "\"c\"");
    EXPECT_TRUE(Logged("Attribute >Containedfiles< already exists in tsl entity >"));
    EXPECT_THROW(ZynZipTools::AddContainedFiles(nullptr, {"c"}), ZynError);
}

// A name is found under any spelling that gives its stored spelling, short or long, and a long name that
// is set twice stays one attribute.
TEST_F(ZynTSLEntityTest, AttributesAreFoundUnderEverySpellingOfTheirName)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    const std::string longName = "J0" + std::string(80, 'x');
    const std::string longUpper = "J0" + std::string(80, 'X');
    for (const auto& [set, asked] : {std::pair<std::string, std::string>{"Partnumber", "PARTNUMBER"},
                                     {"partNumber", "Partnumber"},
                                     {longName, longUpper},
                                     {longUpper, longName},
                                     {"x-id", "x-id"}})
    {
        SCOPED_TRACE(set);
        const int before = entity.GetNumAttrs();
        entity.SetAttrVal(set, "v-" + set);
        entity.SetAttrVal(asked, "w-" + set);
        EXPECT_EQ(entity.GetAttrVal(set), "w-" + set);
        EXPECT_EQ(entity.GetAttrEncoding(asked), TSL_ENCODING_ISO8859);
        EXPECT_LE(entity.GetNumAttrs(), before + 1);
    }
    EXPECT_FALSE(entity.HasAttr("Partnumbe"));
    EXPECT_FALSE(entity.HasAttr("J0" + std::string(79, 'x')));
}

// A value read from a file finds its attribute by the name's kept copy: a name read twice, in any spelling,
// stays one attribute at its first place and takes the last value, as a value set does.
TEST_F(ZynTSLEntityTest, ReadValuesFindTheirAttributeUnderEverySpelling)
{
    const std::string longName = "J0" + std::string(80, 'y');
    for (const auto& [first, second] : {std::pair<std::string, std::string>{"Partnumber", "PARTNUMBER"},
                                        {"revision", "Revision"},
                                        {longName, "J0" + std::string(80, 'Y')},
                                        {"x-id", "x-id"}})
    {
        SCOPED_TRACE(first);
        ZynTSLEntity read("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        ZynTSLEntity set("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        read.SetReadAttrVal(first, "1");
        read.SetReadAttrVal("Nomenclature", "n");
        read.SetReadAttrVal(second, "2");
        set.SetAttrVal(first, "1");
        set.SetAttrVal("Nomenclature", "n");
        set.SetAttrVal(second, "2");
        EXPECT_EQ(read.GetAttributes(), set.GetAttributes());
        EXPECT_EQ(read.GetAttrPositions(), set.GetAttrPositions());
        EXPECT_EQ(read.GetAttrVal(first), "2");
    }
}

// The kinds of an entity type are kept only while the registry stays as it is: a type registered as a file
// type after entities of it were made makes file entities from then on, and a registry emptied and filled
// again answers afresh.
TEST_F(ZynTSLEntityTest, KindsFollowRegistrationsMadeAfterEarlierEntities)
{
    ZynTSLTypeUtils::RegisterEntityType("j0Later");
    const ZynTSLEntity before("J0later", TSL_ENTITY_SOURCE_INTERNAL);
    const ZynTSLEntity again("J0later", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(before.IsFileEntity(), 0);
    EXPECT_EQ(again.IsNodeEntity(), 0);
    ZynTSLTypeUtils::RegisterFileType("j0Later");
    const ZynTSLEntity after("J0later", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(after.IsFileEntity(), 1);
    EXPECT_EQ(after.IsNodeEntity(), 1);
    ZynTSLTypeUtils::SetRegistrationChecks(0);
    const ZynTSLEntity unchecked("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(unchecked.IsRelEntity(), 1);
    ZynTSLTypeUtils::SetRegistrationChecks(1);
    const ZynTSLEntity checked("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    EXPECT_EQ(checked.IsRelEntity(), 0);
    EXPECT_EQ(checked.IsVersionEntity(), 1);
    ZynTSLTypeUtils::ResetForTests();
    EXPECT_THROW(ZynTSLEntity("J0later", TSL_ENTITY_SOURCE_INTERNAL), ZynError);
}

// A read spells each name once and remembers it: the remembered spelling follows the spelling setting, and
// many names read one after the other each keep their own.
TEST_F(ZynTSLEntityTest, ReadNamesKeepTheirOwnSpellingUnderEverySetting)
{
    ZynTSLEntity spelled("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    spelled.SetReadAttrVal("PARTNUMBER", "1");
    ZynTSLTypeUtils::SetTslification(0);
    ZynTSLEntity kept("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    kept.SetReadAttrVal("PARTNUMBER", "2");
    ZynTSLTypeUtils::SetTslification(1);
    EXPECT_EQ(spelled.GetAttrNameByPosition(1), "Partnumber");
    EXPECT_EQ(kept.GetAttrNameByPosition(1), "PARTNUMBER");

    ZynTSLEntity many("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 600; ++n)
            many.SetReadAttrVal("ATTR" + std::to_string(n), std::to_string(round));
    ASSERT_EQ(many.GetNumAttrs(), 601);
    for (int n = 0; n < 600; ++n)
    {
        EXPECT_EQ(many.GetAttrNameByPosition(n + 1), "Attr" + std::to_string(n));
        EXPECT_EQ(many.GetAttrVal("attr" + std::to_string(n)), "1");
    }
    // Long names that differ only between their first and last eight letters stay apart.
    ZynTSLEntity alike("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    const std::string names[] = {"Partnumber_a_suffixed", "Partnumber_b_suffixed", "Partnumber_ab_suffixed"};
    for (int round = 0; round < 2; ++round)
        for (const std::string& name : names)
            alike.SetReadAttrVal(name, name + std::to_string(round));
    ASSERT_EQ(alike.GetNumAttrs(), 4);
    for (const std::string& name : names)
        EXPECT_EQ(alike.GetAttrVal(name), name + "1");
}

// The class is kept as first asked: a later change of the attribute does not change it, a change of type
// asks again, an empty class is asked again every time, and a copy keeps what its source had asked.
TEST_F(ZynTSLEntityTest, TheClassIsKeptAsFirstAsked)
{
    ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    entity.SetAttrVal("Class", "j0Other");
    EXPECT_EQ(entity.GetClass(), "j0Other");
    entity.SetAttrVal("Class", "j0Later");
    EXPECT_EQ(entity.GetClass(), "j0Other");
    ZynTSLEntity copy(entity);
    EXPECT_EQ(copy.GetClass(), "j0Other");
    entity.SetType("j0PrtMst");
    EXPECT_EQ(entity.GetClass(), "j0PrtMst");
    EXPECT_EQ(copy.GetClass(), "j0Other");
    ZynTSLEntity empty("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
    empty.SetAttrVal("Class", "");
    EXPECT_EQ(empty.GetClass(), "");
    empty.SetAttrVal("Class", "j0Now");
    EXPECT_EQ(empty.GetClass(), "j0Now");
}

TEST_F(ZynTSLEntityTest, FlagsOfAnAttributeStayExactBesideValuesAroundTheRoomInPlace)
{
    // The flags lie in the byte after a value's text: each of their values comes back beside values of
    // lengths that end just before, at and just past that byte, also when the value is set again at
    // another length and when the entity is copied.
    const std::size_t lengths[] = {16, 17, 18, 19};
    struct Flags
    {
        int active;
        int valueType;
        int encoding;
    };
    std::vector<Flags> cases;
    for (int active : {0, 1})
        for (int valueType : {0, int{TSL_ATTR_SINGLE}, int{TSL_ATTR_LIST}, int{TSL_ATTR_MATRIX}})
            for (int encoding : {TSL_ENCODING_UNDEFINED, TSL_ENCODING_ISO8859, TSL_ENCODING_UTF8})
                cases.push_back({active, valueType, encoding});
    for (std::size_t l = 0; l < std::size(lengths); ++l)
    {
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        const auto name = [](std::size_t n) { return "Attr" + std::to_string(n); };
        const auto value = [](std::size_t length, std::size_t n)
        { return std::string(length, static_cast<char>('a' + n % 26)); };
        for (std::size_t n = 0; n < cases.size(); ++n)
        {
            entity.SetAttrVal(name(n), value(lengths[l], n), TSL_ENCODING_UTF8);
            entity.SetAttrActive(name(n), cases[n].active);
            entity.SetAttrValType(name(n), cases[n].valueType);
            entity.SetAttrEncoding(name(n), cases[n].encoding);
        }
        const std::size_t again = lengths[(l + 1) % std::size(lengths)];
        for (std::size_t n = 0; n < cases.size(); n += 2)
            entity.SetAttrVal(name(n), value(again, n), TSL_ENCODING_UTF8);
        const ZynTSLEntity copy(entity);
        for (const ZynTSLEntity* shown : {&std::as_const(entity), &copy})
            for (std::size_t n = 0; n < cases.size(); ++n)
            {
                SCOPED_TRACE("length " + std::to_string(lengths[l]) + ", " + name(n));
                EXPECT_EQ(shown->GetAttrVal(name(n)), value(n % 2 ? lengths[l] : again, n));
                EXPECT_EQ(shown->IsAttrActive(name(n)), cases[n].active);
                EXPECT_EQ(shown->GetAttrValType(name(n)), cases[n].valueType);
                EXPECT_EQ(shown->GetAttrEncoding(name(n)), cases[n].encoding);
                EXPECT_EQ(shown->GetAttrEncodings().at(name(n)), cases[n].encoding);
                EXPECT_EQ(shown->GetAttrActiveFlags().at(name(n)), cases[n].active);
            }
    }
}

// The ends read in place are the ends GetLeftId and GetRightId give, with the same log: on a relation with an
// end, an empty one, one beyond ASCII, a missing one, on an entity that is no relation, and with every read
// traced.
TEST_F(ZynTSLEntityTest, RelationEndsReadInPlaceAreTheEndTexts)
{
    const struct
    {
        const char* type;
        const char* left;
        const char* right;
    } cases[] = {{"Itemrev", "ID1", "ID22"},       {"Itemrev", "", "ID7"},
                 {"Itemrev", "ID\xC3\xA4", "id5"}, {"Itemrev", nullptr, "ID3"},
                 {"Itemrev", "ID1", nullptr},      {"J0prtver", "ID1", "ID2"},
                 {"Itemrev", "a&amp;b", "ID009"}};
    for (const char* switches : {"", "DumpEntityAttrAccess"})
    {
        ZynTSLEntity::ResetForTests();
        SetTestSwitches(switches);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << switches << " " << c.type << " " << (c.left ? c.left : "-")
                                            << " " << (c.right ? c.right : "-"));
            ZynTSLEntity entity(c.type, TSL_ENTITY_SOURCE_INTERNAL);
            if (c.left)
                entity.SetReadAttrVal("Left-r", c.left);
            if (c.right)
                entity.SetReadAttrVal("Right-r", c.right);
            ClearLog();
            const std::string left = entity.GetLeftId();
            const std::string right = entity.GetRightId();
            const std::string textLog = Log();
            ClearLog();
            std::string leftMade = "stale";
            std::string rightMade = "stale";
            EXPECT_EQ(ZynTSLEntityGrid::RelationEndView(entity, true, leftMade), left);
            EXPECT_EQ(ZynTSLEntityGrid::RelationEndView(entity, false, rightMade), right);
            EXPECT_EQ(Log(), textLog);
        }
        SetTestSwitches("");
    }
}

// The class read in place, as an untraced entity reads it, is the class the traced read gives, and is kept
// as that one is: the class of the type, another one, an empty one (asked again), one beyond ASCII, one with
// a reference, each then changed after the first question.
TEST_F(ZynTSLEntityTest, TheClassReadInPlaceIsTheClassReadTraced)
{
    const char* const cases[] = {"j0PrtVer", "j2PbiDti", "", "j0\xC3\xA4", "a&amp;b"};
    for (const char* value : cases)
    {
        SCOPED_TRACE(value);
        std::vector<std::string> answers[2];
        for (const char* switches : {"DumpEntityAttrAccess", ""})
        {
            ZynTSLEntity::ResetForTests();
            SetTestSwitches(switches);
            ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
            entity.SetAttrVal("Class", value);
            std::vector<std::string>& answer = answers[*switches ? 0 : 1];
            answer.push_back(entity.GetClass());
            entity.SetAttrVal("Class", "j0Later");
            answer.push_back(entity.GetClass());
            answer.push_back(std::to_string(entity.IsVersionToFileRelEntity()));
            SetTestSwitches("");
        }
        EXPECT_EQ(answers[1], answers[0]);
    }
}

// Lasting names without a repeat are found in one walk over the attributes: on random entities, with
// names missing, empty values, values beyond ASCII, attributes whose names were first kept after the names
// asked, and under either spelling setting, each value is the one found one by one.
TEST_F(ZynTSLEntityTest, LastingValuesFoundInOneWalkAreTheValuesFoundOneByOne)
{
    static const std::array<std::string, 6> asked = {"Relativepath", "SEQUENCE",   "Tmatrix43",
                                                     "Dataitemdesc", "Nevergiven", "Tmatrix11"};
    // Held across the rounds, as a reader holds its names: the spelling setting changes between them.
    const ZynTSLEntity::LastingNames lasting(asked);
    const std::vector<std::string> pool = {"Relativepath", "Sequence",   "Tmatrix43",  "Dataitemdesc",
                                           "Tmatrix11",    "Keptlater1", "Keptlater2", "Obid",
                                           "Findnumber",   "J0relcount"};
    const std::vector<std::string> texts = {
        "", "0", "1.0000000000000000", "a&amp;b", "\xC3\xA4\xC3\xB6", std::string(40, 'x')};
    std::mt19937 random(16);
    for (int round = 0; round < 200; ++round)
    {
        ZynTSLTypeUtils::SetTslification(round % 7 == 3 ? 0 : 1);
        ZynTSLEntity entity("J0prtver", TSL_ENTITY_SOURCE_INTERNAL);
        const std::size_t count = random() % pool.size();
        for (std::size_t n = 0; n < count; ++n)
            entity.SetAttrVal(pool[random() % pool.size()], texts[random() % texts.size()]);
        const ZynTSLAttrValue unset("unset");
        std::array<const ZynTSLAttrValue*, asked.size()> values;
        values.fill(&unset);
        entity.FindLastingAttrVals(lasting, values);
        for (std::size_t n = 0; n < asked.size(); ++n)
        {
            SCOPED_TRACE(testing::Message() << round << " " << asked[n]);
            std::string one;
            if (entity.GetOptAttrValIfPresent(asked[n], one))
            {
                ASSERT_NE(values[n], nullptr);
                EXPECT_EQ(values[n]->View(), one);
            }
            else
                EXPECT_EQ(values[n], nullptr);
        }
    }
    ZynTSLTypeUtils::SetTslification(1);
}

// Pairs set together give what setting them one by one gives: on random elements of two types read in turn,
// with names in and out of the order the last element of the type had, names repeated, spelled otherwise,
// too long to be spelled in place, the id's name, and under either spelling setting.
TEST_F(ZynTSLEntityTest, ReadPairsSetTogetherAreThePairsSetOneByOne)
{
    const std::vector<std::string> pool = {"x-id",
                                           "Class",
                                           "Obid",
                                           "Left-r",
                                           "Right-r",
                                           "Tmatrix11",
                                           "TMATRIX11",
                                           "Relativepath",
                                           "Sequence",
                                           "Nm",
                                           "Abc",
                                           "Abcd",
                                           "Abcdefgh",
                                           "Abcdefghijklmnop",
                                           "Abcdefghijklmnopq",
                                           std::string(70, 'L'),
                                           "j0StandardsMatrix"};
    const std::vector<std::string> texts = {"", "7", "ID12", "1.0000000000000000",
                                            "a value longer than inline"};
    const std::string types[] = {"J0prtver", "J2attach"};
    std::mt19937 random(32);
    std::vector<std::string> shape[2];
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        ZynTSLTypeUtils::SetTslification(round % 11 == 5 ? 0 : 1);
        const int kind = round % 2;
        // Mostly the names of the last element of the type, now and then one changed, added or left out.
        std::vector<std::string>& names = shape[kind];
        if (names.empty() || random() % 4 == 0)
        {
            names.clear();
            for (std::size_t n = random() % 8; n > 0; --n)
                names.push_back(pool[random() % pool.size()]);
        }
        else if (random() % 2 == 0)
            names[random() % names.size()] = pool[random() % pool.size()];
        std::vector<std::string> values;
        std::vector<ZynTSLEntity::ReadPair> pairs;
        for (std::size_t n = 0; n < names.size(); ++n)
            values.push_back(texts[random() % texts.size()]);
        for (std::size_t n = 0; n < names.size(); ++n)
            pairs.push_back({names[n], values[n]});
        ZynTSLEntity together(types[kind], TSL_ENTITY_SOURCE_INFILE, pairs.size());
        ZynTSLEntity oneByOne(types[kind], TSL_ENTITY_SOURCE_INFILE, pairs.size());
        together.SetReadAttrVals(pairs);
        for (const ZynTSLEntity::ReadPair& pair : pairs)
            oneByOne.SetReadAttrVal(std::string(pair.name), pair.value);
        EXPECT_EQ(together.GetAttrNamesByPosition(), oneByOne.GetAttrNamesByPosition());
        EXPECT_EQ(together.GetAttributes(), oneByOne.GetAttributes());
        EXPECT_EQ(together.GetAttrValTypes(), oneByOne.GetAttrValTypes());
        EXPECT_EQ(together.GetAttrEncodings(), oneByOne.GetAttrEncodings());
        EXPECT_EQ(together.GetId(), oneByOne.GetId());
    }
    ZynTSLTypeUtils::SetTslification(1);
}

// An id read from a file is set as SetId sets it: the same id, prefixed id and number, found under the same
// keys, the same entity found under the unknown id, and the look-up's count moved as often; over an id set
// before and on a copy as well.
TEST_F(ZynTSLEntityTest, AnIdReadIsSetAsSetIdSetsIt)
{
    const std::string ids[] = {"ID0",
                               "ID007",
                               "ID2147483647",
                               "ID2147483648",
                               "ID123456789012345678901234",
                               "id12",
                               "12",
                               "0",
                               "IDX1",
                               "ID",
                               "",
                               "Id5",
                               "ID-5",
                               "ID5 ",
                               "ID999999999999999999"};
    struct Picture
    {
        std::string id;
        std::string prefixed;
        int number;
        bool found;
        bool foundBefore;
        bool foundUnknown;
        uint64_t moves;
        bool operator==(const Picture&) const = default;
    };
    const std::string unknown = "ID<unknown tsl entity ID>";
    for (const bool copy : {false, true})
        for (const bool before : {false, true})
            for (const std::string& id : ids)
            {
                SCOPED_TRACE(id + (before ? " over ID31" : "") + (copy ? " on a copy" : ""));
                const auto set = [&](bool read)
                {
                    ZynTSLEntity::ResetForTests();
                    // Made first, the other entity holds the unknown id until the entity takes it.
                    auto other = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INFILE);
                    auto entity = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INFILE);
                    if (before)
                        entity->SetId("ID31", 0);
                    if (copy)
                        entity = std::make_unique<ZynTSLEntity>(*entity);
                    const uint64_t start = ZynTSLEntity::GetPrefixedIdChanges();
                    if (read)
                        entity->SetReadAttrVal("x-id", id);
                    else
                        entity->SetId(id, 0);
                    return Picture{entity->GetId(),
                                   entity->GetPrefixedId(),
                                   entity->GetNumericId(),
                                   ZynTSLEntity::FindRegisteredPrefixedId(entity->GetPrefixedId()) ==
                                       entity.get(),
                                   ZynTSLEntity::FindRegisteredPrefixedId("ID31") != nullptr,
                                   ZynTSLEntity::FindRegisteredPrefixedId(unknown) != nullptr,
                                   ZynTSLEntity::GetPrefixedIdChanges() - start};
                };
                EXPECT_TRUE(set(true) == set(false));
            }
}

// Entities made one after another with names new and old, short, just sixteen letters and longer: a walk over
// each, after all are made, shows every name spelled as Tslify spells it, in the order first set, with the
// last value set under it. New names keep coming, so the kept spellings grow many times meanwhile.
TEST_F(ZynTSLEntityTest, AWalkShowsEveryNameAsSetAmongManyNewNames)
{
    std::mt19937 random(20261219);
    const auto randomName = [&random]
    {
        static const std::array<std::size_t, 6> lengths = {1, 7, 8, 16, 17, 40};
        std::string name = "n";
        const std::size_t length = lengths[random() % lengths.size()] + random() % 3;
        while (name.size() < length)
            name += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
        return name;
    };
    const auto walk = [](const ZynTSLEntity& entity)
    {
        std::vector<std::pair<std::string, std::string>> shown;
        entity.VisitAttrs([&shown](const ZynTSLEntity::AttrView& attr)
                          { shown.emplace_back(attr.name, std::string(attr.value)); });
        return shown;
    };
    std::vector<std::string> seen;
    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
    std::vector<std::vector<std::pair<std::string, std::string>>> expected;
    for (int made = 0; made < 600; ++made)
    {
        entities.push_back(std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INTERNAL));
        // What a new entity holds comes first.
        expected.push_back(walk(*entities.back()));
        for (int n = 0; n < 8; ++n)
        {
            if (seen.empty() || random() % 3 == 0)
                seen.push_back(randomName());
            const std::string& name = seen[random() % seen.size()];
            const std::string value = "v" + std::to_string(made) + "." + std::to_string(n);
            entities.back()->SetAttrVal(name, value, TSL_ENCODING_UTF8);
            const std::string spelled = ZynTSLTypeUtils::Tslify(name);
            auto& attrs = expected.back();
            auto it = std::find_if(attrs.begin(), attrs.end(),
                                   [&](const auto& attr) { return attr.first == spelled; });
            if (it == attrs.end())
                attrs.emplace_back(spelled, value);
            else
                it->second = value;
        }
    }
    for (std::size_t e = 0; e < entities.size(); ++e)
        ASSERT_EQ(walk(*entities[e]), expected[e]) << "entity " << e;
}

// Entities given numbered ids close together and far apart, moved to other ids and deleted at random: a
// look-up by number answers as the look-up by text and as a plain map of the live ids, for numbers asked
// that were never given too.
TEST_F(ZynTSLEntityTest, ALookUpByNumberAnswersAsTheLookUpByText)
{
    std::mt19937 random(20261219);
    const auto randomNumber = [&random]() -> uint64_t
    {
        switch (random() % 4)
        {
        case 0:
            return 90000 + random() % 3000;
        case 1:
            return random() % 50;
        case 2:
            return 5000000000ull + random() % 20;
        default:
            return 90000 + random() % 200;
        }
    };
    std::map<uint64_t, std::unique_ptr<ZynTSLEntity>> live;
    for (int step = 0; step < 4000; ++step)
    {
        const uint64_t number = randomNumber();
        auto it = live.find(number);
        if (it != live.end() && random() % 2)
            live.erase(it);
        else if (it == live.end())
        {
            auto entity = std::make_unique<ZynTSLEntity>("J0prtver", TSL_ENTITY_SOURCE_INFILE);
            entity->SetId(std::to_string(number), 0);
            live[number] = std::move(entity);
        }
        const uint64_t asked = randomNumber();
        const auto found = live.find(asked);
        ZynTSLEntity* const expected = found != live.end() ? found->second.get() : nullptr;
        ASSERT_EQ(ZynTSLEntity::FindRegisteredNumberedId(asked), expected) << asked << " at step " << step;
        ASSERT_EQ(ZynTSLEntity::FindRegisteredPrefixedId("ID" + std::to_string(asked)), expected) << asked;
    }
    live.clear();
    ZynTSLEntity::ResetForTests();
}
