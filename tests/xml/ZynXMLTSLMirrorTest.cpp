/*
 * Checks that a ZynXMLEntity built from a ZynTSLEntity behaves like an XML element with the same
 * content, so that XML comparators can be applied to TSL entities. The fixture creates the
 * entities and owns them, and each test starts with reset registers and a cleared log. The tests
 * go from the copied data, through comparators run on a mirror and on a parsed element, to an
 * entity lookup driven by a wrapped comparator. Several checks read the log, so ClearLog has to
 * run just before the calls whose output is examined.
 */
#include "XmlTestSupport.h"
#include "ZynComparatorBag.h"
#include "ZynTSLEntity.h"
#include "ZynTSLTypeUtils.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLPathComparator.h"
#include "ZynXMLTSLEntityComparator.h"
#include <memory>

namespace
{
// The entity registers start empty and the built-in TSL types are known.
class XmlTslMirror : public XmlTest
{
protected:
    // The types are registered after the reset so that they are present when a test starts.
    // ClearLog comes last, which keeps output of the setup itself out of the log checks.
    void SetUp() override
    {
        XmlTest::SetUp();
        ZynTSLEntity::ResetForTests();
        ZynTSLTypeUtils::ResetForTests();
        ZynTSLTypeUtils::RegisterAllTypes();
        ClearLog();
    }

    void TearDown() override
    {
        // The entities are destroyed before the registers are reset, so none of them outlives the
        // state it was created under.
        entities.clear();
        ZynTSLEntity::ResetForTests();
        XmlTest::TearDown();
    }

    // The returned pointer is borrowed: the fixture keeps ownership until TearDown. It stays valid
    // when later calls grow the vector, because only the unique_ptr moves, not the entity.
    ZynTSLEntity* Make(const std::string& type, const std::string& id, const std::string& partNumber)
    {
        entities.push_back(
            std::make_unique<ZynTSLEntity>(ZynTSLTypeUtils::Tslify(type), TSL_ENTITY_SOURCE_INTERNAL));
        ZynTSLEntity* entity = entities.back().get();
        entity->SetId(id, 0);
        entity->SetAttrVal("Partnumber", partNumber, TSL_ENCODING_UTF8);
        return entity;
    }

    // Keeps the order of creation, on which the lookup test relies when it expects the last match.
    std::vector<ZynTSLEntity*> All() const
    {
        std::vector<ZynTSLEntity*> all;
        for (const auto& entity : entities)
            all.push_back(entity.get());
        return all;
    }

    std::vector<std::unique_ptr<ZynTSLEntity>> entities;
};
} // namespace

TEST_F(XmlTslMirror, MirrorCopiesTheIdAndEveryValueWhateverItsEncoding)
{
    struct Case
    {
        const char* name;
        const char* value;
        int encoding;
    } cases[] = {
        {"Partnumber", "4711-A", TSL_ENCODING_ISO8859},
        {"Name", "Gr\xc3\xbc\xc3\x9f Gott", TSL_ENCODING_UTF8},
        {"Descr", "caf\xe9", TSL_ENCODING_ISO8859},
        {"Remark", "", TSL_ENCODING_UTF8},
        {"Note", "<x y=\"1\"> & more", TSL_ENCODING_UTF8},
        {"x-id", "4711", TSL_ENCODING_UTF8},
    };
    // Both arguments are superseded by the table: Partnumber becomes 4711-A, and the x-id value
    // 4711 leads to the expected name ID4711 instead of ID1.
    ZynTSLEntity* entity = Make("j0PrtVer", "1", "unused");
    for (const Case& c : cases)
        entity->SetAttrVal(c.name, c.value, c.encoding);
    ClearLog();

    ZynXMLEntity mirror(entity);
    EXPECT_EQ(mirror.GetName(), "ID4711");
    EXPECT_EQ(mirror.GetAttributes(), entity->GetAttributes());
    for (const Case& c : cases)
    {
        // Presence is checked apart from the value, since an empty result for Remark would not by
        // itself prove that the attribute was copied.
        EXPECT_TRUE(mirror.HasAttr(c.name)) << c.name;
        EXPECT_EQ(mirror.GetAttrVal(c.name, 0), c.value) << c.name;
    }
    EXPECT_EQ(mirror.GetAttrVal("Class", 0), entity->GetClass());
    EXPECT_EQ(mirror.GetFather(), nullptr);
    EXPECT_TRUE(mirror.GetChildren().empty());
    EXPECT_TRUE(file.str().empty()) << file.str();

    // A copy: later changes of the TSL entity do not reach the mirror.
    entity->SetAttrVal("Partnumber", std::string("changed"));
    EXPECT_EQ(mirror.GetAttrVal("Partnumber", 0), "4711-A");
}

