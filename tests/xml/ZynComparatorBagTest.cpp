/*
 * Checks how comparator bags and comparator lists combine the answers of their comparators, and
 * how they print. A leaf bag wraps one comparator, a node bag joins two bags with an operator, and
 * IsFullMatch goes from the root down to the comparators and brings their answers back up.
 * FixedComparator serves where only the combining matters; the example tree uses real path and
 * attribute comparators. Bags and lists get plain pointers to locals or fixture members, which
 * have to live as long as they are used. BuildExample must run before andNode or root is touched.
 */
#include "ZynComparatorBag.h"
#include "XmlTestSupport.h"
#include "ZynComparatorList.h"
#include "ZynXMLAttributeComparator.h"
#include "ZynXMLPathComparator.h"
#include <memory>

namespace
{
// A comparator with a fixed answer that counts how often it was asked.
class FixedComparator : public ZynComparator
{
public:
    explicit FixedComparator(bool answer) : mAnswer(answer) {}
    bool IsFullMatch(ZynComparable*) override
    {
        ++calls;
        return mNot ? !mAnswer : mAnswer;
    }
    std::string Dump(int, int) override { return mAnswer ? "T" : "F"; }
    int calls = 0;

private:
    bool mAnswer;
};

// NONE passes a null pointer for that side of the node; YES and NO pass a leaf with that fixed
// answer.
enum Side
{
    NONE,
    YES,
    NO
};

struct TruthCase
{
    int op;
    Side left;
    Side right;
    bool negated;
    bool expected;
    // False covers a right side skipped by short-circuit and also one that is absent: its
    // comparator is then not attached, so its count stays 0.
    bool rightAsked;
};

class ComparatorBag : public XmlTest
{
protected:
    // The example tree ((P) AND (A)) OR NOT (B).
    void BuildExample()
    {
        attrA.AddCondition("nacht", "0815", FULL_MATCH, FULL_MATCH);
        andNode = std::make_unique<ZynComparatorBag>(&leafP, &leafA, ZynComparatorBag::OP_AND);
        leafB.Negate();
        root = std::make_unique<ZynComparatorBag>(andNode.get(), &leafB, ZynComparatorBag::OP_OR);
    }

    ZynXMLPathComparator path{"/xmlEntity1", FULL_MATCH, false};
    ZynXMLAttributeComparator attrA{"tag", "4711", FULL_MATCH_NON_CASE_SENSITIVE, FULL_MATCH};
    ZynXMLAttributeComparator attrB{"pups", "paps", FULL_MATCH, FULL_MATCH};
    ZynComparatorBag leafP{&path};
    ZynComparatorBag leafA{&attrA};
    ZynComparatorBag leafB{&attrB};
    // Declared after the leaves because members are destroyed in reverse order: root goes first,
    // then andNode, then the leaves and comparators they point to.
    std::unique_ptr<ZynComparatorBag> andNode;
    std::unique_ptr<ZynComparatorBag> root;
};
} // namespace

TEST_F(ComparatorBag, AndOrNotFollowTheTruthTableWithShortCircuit)
{
    // Operator 1 acts as AND, 2 as OR. A missing side counts as met: {1, NONE, NO} is decided by
    // the right side alone, while {2, NONE, NO} is true without asking it. Operators 0 and 3 give
    // true even over two NO sides, so the negated row with 3 expects false.
    const TruthCase cases[] = {
        {1, YES, YES, false, true, true},    {1, YES, NO, false, false, true},
        {1, NO, YES, false, false, false},   {1, NONE, NO, false, false, true},
        {1, NONE, NONE, false, true, false}, {1, NONE, NONE, true, false, false},
        {2, NO, YES, false, true, true},     {2, NO, NO, false, false, true},
        {2, YES, NO, false, true, false},    {2, NONE, NO, false, true, false},
        {2, NO, NONE, false, true, false},   {2, NO, NO, true, true, true},
        {0, NO, NO, false, true, false},     {3, NO, NO, true, false, false},
    };
    ZynXMLEntity entity("e");
    for (const TruthCase& c : cases)
    {
        FixedComparator left(c.left == YES), right(c.right == YES);
        ZynComparatorBag leftBag(&left), rightBag(&right);
        ZynComparatorBag node(c.left == NONE ? nullptr : &leftBag, c.right == NONE ? nullptr : &rightBag,
                              c.op);
        if (c.negated)
            node.Negate();
        SCOPED_TRACE("op " + std::to_string(c.op) + " left " + std::to_string(c.left) + " right " +
                     std::to_string(c.right) + " negated " + std::to_string(c.negated));
        EXPECT_EQ(node.IsFullMatch(&entity), c.expected);
        EXPECT_EQ(right.calls > 0, c.rightAsked);
    }
}

