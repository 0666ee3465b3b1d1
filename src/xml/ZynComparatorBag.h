#pragma once
#include <string>

class ZynComparable;
class ZynComparator;

// One node of an AND/OR/NOT tree of comparators: a leaf holding a comparator, or an inner node joining two
// sub-bags. A bag owns nothing it points to; whoever builds the tree deletes its nodes and comparators.
class ZynComparatorBag
{
public:
    enum
    {
        OP_NONE = -1,
        OP_AND = 1,
        OP_OR = 2
    };

    explicit ZynComparatorBag(ZynComparator* comparator);
    ZynComparatorBag(ZynComparatorBag* left, ZynComparatorBag* right, int op);
    // Nothing set; such a bag is malformed for matching.
    ZynComparatorBag() = default;
    virtual ~ZynComparatorBag() = default;
    ZynComparatorBag(const ZynComparatorBag&) = delete;
    ZynComparatorBag& operator=(const ZynComparatorBag&) = delete;

    virtual void Negate() { mNot = true; }
    bool IsNegated() const { return mNot; }

    // Evaluates the tree with short-circuit; a missing sub-bag counts as true.
    bool IsFullMatch(ZynComparable* object);
    // One-line flag set: the whole tree on one line, nothing logged; otherwise the tree as INFO lines.
    std::string Dump(int indent, int oneLine);
    // One INFO line: the indentation, then the one-line form.
    void LogDump(int indent);

    // Deletes a tree built with new: its nodes and the comparators of its leaves.
    static void DeleteTree(ZynComparatorBag* root);

private:
    bool mNot = false;
    int mOperator = OP_NONE;
    ZynComparatorBag* mLeft = nullptr;
    ZynComparatorBag* mRight = nullptr;
    ZynComparator* mComparator = nullptr;
    int mLeaf = -1;
};
