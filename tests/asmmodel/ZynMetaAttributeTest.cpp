/*
 * Checks one metadata attribute at a time: how its value is typed, validated and converted, how
 * its name splits into prefix, base and category, and what it prints. Most tests build an
 * attribute from name, value, encoding and value type, then compare getters or search the captured
 * log. The last two tests are about storage: they overwrite the source strings, copy, change and
 * delete attributes, and check that the others keep their texts.
 */
#include "ZynMetaAttribute.h"
#include "LogCaptureTest.h"
#include "ZynRoxLumen.h"
#include <memory>
#include <string>
#include <vector>

namespace
{
class ZynMetaAttributeTest : public LogCaptureTest
{
};
} // namespace

TEST_F(ZynMetaAttributeTest, UndefinedValueTypeBecomesString)
{
    ZynMetaAttribute attribute("a", "v", 1, ZYN_VALUE_TYPE_UNDEFINED, 0);
    // The message is there before any getter is called, so the type is replaced during
    // construction.
    EXPECT_TRUE(Logged("Attribute >a< = >v< has an undefined value type, assume 'string type'"));
    EXPECT_EQ(attribute.GetValueType(), ZYN_VALUE_TYPE_STRING);
    EXPECT_EQ(attribute.Validate(), 1);
}

TEST_F(ZynMetaAttributeTest, RealValuesFollowTheExportLocale)
{
    ZynMetaAttribute real("r", "3,25", 2, ZYN_VALUE_TYPE_REAL, 0);
    ZynMetaAttribute text("s", "3,25", 2, ZYN_VALUE_TYPE_STRING, 0);
    // Set after both attributes exist: the conversion happens on reading, and the value given
    // stays as it was.
    SetOption("RoxLumenExportLocale", "English");
    EXPECT_EQ(real.GetValue(), "3.25");
    // Only the real value is converted; a text that merely looks like a number keeps its comma.
    EXPECT_EQ(text.GetValue(), "3,25");
    EXPECT_DOUBLE_EQ(real.GetRealValue(), 3.25);
    SetOption("RoxLumenExportLocale", "PerEnv");
    EXPECT_EQ(real.GetValue(), "3,25");
    // The number does not depend on the option: the comma is read as the decimal separator here as
    // well.
    EXPECT_DOUBLE_EQ(real.GetRealValue(), 3.25);
    // Text without a leading number gives 0.0, which a caller cannot tell from a true zero; with
    // "12mm" the leading 12 is used and the rest ignored.
    EXPECT_DOUBLE_EQ(ZynMetaAttribute("n", "abc", 2, 5, 0).GetRealValue(), 0.0);
    EXPECT_DOUBLE_EQ(ZynMetaAttribute("n", "12mm", 2, 5, 0).GetRealValue(), 12.0);
}

