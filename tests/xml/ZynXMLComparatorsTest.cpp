/*
 * Checks the two comparators that look at a single XML entity: one compares its path or name, the
 * other its attributes. The case tables build one comparator per row and pass it an entity, with
 * match types given as plain numbers; the remaining tests cover dumps, combined conditions,
 * negation and arguments that are not entities. Paths come from the father links alone, so the
 * entities need no parser or store.
 */
#include "XmlTestSupport.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLPathComparator.h"

namespace
{
using XmlComparators = XmlTest;

// A little tree a/b, a/x/b, and a root named b.
struct Tree
{
    // Only the father links are set, which is enough because a path is followed from the entity up
    // to its root. rootB and rootAbcd keep no father and so are roots themselves.
    Tree()
    {
        b.SetFather(&a);
        x.SetFather(&a);
        xb.SetFather(&x);
    }
    ZynXMLEntity a{"a"}, b{"b"}, x{"x"}, xb{"b"}, rootB{"b"}, rootAbcd{"abcd"};
};

class NotAnEntity : public ZynComparable
{
public:
    void Anchor() override {}
};
} // namespace

TEST_F(XmlComparators, PathComparatorComparesWholePathsOrNames)
{
    Tree t;
    // Missing, doubled and trailing delimiters make no difference: a/b and /a//b/ both match /a/b.
    // Type 3 looks for the entity's name inside the given one, so b fits abc but abcd does not.
    // With nameOnly just the last step of the given path counts, so /x/y/b fits any entity named
    // b, wherever it stands.
    struct Case
    {
        const char* path;
        int type;
        bool nameOnly;
        ZynXMLEntity* entity;
        bool expected;
    } cases[] = {
        {"/a/b", 1, false, &t.b, true},         {"/a/b", 1, false, &t.xb, false},
        {"/a/b", 1, false, &t.a, false},        {"a/b", 1, false, &t.b, true},
        {"/a//b/", 1, false, &t.b, true},       {"/A/B", 2, false, &t.b, true},
        {"/A/B", 1, false, &t.b, false},        {"/abc", 3, false, &t.rootB, true},
        {"/abc", 3, false, &t.rootAbcd, false}, {"/x/y/b", 1, true, &t.xb, true},
        {"/x/y/b", 1, true, &t.rootB, true},    {"/x/y/b", 1, true, &t.a, false},
    };
    for (const Case& c : cases)
    {
        ZynXMLPathComparator comparator(c.path, c.type, c.nameOnly);
        EXPECT_EQ(comparator.IsFullMatch(c.entity), c.expected)
            << c.path << " on " << c.entity->GetPathText();
    }
}

// Names holding the path delimiter (mirrors of other objects) are matched by the path text: whole-name
// matching must give the same answers as for plain names, in either case.
TEST_F(XmlComparators, PathComparatorMatchesNamesHoldingTheDelimiterByPathText)
{
    ZynXMLEntity a{"a"}, slashed{"p/q"}, c{"c"}, slashedLeaf{"q/c"}, unnamed{""};
    slashed.SetFather(&a);
    c.SetFather(&slashed);
    slashedLeaf.SetFather(&a);
    unnamed.SetFather(&a);
    // Entity c has three names in its chain, a, p/q and c, yet its path text has four steps, so
    // comparing name by name would miss /a/p/q/c. The unnamed child of a must not pass for /a,
    // which is the path of its father.
    struct Case
    {
        const char* path;
        int type;
        ZynXMLEntity* entity;
        bool expected;
    } cases[] = {
        {"/a/p/q/c", 1, &c, true},
        {"/A/P/Q/C", 2, &c, true},
        {"/A/P/Q/C", 1, &c, false},
        {"/a/p/q/d", 2, &c, false},
        {"/a/p/c", 2, &c, false},
        {"/a/q/c", 1, &slashedLeaf, true},
        {"/A/Q/C", 2, &slashedLeaf, true},
        {"/a/c", 2, &slashedLeaf, false},
        {"/a", 1, &unnamed, false},
        {"/a", 2, &a, true},
        {"/", 2, &a, false},
        {"/b", 2, &a, false},
    };
    for (const Case& k : cases)
    {
        ZynXMLPathComparator comparator(k.path, k.type, false);
        EXPECT_EQ(comparator.IsFullMatch(k.entity), k.expected)
            << k.path << " on " << k.entity->GetPathText();
    }
}

TEST_F(XmlComparators, PathComparatorDumps)
{
    ZynXMLPathComparator plain("/xmlEntity1", FULL_MATCH, false);
    EXPECT_EQ(plain.Dump(0, 1), "(Path == >/xmlEntity1<)");
    ZynXMLPathComparator negated("/xmlEntity1", FULL_MATCH_NON_CASE_SENSITIVE, false);
    negated.Negate();
    EXPECT_EQ(negated.Dump(0, 1), "!(Path == >/xmlEntity1< [FULL_MATCH_NON_CASE_SENSITIVE])");
    ZynXMLPathComparator byName("/x/y/b", FULL_MATCH, true);
    // Only the last step of the path is kept for a comparison by name, and the label changes from
    // Path to Name. FULL_MATCH is not shown, while other match types follow in brackets.
    EXPECT_EQ(byName.Dump(0, 1), "(Name == >b<)");
    EXPECT_TRUE(file.str().empty());
    negated.Dump(2, 0);
    EXPECT_EQ(LogLines("@@ INFO    : "),
              (std::vector<std::string>{"  |-- ZynXMLPathComparator", "  NOT",
                                        "  | Path to compare : >/xmlEntity1<",
                                        "  | Match type      : >FULL_MATCH_NON_CASE_SENSITIVE<", "  |--"}));
}