TEST_F(XmlTslMirror, ComparatorsJudgeTheMirrorAsTheParsedElement)
{
    ZynTSLEntity* entity = Make("j0PrtVer", "7", "P-1");
    entity->SetAttrVal("Name", "Bracket", TSL_ENCODING_ISO8859);
    ZynXMLEntity mirror(entity);
    ZynXMLReaderGeneric reader;
    ASSERT_EQ(
        reader.ParseString("<ID7 Class=\"" + entity->GetClass() + "\" Name=\"Bracket\" Partnumber=\"P-1\"/>"),
        0);
    ZynXMLEntity* parsed = reader.GetXMLFile()->GetRoots().front();
    // Equal attributes are the precondition for the comparison below; otherwise a differing
    // verdict could come from the data instead of the mirror.
    ASSERT_EQ(parsed->GetAttributes(), mirror.GetAttributes());

    ZynXMLAttributeComparator exact("Partnumber", "P-1", FULL_MATCH, FULL_MATCH);
    ZynXMLAttributeComparator other("Partnumber", "P-2", FULL_MATCH, FULL_MATCH);
    ZynXMLAttributeComparator anyCase("partnumber", "p-1", FULL_MATCH_NON_CASE_SENSITIVE,
                                      FULL_MATCH_NON_CASE_SENSITIVE);
    // The pattern would accept any value, so the expected mismatch comes from the absent Owner
    // attribute.
    ZynXMLAttributeComparator missing("Owner", "*", FULL_MATCH, PATTERN_MATCH);
    ZynXMLPathComparator path("/ID7", FULL_MATCH, false);
    ZynXMLPathComparator wrongPath("/ID8", FULL_MATCH, false);
    std::vector<ZynComparator*> comparators = {&exact, &other, &anyCase, &missing, &path, &wrongPath};
    // Agreement alone would also hold if both verdicts were wrong, so the checks after the loop
    // pin some results to fixed values.
    for (ZynComparator* comparator : comparators)
        EXPECT_EQ(comparator->IsFullMatch(&mirror), comparator->IsFullMatch(parsed))
            << comparator->Dump(0, 1);
    EXPECT_TRUE(exact.IsFullMatch(&mirror));
    EXPECT_TRUE(path.IsFullMatch(&mirror));
    EXPECT_FALSE(missing.IsFullMatch(&mirror));

    // One side matches and the other does not, which makes OR and AND give different results.
    ZynComparatorBag left(&exact), right(&wrongPath);
    ZynComparatorBag either(&left, &right, ZynComparatorBag::OP_OR);
    ZynComparatorBag both(&left, &right, ZynComparatorBag::OP_AND);
    EXPECT_TRUE(either.IsFullMatch(&mirror));
    EXPECT_FALSE(both.IsFullMatch(&mirror));
}

TEST_F(XmlTslMirror, LookUpFindsTheLastMatchOfTheCategoryAndWarnsOnTwo)
{
    // Shares P-1 with the next entity but belongs to another category. If it were counted, there
    // would be two matches and a warning, so the empty log below shows that it is left out.
    Make("j0PrtMst", "1", "P-1");
    ZynTSLEntity* first = Make("j0PrtVer", "2", "P-1");
    Make("j0PrtVer", "3", "P-2");
    ZynXMLAttributeComparator partNumber("Partnumber", "P-1", FULL_MATCH, FULL_MATCH);
    ZynXMLTSLEntityComparator wrapped(partNumber);

    EXPECT_EQ(ZynTSLEntity::GetEntityByAttrComparator(All(), wrapped, NODE_VERSION, ""), first);
    EXPECT_TRUE(file.str().empty()) << file.str();

    ZynTSLEntity* second = Make("j0PrtVer", "4", "P-1");
    // Entities 2 and 4 now both match; the later one is returned, and the warning names it first
    // as [ID4|ID2].
    EXPECT_EQ(ZynTSLEntity::GetEntityByAttrComparator(All(), wrapped, NODE_VERSION, ""), second);
    EXPECT_EQ(CountInFile("Found two tsl entities [ID4|ID2] matching the following attribute comparator"), 1);
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), "  |-- ZynXMLAttributeComparator");

    // Only the given type takes part.
    EXPECT_EQ(ZynTSLEntity::GetEntityByAttrComparator(All(), wrapped, NODE_VERSION, "NoSuchType"), nullptr);
}

TEST_F(XmlTslMirror, WrapperDumpsTheComparatorInBothForms)
{
    ZynXMLAttributeComparator partNumber("Partnumber", "P-1", FULL_MATCH, FULL_MATCH);
    // The comparator's own output serves as the reference, so the wrapper is compared with it line
    // by line without repeating the text here.
    partNumber.Dump(2, 0);
    const std::vector<std::string> own = LogLines("@@ INFO    : ");
    ClearLog();
    ZynXMLTSLEntityComparator wrapped(partNumber);
    wrapped.Dump(2, 0);
    EXPECT_EQ(LogLines("@@ INFO    : "), own);
    ClearLog();
    // With 1 as second argument the dump is a single condition line, indented by three blanks for
    // the 3.
    wrapped.Dump(3, 1);
    EXPECT_EQ(LogLines("@@ INFO    : "), std::vector<std::string>{"   Partnumber == >P-1<"});
}