TEST_F(ZynMetaAttributeTest, ValidationAcceptsOnlyTextsOfTheValueType)
{
    struct Case
    {
        int valueType;
        const char* value;
        int encoding;
        // The expected result of Validate, 1 for accepted and 0 for refused.
        int valid;
    } cases[] = {
        {ZYN_VALUE_TYPE_INT, "-12", 2, 1},       {ZYN_VALUE_TYPE_INT, "+12", 2, 0},
        {ZYN_VALUE_TYPE_INT, "", 2, 0},          {ZYN_VALUE_TYPE_BOOLEAN, "yes", 2, 1},
        {ZYN_VALUE_TYPE_BOOLEAN, "False", 2, 1}, {ZYN_VALUE_TYPE_BOOLEAN, "0", 2, 1},
        {ZYN_VALUE_TYPE_BOOLEAN, "on", 2, 0},    {ZYN_VALUE_TYPE_REAL, "3,5", 2, 1},
        {ZYN_VALUE_TYPE_REAL, "-1.5e-3", 2, 1},  {ZYN_VALUE_TYPE_REAL, "7", 2, 1},
        {ZYN_VALUE_TYPE_REAL, "1.2.3", 2, 0},    {ZYN_VALUE_TYPE_REAL, "1e5", 2, 0},
        {ZYN_VALUE_TYPE_REAL, "1E-5", 2, 0},     {ZYN_VALUE_TYPE_DATE, "2020-01-01", 2, 0},
        {ZYN_VALUE_TYPE_STRING, "x", 0, 0},      {ZYN_VALUE_TYPE_TIME, "x", 0, 0},
        {ZYN_VALUE_TYPE_STRING, "x", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZynMetaAttribute("n", c.value, c.encoding, c.valueType, 0).Validate(), c.valid)
            << c.valueType << " " << c.value;
    // For the same reason these two checks show that each refusal was logged at least once, not
    // which row caused it.
    EXPECT_TRUE(Logged("Validate is NYI on this type on meta attribute >n<"));
    EXPECT_TRUE(Logged("Invalid encoding on string meta attribute >n<"));
}

TEST_F(ZynMetaAttributeTest, TypeTextsMapBothWays)
{
    // The lookup respects letter case: "String" is not recognised, so it is logged and falls back
    // to the string type, while "time" is found.
    EXPECT_EQ(ZynMetaAttribute::TypeFromPLMXMLSchemaType("String"), ZYN_VALUE_TYPE_STRING);
    EXPECT_TRUE(Logged("Unsupported PLMXML type >String<"));
    EXPECT_EQ(ZynMetaAttribute::TypeFromPLMXMLSchemaType("time"), ZYN_VALUE_TYPE_TIME);
    // This lookup has no string fallback for the unknown text and reports undefined instead.
    EXPECT_EQ(ZynMetaAttribute::TypeFromAttrType("<unknown>"), ZYN_VALUE_TYPE_UNDEFINED);
    EXPECT_EQ(ZynMetaAttribute::TypeFromAttrType("bool"), ZYN_VALUE_TYPE_BOOLEAN);
    EXPECT_EQ(ZynMetaAttribute::TypeAsPLMXMLSchemaType(ZYN_VALUE_TYPE_REAL), "real");
    // A number without a name gives a placeholder text, here and for the encoding below.
    EXPECT_EQ(ZynMetaAttribute::GetValueTypeName(9), "<unknown>");
    EXPECT_EQ(ZynMetaAttribute::GetMetaTypeName(3), "PRODUCT_PHYS_PROPERTY");
    EXPECT_EQ(ZynMetaAttribute::EncodingAsString(7), "unknown");
}

TEST_F(ZynMetaAttributeTest, NamesCarryPrefixAndCategory)
{
    const std::string marker = ZynMetaAttribute::CATEGORY_MARKER;
    // The name is cut at both ends: the prefix up to "::" goes, and so does everything from the
    // marker on, which leaves "Weight".
    EXPECT_EQ(ZynMetaAttribute::GetBaseName("USERPROP::Weight" + marker + "Mass"), "Weight");
    EXPECT_EQ(ZynMetaAttribute::GetCategoryFromName("USERPROP::Weight" + marker + "Mass"), "Mass");
    // Not every prefix is cut: PHYSPROP:: stays part of the base name, while USERPROP:: and
    // USERPROP_DELETE:: are removed.
    EXPECT_EQ(ZynMetaAttribute::GetBaseName("PHYSPROP::Weight"), "PHYSPROP::Weight");
    EXPECT_EQ(ZynMetaAttribute::GetBaseName("USERPROP_DELETE::Old"), "Old");
    // The placeholder category adds nothing, so a name without a category is not lengthened by it.
    EXPECT_EQ(ZynMetaAttribute::MakeCategoryPostfix("<No Category>"), "");
    // A category that holds "::" is cut at its last "::", and the base name stays whole.
    EXPECT_EQ(ZynMetaAttribute::GetCategoryFromName("W" + marker + "A::B"), "B");
    EXPECT_EQ(ZynMetaAttribute::RemoveCategoryFromName("W" + marker + "A::B"), "W");
}

TEST_F(ZynMetaAttributeTest, DeleteRequestsOnlyInTheirCustomerModes)
{
    ZynMetaAttribute request("USERPROP_DELETE::x", "", 2, 2, 0);
    ZynMetaAttribute lower("userprop_delete::x", "", 2, 2, 0);
    // The name alone is not enough: the same attribute is no request in mode 1 and is one in mode
    // 6.
    gRoxLumen.SetCustMode(1);
    EXPECT_FALSE(ZynMetaAttribute::IsDeleteRequest(&request));
    gRoxLumen.SetCustMode(6);
    EXPECT_TRUE(ZynMetaAttribute::IsDeleteRequest(&request));
    // Asked in mode 6, where the upper-case name counts, so the refusal comes from the letter case
    // and not from the mode.
    EXPECT_FALSE(ZynMetaAttribute::IsDeleteRequest(&lower));
}

TEST_F(ZynMetaAttributeTest, PrintLineHasItsColumnsAndEncoding)
{
    // The argument is the indent: 2 puts two blanks before the name.
    ZynMetaAttribute("a", "v", 2, ZYN_VALUE_TYPE_STRING, 0).Print(2);
    ZynMetaAttribute("b", "v", 1, ZYN_VALUE_TYPE_STRING, 0).Print(0);
    ZynMetaAttribute("c", "1", 2, ZYN_VALUE_TYPE_INT, 0).Print(0);
    const std::string log = file.str();
    EXPECT_NE(
        log.find("  >a<" + std::string(27, ' ') + " >v<" + std::string(47, ' ') + " >STRING< [UTF-8]\n"),
        std::string::npos);
    EXPECT_NE(log.find(">STRING<  [ISO-8859]\n"), std::string::npos);
    // An integer line carries no encoding tag and ends in padding.
    EXPECT_NE(log.find(">INT<    \n"), std::string::npos);
    // Only the folder part is compared, so different file names in /a still match.
    EXPECT_EQ(SameDirectoryFlag("/a/x", "/a/y"), "LV_TRUE");
    EXPECT_EQ(SameDirectoryFlag("/a/x", "/b/y"), "LV_FALSE");
}

// Attributes of one name share the kept name: each keeps the name it was given, whatever became of the text
// it was given from, copies and deletes of others and attributes of other names made between them.
TEST_F(ZynMetaAttributeTest, EachAttributeKeepsItsNameAfterTheGivenTextIsGone)
{
    std::vector<std::unique_ptr<ZynMetaAttribute>> attributes;
    // The first and last names are equal, so a name is shared within a round as well as between
    // rounds. The empty and the non-ASCII name are there as edge cases.
    const std::vector<std::string> names = {
        "AsmNodeGenAttr_DCMFL_OBID", "", "x", "Gr\u00fc\u00dfe", "USERPROP_DELETE::a",
        "AsmNodeGenAttr_DCMFL_OBID"};
    for (int round = 0; round < 3; ++round)
        for (const std::string& given : names)
        {
            std::string name = given;
            attributes.push_back(std::make_unique<ZynMetaAttribute>(name, "v", 2, ZYN_VALUE_TYPE_STRING, 0));
            // Overwrites the source text, so an attribute that merely pointed at it would now show
            // '#' characters.
            name.assign(40, '#');
        }
    const ZynMetaAttribute copy(*attributes.front());
    // Removes the first attribute with the empty name; those of the later rounds share that name
    // and must keep it.
    attributes.erase(attributes.begin() + 1);
    for (std::size_t i = 0; i < attributes.size(); ++i)
    {
        // Maps the position after the erase back to the order of creation: all but the first moved
        // down by one. Position 1 was made as number 2, which is "x", and position 5 as number 6,
        // where 6 % 6 = 0 gives the first name again.
        const std::size_t made = i == 0 ? 0 : i + 1;
        EXPECT_EQ(attributes[i]->GetName(), names[made % names.size()]) << "attribute " << i;
    }
    EXPECT_EQ(copy.GetName(), "AsmNodeGenAttr_DCMFL_OBID");
}

// The type text and the category: an attribute without them has the empty type text and "<No Category>";
// each attribute keeps what it was given, one after the other or changed again, whatever became of the text
// it was given from, and copies keep theirs when the original changes.
TEST_F(ZynMetaAttributeTest, EachAttributeKeepsItsTypeTextAndCategory)
{
    struct Case
    {
        const char* category;
        const char* type;
    };
    // Two rows are identical and a third repeats only their category, so shared texts meet
    // separate ones. The long texts go beyond what common std::string implementations hold inline.
    const Case cases[] = {
        {"", ""},
        {"<No Category>", "string"},
        {"Masses", "xs:double"},
        {"Masses", "xs:double"},
        {"Gr\u00fc\u00dfe aus einer sehr langen Kategorie", "a type text longer than fifteen"},
        {"Masses", ""}};
    // Never given a category or type text, so it shows the defaults.
    const ZynMetaAttribute bare("a", "v", 2, ZYN_VALUE_TYPE_STRING_SPECIAL, 0);
    EXPECT_EQ(bare.GetCategory(), ZynMetaAttribute::NO_CATEGORY);
    EXPECT_EQ(bare.GetCategoryPostfix(),
              ZynMetaAttribute::MakeCategoryPostfix(ZynMetaAttribute::NO_CATEGORY));
    EXPECT_EQ(bare.GetAttrType(), "");
    EXPECT_EQ(bare.GetPLMXMLSchemaType(), "");
    std::vector<std::unique_ptr<ZynMetaAttribute>> attributes;
    std::vector<ZynMetaAttribute> copies;
    for (const Case& c : cases)
    {
        attributes.push_back(
            std::make_unique<ZynMetaAttribute>("a", "v", 2, ZYN_VALUE_TYPE_STRING_SPECIAL, 0));
        std::string category = c.category;
        std::string type = c.type;
        attributes.back()->SetCategory(category);
        attributes.back()->SetAttrTypeForStringSpecial(type);
        category.assign(50, '#');
        type.assign(50, '#');
        // Copied after the sources are overwritten and before the originals change, so the copies
        // must hold the texts of their row.
        copies.push_back(*attributes.back());
    }
    for (const auto& attribute : attributes)
    {
        attribute->SetCategory("changed");
        attribute->SetAttrTypeForStringSpecial("changed");
    }
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The first row sets an empty category and expects it back empty: it is not turned into
        // the placeholder that an untouched attribute has.
        EXPECT_EQ(copies[i].GetCategory(), cases[i].category);
        EXPECT_EQ(copies[i].GetCategoryPostfix(), ZynMetaAttribute::MakeCategoryPostfix(cases[i].category));
        EXPECT_EQ(copies[i].GetAttrType(), cases[i].type);
        // For the special string type the schema type is the given type text itself.
        EXPECT_EQ(copies[i].GetPLMXMLSchemaType(), cases[i].type);
        EXPECT_EQ(attributes[i]->GetCategory(), "changed");
        EXPECT_EQ(attributes[i]->GetAttrType(), "changed");
    }
    // The type text shows in the printed line and the dump only when there is one.
    copies[2].Print(0);
    copies[0].Print(0);
    // The dump is taken from the row with the long type text, so the message below also shows that
    // it is not cut short.
    copies[4].Dump(0);
    EXPECT_NE(file.str().find(" >xs:double<"), std::string::npos);
    EXPECT_TRUE(Logged("Type (spec) = >a type text longer than fifteen<"));
}
