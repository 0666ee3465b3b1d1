/*
 * Tests an object against a set of comparators and stops at the first one that fails. The compare
 * type decides which comparators take part, and the NOT flag is applied to the joint result.
 */
#include "ZynComparatorList.h"
#include "ZynRoxLumen.h"

ZynComparatorList::ZynComparatorList(ZynComparator* comparator, int mandatory, int compareType)
    : mCompareType(compareType)
{
    AddComparator(comparator, mandatory);
}

void ZynComparatorList::AddComparator(ZynComparator* comparator, int mandatory)
{
    // The map orders its keys by reading their serials, so comparators must be non-null and stay
    // alive while they are listed.
    mComparators[comparator] = mandatory;
}

bool ZynComparatorList::IsFullMatch(ZynComparable* object)
{
    // This false is returned as it is, even when the list is negated.
    if (mCompareType == -1)
    {
        gRoxLumen.SevereWarning(
            ZynRoxLumen::InternalErrorText("ZynComparatorList::IsFullMatch", __LINE__, __FILE__,
                                           "Comparator list does not have a compare type"));
        return false;
    }
    // Starting from true, a list in which no comparator takes part matches, and negated it does
    // not.
    bool result = true;
    for (auto it = mComparators.begin(); result && it != mComparators.end(); ++it)
    {
        // With compare type 2 only the mandatory comparators count.
        if (mCompareType == 1 || (mCompareType == 2 && it->second == 1))
            result = it->first->IsFullMatch(object);
    }
    return mNot ? !result : result;
}

void ZynComparatorList::Dump(int indent)
{
    gRoxLumen.InfoMessage(" ----- Comparatorlist [" + ZynComparator::OperatorToString(mCompareType) +
                              "] with size = " + std::to_string(mComparators.size()) + " -----",
                          "", ZynRoxLumen::MSG_INFO);
    int count = 0;
    for (const auto& [comparator, mandatory] : mComparators)
    {
        gRoxLumen.InfoMessage(std::string(" ----- ") + (mandatory == 1 ? "" : "non-") +
                                  "mandatory comparator # " + std::to_string(count++) + "-----",
                              "", ZynRoxLumen::MSG_INFO);
        comparator->Dump(indent, 0);
    }
}