TEST_F(XmlComparators, AttributeComparatorUsesEveryMatchType)
{
    // Types 1 and 2 compare the whole text, 3 and 4 look for the pattern inside the value, 5 and 6
    // use wildcards; the even ones ignore case. A star also fits nothing, so A_* takes A_. In A#@
    // the # accepts the 1 of A1x and the @ accepts its x but not the 2 of A12. !#* refuses a
    // leading digit and also the empty value. Type 7 is unknown and fails even on equal texts.
    struct Case
    {
        const char* value;
        const char* pattern;
        int type;
        bool expected;
    } cases[] = {
        {"Hello", "Hello", 1, true},  {"Hello", "hello", 1, false}, {"Hello", "hello", 2, true},
        {"Hello", "ell", 3, true},    {"Hello", "ELL", 3, false},   {"Hello", "ELL", 4, true},
        {"A_", "A_*", 5, true},       {"A_123", "A_*", 5, true},    {"A1x", "A#@", 5, true},
        {"A12", "A#@", 5, false},     {"x1", "!#*", 5, true},       {"1x", "!#*", 5, false},
        {"", "!#*", 5, false},        {"", "&", 5, false},          {"", "*", 5, true},
        {"ab", "^B", 6, true},        {"ab", "^B", 5, false},       {"ab", "a**", 5, false},
        {"Hello", "Hello", 7, false},
    };
    for (const Case& c : cases)
    {
        ZynXMLEntity entity("e");
        entity.SetAttr("attr", std::string(c.value));
        ZynXMLAttributeComparator comparator("attr", c.pattern, FULL_MATCH, c.type);
        EXPECT_EQ(comparator.IsFullMatch(&entity), c.expected)
            << ">" << c.value << "< against >" << c.pattern << "< type " << c.type;
    }
}

TEST_F(XmlComparators, AttributeConditionsMustAllBeMetByOneAttributeEach)
{
    ZynXMLAttributeComparator comparator("tag", "4711", FULL_MATCH_NON_CASE_SENSITIVE, FULL_MATCH);
    comparator.AddCondition("nacht", "0815", FULL_MATCH, FULL_MATCH);
    ZynXMLEntity entity("e");
    entity.SetAttr("TAG", std::string("4711"));
    // The first condition is met by TAG, but the second finds no attribute yet, and one unmet
    // condition fails the whole comparator.
    EXPECT_FALSE(comparator.IsFullMatch(&entity));
    entity.SetAttr("nacht", std::string("0815"));
    EXPECT_TRUE(comparator.IsFullMatch(&entity));

    // A name pattern that fits two attributes: either one's value will do.
    ZynXMLAttributeComparator either("x*", "2", PATTERN_MATCH, FULL_MATCH);
    ZynXMLEntity two("e");
    two.SetAttr("x1", std::string("1"));
    two.SetAttr("x2", std::string("2"));
    EXPECT_TRUE(either.IsFullMatch(&two));

    ZynXMLAttributeComparator negated("a", "b", FULL_MATCH, FULL_MATCH);
    negated.Negate();
    ZynXMLEntity bare("bare");
    // An absent attribute leaves the condition unmet, which the negation turns into a match.
    EXPECT_TRUE(negated.IsFullMatch(&bare));
    // Attribute conditions print without brackets of their own, unlike path conditions; in a tree
    // the brackets come from the leaf bag around them.
    EXPECT_EQ(negated.Dump(0, 1), "!a == >b<");
    EXPECT_EQ(comparator.Dump(0, 1), "tag [FULL_MATCH_NON_CASE_SENSITIVE] == >4711< && nacht == >0815<");
}

TEST_F(XmlComparators, NullAndForeignObjectsEndTheRun)
{
    ZynXMLAttributeComparator attribute("a", "b", FULL_MATCH, FULL_MATCH);
    ZynXMLPathComparator path("/a", FULL_MATCH, false);
    // A valid pointer of another comparable type, so it gets past the null check and has to be
    // caught by the type check.
    NotAnEntity other;
    EXPECT_NE(AbortText([&] { attribute.IsFullMatch(nullptr); })
                  .find("Internal error in ZynXMLAttributeComparator::IsFullMatch"),
              std::string::npos);
    EXPECT_NE(AbortText([&] { path.IsFullMatch(nullptr); }).find("--- NULL ptr"), std::string::npos);
    EXPECT_NE(AbortText([&] { path.IsFullMatch(&other); }).find("--- object is not a ZynXMLEntity"),
              std::string::npos);
}
