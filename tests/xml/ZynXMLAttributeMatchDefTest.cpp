/*
 * Checks how an XML definition of attribute matches is turned into a tree of comparator bags, and
 * which definitions end the run instead. Build parses a document into the fixture's reader, binds
 * a definition to the reader's store and asks it for the bag, whose one-line form the tests
 * compare. The fixture keeps the current tree in bag and frees it before the next build and in
 * TearDown. The definition accepts a store with exactly one root, so tests that build several
 * documents clear the reader in between.
 */
#include "ZynXMLAttributeMatchDef.h"
#include "XmlTestSupport.h"
#include "ZynComparatorBag.h"
#include "ZynXMLFileGeneric.h"

namespace
{
class AttributeMatchDef : public XmlTest
{
protected:
    void SetUp() override
    {
        XmlTest::SetUp();
        ZynXMLAttributeMatchDef::ResetDebugFlagForTests();
    }
    void TearDown() override
    {
        ZynComparatorBag::DeleteTree(bag);
        XmlTest::TearDown();
    }

    // The bag of a definition document, as its one-line form; the tree is kept for evaluation.
    std::string Build(const std::string& document)
    {
        EXPECT_EQ(reader.ParseString(document), 0) << document;
        ZynComparatorBag::DeleteTree(bag);
        // Must be reset before the new bag is requested: if GetComparatorBag ends in an abort, the
        // assignment below is not reached, and TearDown would otherwise delete the old tree a
        // second time.
        bag = nullptr;
        definition = ZynXMLAttributeMatchDef(reader.GetXMLFile());
        bag = definition.GetComparatorBag();
        return bag ? bag->Dump(0, 1) : "";
    }

    std::string AbortOf(const std::string& document)
    {
        return AbortText([&] { Build(document); });
    }

    ZynXMLReaderGeneric reader;
    ZynXMLAttributeMatchDef definition;
    ZynComparatorBag* bag = nullptr;
};
} // namespace

TEST_F(AttributeMatchDef, ExampleFileBuildsItsBag)
{
    ZynXMLReaderGeneric file;
    ASSERT_EQ(file.ParseFile(std::string(MORLEX_FIXTURES_DIR) + "/xml/attribute-match.xml"), 0);
    ZynXMLAttributeMatchDef fromFile(file.GetXMLFile());
    // Stored in the fixture so that TearDown frees it. By then fromFile and the local reader are
    // gone, so the tree must be deletable without them.
    bag = fromFile.GetComparatorBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->Dump(0, 1),
              "((A == >x<) && !((B == >p*< [PATTERN_MATCH]) || ((C == >u<) || (C == >w<))))");
    // Each attribute name is listed once, although C stands in two conditions of the tree.
    EXPECT_EQ(fromFile.GetAttrNames(),
              (std::map<std::string, std::string>{{"A", "1"}, {"B", "1"}, {"C", "1"}}));

    // The negated group rules out B matching p* and C being u or w, so C = v passes and C = w
    // fails. Names that are absent do no harm there, but A must be present with exactly x, which
    // is why X and the empty set fail.
    struct Case
    {
        std::map<std::string, std::string> attributes;
        bool expected;
    } cases[] = {
        {{{"A", "x"}}, true},
        {{{"A", "x"}, {"C", "v"}}, true},
        {{{"A", "x"}, {"C", "w"}}, false},
        {{{"A", "x"}, {"B", "pq"}}, false},
        {{{"A", "X"}}, false},
        {{}, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        ZynXMLEntity entity("part");
        for (const auto& [name, value] : c.attributes)
            entity.SetAttr(name, value);
        EXPECT_EQ(bag->IsFullMatch(&entity), c.expected) << "case " << index++;
    }
}

