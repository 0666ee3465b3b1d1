/*
 * Checks the rules by which ZynMDUtils derives, formats or leaves out single attribute values.
 * GetSpecialValue returns 1 when a rule decides the value and 0 when there is no special value,
 * depending on the name, the TSL mode, the part flag and what the entity holds. A result of 1 may
 * come with an empty value, so most checks compare both. The later tests cover the helpers for
 * part numbers, names, defaults, omitted attributes and folder texts.
 */
#include "MDTestFixture.h"
#include "TestOptionList.h"
#include "ZynTSLEntity.h"

#include <memory>
#include <string>

namespace
{
class MDSpecialValueTest : public MDTest
{
protected:
    std::unique_ptr<ZynTSLEntity> Entity(std::initializer_list<std::pair<const char*, const char*>> attrs,
                                         const char* type = "J0prtver")
    {
        auto entity = std::make_unique<ZynTSLEntity>(type, TSL_ENTITY_SOURCE_INTERNAL);
        for (const auto& [name, value] : attrs)
            entity->SetAttrVal(name, value);
        return entity;
    }
};

struct Special
{
    int result;
    std::string value;
    bool operator==(const Special&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Special& s)
{
    return out << s.result << " >" << s.value << "<";
}

Special Get(const std::string& name, int mode, ZynTSLEntity* entity, int isPart = 1)
{
    Special s{0, ""};
    std::string outName;
    s.result = ZynMDUtils::GetSpecialValue(name, mode, entity, isPart, s.value, outName);
    // The output name must come back as it was given, whether or not a value was found.
    EXPECT_EQ(outName, name);
    return s;
}

TEST_F(MDSpecialValueTest, RulesPerTslMode)
{
    auto e = Entity({{"j0WeightReal", "12.5"},
                     {"J0cpzdate", "23-07-31"},
                     {"J0revseq", "0002.001"},
                     {"J0esdcode", "+"},
                     {"Partnumber", "A1234567890"},
                     {"J0zgsnumber", "0123"}});
    struct Case
    {
        const char* name;
        int mode;
        Special expected;
    };
    // The same entity can give a value in one mode and none in another: Weight is 12.5 in mode 1
    // but undecided in mode 2. Stored forms are also converted, so + becomes J and 0123 loses its
    // leading zero.
    const Case cases[] = {
        {"Weight", 1, {1, "12.5"}},
        {"Weight", 2, {0, ""}},
        {"j0CPZDate", 1, {1, "31.07.2023"}},
        {"j0CPZDate", 4, {0, ""}},
        {"j0RevSeq", 1, {1, "0002.001"}},
        {"j0ESDCode", 1, {1, "J"}},
        {"Lifecyclestate", 4, {1, "Modified"}},
        {"Lifecyclestate", 1, {0, ""}},
        {"CAD", 1, {1, "G"}},
        {"CAD", 3, {0, ""}},
        {"NTA::HasMasterData", 1, {1, "+"}},
        {"HasMasterData", 5, {0, ""}},
        {"PartNumber", 0, {1, "A 123 456 78 90"}},
        {"PartNumber", 3, {1, "A 123 456 78 90"}},
        {"j0ZGSNumber", 2, {1, "123"}},
        {"Nomenclature", 1, {0, ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.name, c.mode, e.get()), c.expected) << c.name << " mode " << c.mode;
    Special edCode = Get("nta::edcode", 1, nullptr);
    EXPECT_EQ(edCode.result, 1);
    EXPECT_EQ(edCode.value.size(), 19u);
}

TEST_F(MDSpecialValueTest, DatesKeepTheirYear)
{
    // A two-digit year gets 20 in front, while a four-digit year is kept, so 1999 does not turn
    // into 2099. A date already in dotted form is not converted: it is logged as unexpected and
    // gives an empty value.
    const std::pair<const char*, Special> cases[] = {
        {"2023-07-31", {1, "31.07.2023"}},
        {"23-07-31", {1, "31.07.2023"}},
        {"1999-12-31", {1, "31.12.1999"}},
        {"31.07.2023", {1, ""}},
        {"", {1, ""}},
    };
    for (const auto& [date, expected] : cases)
    {
        auto e = Entity({{"J0cpzdate", date}});
        EXPECT_EQ(Get("j0CPZDate", 1, e.get()), expected) << date;
    }
    EXPECT_EQ(CountInFile("unexpected value : j0CPZDate = >31.07.2023<"), 1);
    auto e = Entity({{"J0cpzdate", "2023-07-31"}});
    EXPECT_EQ(Get("j0CPZDate", 1, e.get(), 0), (Special{0, ""}));
}

TEST_F(MDSpecialValueTest, MissingSourcesGiveNoSpecialValue)
{
    auto empty = Entity({});
    EXPECT_EQ(Get("PartNumber", 2, empty.get()), (Special{0, ""}));
    EXPECT_FALSE(Logged("unknown attrval"));
    EXPECT_EQ(Get("PartNumber", 2, nullptr), (Special{0, ""}));
    // The temporary entity lives until the end of the full expression, so the raw pointer stays
    // valid during the call. The five characters of 01234 are rejected, while 0123 is accepted in
    // the test above.
    EXPECT_EQ(Get("j0ZGSNumber", 2, Entity({{"J0zgsnumber", "01234"}}).get()), (Special{0, ""}));
    EXPECT_EQ(Get("Weight", 1, Entity({{"j0WeightReal", "0,0"}}).get()).result, 0);
    EXPECT_EQ(Get("Weight", 1, nullptr).result, 0);
    EXPECT_EQ(Get("j0StandardsMatrix", 1, nullptr).result, 0);
    EXPECT_TRUE(Logged("Internal error in ZynMDUtils::GetSpecialValue, cannot handle j0StandardsMatrix"));
    EXPECT_EQ(Get("j0ESDCode", 1, Entity({{"J0esdcode", "x"}}).get()).result, 0);
    EXPECT_EQ(Get("j0ESDCode", 1, Entity({{"J0esdcode", "1"}}).get(), 0).result, 0);
    EXPECT_EQ(Get("j0ESDCode", 1, empty.get()), (Special{1, ""}));
}

TEST_F(MDSpecialValueTest, RevisionAndSequenceFallBack)
{
    // Short parts are padded with zeros to four and three characters, so A and 7 give 000A.007;
    // the longer 12345 is not cut. Without a Revision the Sequence is ignored as well and 0001.001
    // is used.
    EXPECT_EQ(Get("j0RevSeq", 1, Entity({{"Revision", "A"}, {"Sequence", "7"}}).get()),
              (Special{1, "000A.007"}));
    EXPECT_EQ(Get("j0RevSeq", 1, Entity({{"Revision", "12345"}, {"Sequence", "7"}}).get()),
              (Special{1, "12345.007"}));
    EXPECT_EQ(Get("j0RevSeq", 1, Entity({{"Sequence", "7"}}).get()), (Special{1, "0001.001"}));
    EXPECT_TRUE(Logged("Cannot inquire Revision/Sequence string from tsl entity"));
}

TEST_F(MDSpecialValueTest, BlankedPartNumbers)
{
    // The grouping follows the length and, at 13 characters, the leading letters as well. The
    // twelve-character number matches no pattern and stays as it is. A trailing blank counts
    // towards the length, so A, nine digits and a blank are grouped as eleven characters and
    // trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"A1234567890", "A 123 456 78 90"},
        {"AB12345678901", "AB 123 456 789 01"},
        {"ABC1234567890", "ABC 123 456 78 90"},
        {"A12345678901", "A12345678901"},
        {"A123456789 ", "A 123 456 78 9"},
        {"1234567890A", "1 234 567 89 0A"},
        {"", ""},
        {"X  ", "X"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ZynMDUtils::GetBlankedPartNum(in), out) << in;
}

TEST_F(MDSpecialValueTest, GenericNamesAndDefaults)
{
    for (const char* name : {"NTA::EDCode", "nta::edcode", "EDCode", "Edcode"})
        EXPECT_EQ(ZynMDUtils::GetGenericAttrName(name), "Edcode") << name;
    InitMode(1);
    EXPECT_EQ(ZynMDUtils::GetDefaultValueAsStr("HasMasterData"), "-");
    EXPECT_EQ(ZynMDUtils::GetDefaultValueAsStr("j0Ixx"), "0");
    EXPECT_EQ(ZynMDUtils::GetDefaultValueAsStr("Nomenclature"), "");
    // Nomenclature is known and has an empty default, so nothing is logged. This must be checked
    // before the unknown name below writes its message.
    EXPECT_FALSE(Logged("Cannot find default value"));
    EXPECT_EQ(ZynMDUtils::GetDefaultValueAsStr("NoSuch"), "");
    EXPECT_TRUE(Logged("Cannot find default value for MD attribute >Nosuch< (NoSuch)"));
}

TEST_F(MDSpecialValueTest, ClassBoundAttributesAreOmittedElsewhere)
{
    auto trami = Entity({{"Class", "j0Trami"}});
    auto version = Entity({{"Class", "j0PrtVer"}});
    // A result of 1 means leave out: J0strength stays with class j0Trami and J0respdomain with
    // j0PrtVer. Without an entity the attribute is kept.
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0strength", trami.get()), 0);
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0strength", version.get()), 1);
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0respdomain", version.get()), 0);
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0respdomain", trami.get()), 1);
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("Partnumber", trami.get()), 0);
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0strength", nullptr), 0);
    SetTestSwitches("DontOmitSpecialAttrs");
    EXPECT_EQ(ZynMDUtils::OmitSpecialAttr("J0strength", version.get()), 0);
}

TEST_F(MDSpecialValueTest, FolderDescriptions)
{
    EXPECT_EQ(ZynMDUtils::GetFolderDescription(1, "X1", ""), "Secondary Tessal Folder for X1");
    // The placeholder nomenclature counts as none, so the generated text is used; a real one
    // replaces that text.
    EXPECT_EQ(ZynMDUtils::GetFolderDescription(0, "X1", "a unknown nomenclature for broken instance"),
              "Primary Tessal Folder for X1");
    EXPECT_EQ(ZynMDUtils::GetFolderDescription(0, "X1", "Bracket"), "Bracket");
}
} // namespace