// The result is true whether a second Negate undoes the first or changes nothing: in the first
// case no negation is left, in the second the one on the leaf cancels the one on the comparator.
TEST_F(ComparatorBag, NegatedLeafOverNegatedComparatorGivesThePlainCondition)
{
    FixedComparator comparator(true);
    comparator.Negate();
    comparator.Negate();
    ZynComparatorBag leaf(&comparator);
    leaf.Negate();
    leaf.Negate();
    ZynXMLEntity entity("e");
    EXPECT_TRUE(leaf.IsFullMatch(&entity));
}

TEST_F(ComparatorBag, ExampleTreeHasItsOneLineForm)
{
    BuildExample();
    EXPECT_EQ(root->Dump(0, 1),
              "((((Path == >/xmlEntity1<)) && (tag [FULL_MATCH_NON_CASE_SENSITIVE] == >4711< && "
              "nacht == >0815<)) || !(pups == >paps<))");
    EXPECT_TRUE(file.str().empty());
    root->LogDump(4);
    EXPECT_EQ(
        LogLines("@@ INFO    : "),
        std::vector<std::string>{"    ((((Path == >/xmlEntity1<)) && (tag [FULL_MATCH_NON_CASE_SENSITIVE] == "
                                 ">4711< && nacht == >0815<)) || !(pups == >paps<))"});
}

TEST_F(ComparatorBag, AndNodeDumpsItsLinesByteForByte)
{
    BuildExample();
    // With 0 as the second argument the text goes to the log line by line, and the returned string
    // keeps only the brackets: one pair for the node, one for each leaf.
    EXPECT_EQ(andNode->Dump(0, 0), "(()())");
    const std::vector<std::string> expected = {
        "|---- ComparatorBag [<AND>]",
        "  |---- ComparatorBagLeaf ",
        "    |-- ZynXMLPathComparator",
        "    | Path to compare : >/xmlEntity1<",
        "    | Match type      : >FULL_MATCH<",
        "    |--",
        "  |---- ComparatorBagLeaf ",
        "| AND",
        "  |---- ComparatorBagLeaf ",
        "    |-- ZynXMLAttributeComparator",
        "    | attrname = >tag<" + std::string(15, ' ') + "  [FULL_MATCH_NON_CASE_SENSITIVE]",
        "    | attrval  = >4711<              ",
        "    | AND",
        "    | attrname = >nacht<             ",
        "    | attrval  = >0815<              ",
        "    |--",
        "  |---- ComparatorBagLeaf ",
        "|---- ComparatorBag [<AND>]",
    };
    EXPECT_EQ(LogLines("@@ INFO    : "), expected);
}