TEST_F(AttributeMatchDef, GroupsChainLeftDeepAndCaseSettingsAreInherited)
{
    // A third member joins the pair of the first two, giving ((a || b) || c). A negated group over
    // a single negated match prints one !, and the lower-case yes does not negate. An entry
    // without Value compares with the empty text. In the last case a inherits both settings of the
    // group, b overrides the one for names and the ValueList of c the one for values; its entry
    // has both Value and ValuePattern, and the pattern is used.
    struct Case
    {
        const char* document;
        const char* oneLine;
    } cases[] = {
        {"<AttributeMatchGroup MatchOperator=\"OR\"><AttributeMatch Name=\"a\" Value=\"1\"/>"
         "<AttributeMatch Name=\"b\" Value=\"2\"/><AttributeMatch Name=\"c\" "
         "Value=\"3\"/></AttributeMatchGroup>",
         "(((a == >1<) || (b == >2<)) || (c == >3<))"},
        {"<AttributeMatchGroup MatchOperator=\"AND\" Negate=\"YES\"><AttributeMatch Name=\"a\" Value=\"1\" "
         "Negate=\"YES\"/></AttributeMatchGroup>",
         "!(a == >1<)"},
        {"<AttributeMatchGroup MatchOperator=\"AND\" Negate=\"yes\"><AttributeMatch Name=\"a\" Value=\"1\"/>"
         "<AttributeMatch Name=\"a\" Negate=\"YES\"><ValueList><ValueListEntry Value=\"u\"/>"
         "<ValueListEntry/></ValueList></AttributeMatch></AttributeMatchGroup>",
         "((a == >1<) && !((a == >u<) || (a == >\x3c)))"},
        {"<AttributeMatchGroup MatchOperator=\"AND\" NameCaseSensitivity=\"false\" "
         "ValueCaseSensitivity=\"false\">"
         "<AttributeMatch Name=\"a\" ValuePattern=\"p*\"/>"
         "<AttributeMatch Name=\"b\" Value=\"v\" NameCaseSensitivity=\"true\"/>"
         "<AttributeMatch Name=\"c\"><ValueList ValueCaseSensitivity=\"true\">"
         "<ValueListEntry Value=\"x\" "
         "ValuePattern=\"y*\"/></ValueList></AttributeMatch></AttributeMatchGroup>",
         "(((a [FULL_MATCH_NON_CASE_SENSITIVE] == >p*< [PATTERN_MATCH_NON_CASE_SENSITIVE]) && "
         "(b == >v< [FULL_MATCH_NON_CASE_SENSITIVE])) && (c [FULL_MATCH_NON_CASE_SENSITIVE] == >y*< "
         "[PATTERN_MATCH]))"},
    };
    for (const Case& c : cases)
    {
        // Build does not clear the reader itself, and a second root left in the store would end
        // the run.
        AttributeMatchDef::reader.Clear();
        EXPECT_EQ(Build(c.document), c.oneLine) << c.document;
    }
    EXPECT_TRUE(LogLines("@@ WARNING!: ").empty());
}

TEST_F(AttributeMatchDef, RootMatchWithoutOperatorAndIgnoredCaseValuesWarn)
{
    EXPECT_EQ(Build("<AttributeMatch Name=\"a\" Value=\"1\" NameCaseSensitivity=\"FALSE\"/>"), "(a == >1<)");
    const auto severe = LogLines("@@ WARNING!: ");
    // One warning is for the missing operator, which does not stop a lone match from being built.
    // The other two are the same line about FALSE: only the lower-case spelling is taken, so the
    // name stays case-sensitive in the result.
    ASSERT_EQ(severe.size(), 3u);
    EXPECT_NE(severe[0].find("--- Missing definition of MatchOperator for entity:"), std::string::npos);
    EXPECT_EQ(severe[1], "Value >FALSE< of >NameCaseSensitivity< gets ignored");
    EXPECT_EQ(severe[2], severe[1]);
}

