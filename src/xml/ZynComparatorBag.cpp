/*
 * Evaluates, prints and deletes a tree of comparator bags by recursion. Leaves pass the object on
 * to their comparator, inner nodes join the results of their two sub-bags, and each node applies
 * its own NOT flag last.
 */
#include "ZynComparatorBag.h"
#include "ZynComparator.h"
#include "ZynRoxLumen.h"

namespace
{
void Info(const std::string& text)
{
    gRoxLumen.InfoMessage(text, "", ZynRoxLumen::MSG_INFO);
}
} // namespace

// mLeaf only chooses the header in Dump; matching goes by whether mComparator is set.
ZynComparatorBag::ZynComparatorBag(ZynComparator* comparator) : mComparator(comparator), mLeaf(1) {}

ZynComparatorBag::ZynComparatorBag(ZynComparatorBag* left, ZynComparatorBag* right, int op)
    : mOperator(op), mLeft(left), mRight(right), mLeaf(0)
{
}

bool ZynComparatorBag::IsFullMatch(ZynComparable* object)
{
    bool result = true;
    if (mComparator)
        result = mComparator->IsFullMatch(object);
    else if (mOperator == OP_NONE)
        gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynComparatorBag::IsFullMatch", __LINE__, __FILE__,
                                                       "Comparator bag is malformed"));
    else if (mOperator == OP_AND)
        result = (!mLeft || mLeft->IsFullMatch(object)) && (!mRight || mRight->IsFullMatch(object));
    else if (mOperator == OP_OR)
        result = !mLeft || mLeft->IsFullMatch(object) || !mRight || mRight->IsFullMatch(object);
    // NOT also turns round the result of missing sub-bags: an AND node without any gives true, and
    // negated it gives false.
    return mNot ? !result : result;
}

std::string ZynComparatorBag::Dump(int indent, int oneLine)
{
    // A negative indent counts as 0; cast unchanged it would become a huge length.
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    const std::string header =
        mLeaf != 0 ? pad + "|---- ComparatorBagLeaf "
                   : pad + "|---- ComparatorBag [" + ZynComparator::OperatorToString(mOperator) + "]";
    if (!oneLine)
    {
        Info(header);
        if (mNot)
            Info(pad + "| NOT");
    }
    // An AND of leaf A and negated leaf B gives "((A) && !(B))" on one line. In the other mode the
    // comparators return "", so the text holds little more than brackets and the INFO lines carry
    // the content.
    std::string text;
    if (mComparator)
        text = std::string(mNot ? "!" : "") + "(" + mComparator->Dump(indent + 2, oneLine) + ")";
    else
    {
        if (mOperator == OP_NONE)
            gRoxLumen.Abort(ZynRoxLumen::InternalErrorText("ZynComparatorBag::Dump", __LINE__, __FILE__,
                                                           "Comparator bag is malformed (II)"));
        text = std::string(mNot ? "!" : "") + "(";
        text += mLeft ? mLeft->Dump(indent + 2, oneLine) : "[NULLBAG]";
        if (oneLine)
            text += mOperator == OP_AND ? " && " : " || ";
        else
            Info(pad + "| " + (mOperator == OP_AND ? "AND" : "OR"));
        text += mRight ? mRight->Dump(indent + 2, oneLine) : "[NULLBAG]";
        text += ")";
    }
    // The header is logged a second time to close the node after its sub-bags.
    if (!oneLine)
        Info(header);
    return text;
}

void ZynComparatorBag::LogDump(int indent)
{
    Info(std::string(static_cast<size_t>(indent > 0 ? indent : 0), ' ') + Dump(0, 1));
}

void ZynComparatorBag::DeleteTree(ZynComparatorBag* root)
{
    if (!root)
        return;
    // Sub-bags go before their node, whose pointers are still needed. Each node and comparator may
    // occur only once in the tree, or it would be deleted twice.
    DeleteTree(root->mLeft);
    DeleteTree(root->mRight);
    delete root->mComparator;
    delete root;
}