TEST_F(ComparatorBag, ExampleTreeEvaluatesOnAnEntity)
{
    BuildExample();
    ZynXMLEntity entity("xmlEntity1");
    entity.SetAttr("TAG", std::string("4711"));
    EXPECT_FALSE(leafA.IsFullMatch(&entity));
    EXPECT_TRUE(root->IsFullMatch(&entity)); // through NOT (B)
    entity.SetAttr("pups", std::string("moms"));
    EXPECT_TRUE(leafB.IsFullMatch(&entity));
    entity.SetAttr("pups", std::string("paps"));
    // Both sides fail now: pups equals paps, which defeats NOT (B), and the AND side still lacks
    // nacht, the second condition of attrA.
    EXPECT_FALSE(root->IsFullMatch(&entity));
    entity.SetAttr("nacht", std::string("0815"));
    EXPECT_FALSE(leafB.IsFullMatch(&entity));
    EXPECT_TRUE(root->IsFullMatch(&entity)); // through the AND side
}

TEST_F(ComparatorBag, NodeWithAnUnknownOperatorShowsItAndNullSides)
{
    ZynComparatorBag node(nullptr, nullptr, 3);
    node.Negate();
    // Operator 3 is named undefined in the log header, yet both forms join the sides with OR. A
    // null side prints as [NULLBAG] here but leaves no line in the log.
    EXPECT_EQ(node.Dump(0, 1), "!([NULLBAG] || [NULLBAG])");
    node.Dump(2, 0);
    EXPECT_EQ(LogLines("@@ INFO    : "),
              (std::vector<std::string>{"  |---- ComparatorBag [<undefined>]", "  | NOT", "  | OR",
                                        "  |---- ComparatorBag [<undefined>]"}));
}

TEST_F(ComparatorBag, BagWithNothingSetEndsTheRun)
{
    // A default bag ends the run when evaluated or dumped, unlike a node built with two null
    // sides, which still answers and prints.
    ZynComparatorBag bag;
    ZynXMLEntity entity("e");
    EXPECT_NE(AbortText([&] { bag.IsFullMatch(&entity); }).find("--- Comparator bag is malformed"),
              std::string::npos);
    EXPECT_NE(AbortText([&] { bag.Dump(0, 1); }).find("--- Comparator bag is malformed (II)"),
              std::string::npos);
}

TEST_F(ComparatorBag, ListsCountMandatoryComparatorsByCompareType)
{
    ZynXMLEntity entity("e");
    FixedComparator yes(true), no(false);
    ZynComparatorList all(&yes, 1, 1);
    all.AddComparator(&no, 0);
    EXPECT_FALSE(all.IsFullMatch(&entity)); // type 1: every comparator counts

    // A fresh comparator is needed, because the first list has already asked no and the check
    // below expects a count of 0.
    FixedComparator optionalNo(false);
    // The second argument marks the comparator as mandatory, the third is the compare type. Type 2
    // skips the optional comparators altogether.
    ZynComparatorList mandatoryOnly(&yes, 1, 2);
    mandatoryOnly.AddComparator(&optionalNo, 0);
    EXPECT_TRUE(mandatoryOnly.IsFullMatch(&entity));
    EXPECT_EQ(optionalNo.calls, 0);
    mandatoryOnly.Negate();
    EXPECT_FALSE(mandatoryOnly.IsFullMatch(&entity));

    ZynComparatorList untyped;
    untyped.Negate();
    EXPECT_FALSE(untyped.IsFullMatch(&entity));
    EXPECT_EQ(LogLines("@@ WARNING!: ").size(), 1u);
    EXPECT_NE(file.str().find("Comparator list does not have a compare type"), std::string::npos);
}

TEST_F(ComparatorBag, ListDumpShowsSizeAndMandatoryFlags)
{
    FixedComparator first(true), second(true);
    ZynComparatorList list(&first, 1, 1);
    list.AddComparator(&second, 1);
    list.AddComparator(&second, 0); // entered again: one entry, the new flag
    // FixedComparator::Dump logs nothing, so the log holds only the lines of the list itself.
    list.Dump(0);
    EXPECT_EQ(LogLines("@@ INFO    : "),
              (std::vector<std::string>{" ----- Comparatorlist [<AND>] with size = 2 -----",
                                        " ----- mandatory comparator # 0-----",
                                        " ----- non-mandatory comparator # 1-----"}));
}