TEST_F(AttributeMatchDef, GrammarViolationsEndTheRun)
{
    // The operator is case-sensitive too, so and is refused. Value together with ValuePattern is
    // an error on an AttributeMatch, though a ValueListEntry may carry both. An empty group and an
    // empty ValueList pass the grammar checks but yield no bag, hence the pRet text.
    struct Case
    {
        const char* document;
        const char* text;
    } cases[] = {
        {"<AttributeMatchGroup MatchOperator=\"and\"><AttributeMatch Name=\"a\" "
         "Value=\"1\"/></AttributeMatchGroup>",
         "Unexpected XML entity, MatchOperator = >and<"},
        {"<AttributeMatchGroup MatchOperator=\"AND\"><AttributeMatchGroup><AttributeMatch Name=\"a\" "
         "Value=\"1\"/>"
         "</AttributeMatchGroup></AttributeMatchGroup>",
         "Unexpected XML entity, MatchOperator is not present"},
        {"<AttributeMatch Value=\"1\"/>", "Unexpected XML entity, attribute Name not present"},
        {"<AttributeMatch Name=\"a\"><Values/></AttributeMatch>",
         "Unexpected XML entity, child is not a ValueList"},
        {"<AttributeMatch Name=\"a\"><ValueList><Entry/></ValueList></AttributeMatch>",
         "Unexpected XML entity, child is not a valid ValueList"},
        {"<AttributeMatch Name=\"a\" Value=\"1\"><ValueList/><ValueList/></AttributeMatch>",
         "Unexpected XML entity, more than one children"},
        {"<AttributeMatch Name=\"a\"/>",
         "Unexpected XML entity, attributes Value and ValuePattern and ValueList not present"},
        {"<AttributeMatch Name=\"a\" Value=\"1\" ValuePattern=\"1*\"/>",
         "Unexpected XML entity, both attributes Value/ValuePattern are present"},
        {"<Rule/>", "Unexpected XML syntax in above XML entity, entity name = >Rule<"},
        {"<AttributeMatchGroup MatchOperator=\"OR\"/>", "pRet = NULL"},
        {"<AttributeMatch Name=\"a\"><ValueList/></AttributeMatch>", "pRet = NULL"},
    };
    for (const Case& c : cases)
    {
        AttributeMatchDef::reader.Clear();
        ClearLog();
        // Build expects the parse to succeed, so these documents are well-formed XML and fail only
        // while the bag is built.
        const std::string text = AbortOf(c.document);
        EXPECT_NE(text.find("Internal error in ZynXMLAttributeMatchDef::"), std::string::npos) << c.document;
        EXPECT_NE(text.find(std::string(" --- ") + c.text), std::string::npos) << text;
        EXPECT_EQ(gRoxLumen.GetAbortCode(), ZynRoxLumen::ABORT_DEFAULT);
    }
}

TEST_F(AttributeMatchDef, StoreWithoutExactlyOneRootEndsTheRunWith211)
{
    ZynXMLFileGeneric store;
    // Binding to an empty store is accepted; the root count is checked only when the bag is
    // requested. This abort carries its own code, 211, where the grammar violations use the
    // default one.
    ZynXMLAttributeMatchDef empty(&store);
    const std::string text = AbortText([&] { empty.GetComparatorBag(); });
    EXPECT_NE(
        text.find("--- Unexpected XML result, #roots != 1; expecting exactly one top <AttributeMatchGroup>"),
        std::string::npos);
    EXPECT_EQ(gRoxLumen.GetAbortCode(), 211);

    store.AddEntity(new ZynXMLEntity("AttributeMatchGroup"), 1);
    store.AddEntity(new ZynXMLEntity("AttributeMatchGroup"), 1);
    ClearLog();
    ZynXMLAttributeMatchDef twoRoots(&store);
    EXPECT_NE(AbortText([&] { twoRoots.GetComparatorBag(); }).find("#roots != 1"), std::string::npos);
    // The roots found are dumped to the log before the run ends. ClearLog above makes sure that
    // the first INFO line belongs to this abort.
    EXPECT_EQ(LogLines("@@ INFO    : ").front(), "  <AttributeMatchGroup>");

    ZynXMLAttributeMatchDef unbound;
    EXPECT_NE(AbortText([&] { unbound.GetComparatorBag(); }).find("--- NULL mpXmlResult"), std::string::npos);
}
