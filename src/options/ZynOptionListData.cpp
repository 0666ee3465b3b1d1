#include "ZynOptionListData.h"
#include "ZynOptionB.h"
#include "ZynOptionE.h"
#include "ZynOptionI.h"
#include "ZynOptionListImpl.h"
#include "ZynOptionMS.h"
#include "ZynOptionR.h"
#include "ZynOptionS.h"
#include <cassert>
#include <cstring>
#include <memory>

namespace
{
// A table whose first row is named "None" holds no options.
template <typename Row> bool TableHoldsOptions(const Row* table, size_t size)
{
    return size > 0 && std::strcmp(table[0].head.name, "None") != 0;
}
} // namespace

ZynOptionListData::ZynOptionListData(ZynOptionListImpl* list) : mList(list)
{
    assert(mList != nullptr && "pOptList != NULL");
}

void ZynOptionListData::Insert(ZynOption* option)
{
    mList->InsertOption(option->GetName(), option);
}

void ZynOptionListData::LoadAll()
{
    LoadStrings();
    LoadIntegers();
    LoadReals();
    LoadEnumerations();
    LoadBooleans();
    LoadMultiStrings();
}

void ZynOptionListData::LoadStrings()
{
    if (!TableHoldsOptions(gZynOptionTableS, gZynOptionTableSSize))
        return;
    for (size_t i = 0; i < gZynOptionTableSSize; ++i)
    {
        const ZynOptionRowS& row = gZynOptionTableS[i];
        const ZynOptionRow& h = row.head;
        Insert(new ZynOptionS(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                              row.defaultValue, row.group, row.position));
    }
}

void ZynOptionListData::LoadIntegers()
{
    if (!TableHoldsOptions(gZynOptionTableI, gZynOptionTableISize))
        return;
    for (size_t i = 0; i < gZynOptionTableISize; ++i)
    {
        const ZynOptionRowI& row = gZynOptionTableI[i];
        const ZynOptionRow& h = row.head;
        Insert(new ZynOptionI(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                              row.defaultValue, row.group, row.position));
    }
}

void ZynOptionListData::LoadReals()
{
    if (!TableHoldsOptions(gZynOptionTableR, gZynOptionTableRSize))
        return;
    for (size_t i = 0; i < gZynOptionTableRSize; ++i)
    {
        const ZynOptionRowR& row = gZynOptionTableR[i];
        const ZynOptionRow& h = row.head;
        Insert(new ZynOptionR(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                              row.defaultValue, row.group, row.position));
    }
}

void ZynOptionListData::LoadEnumerations()
{
    if (!TableHoldsOptions(gZynOptionTableE, gZynOptionTableESize))
        return;
    for (size_t i = 0; i < gZynOptionTableESize; ++i)
    {
        const ZynOptionRowE& row = gZynOptionTableE[i];
        const ZynOptionRow& h = row.head;
        auto option = std::make_unique<ZynOptionE>(h.name, h.shortName, h.description, h.optional, h.listed,
                                                   h.mask, row.defaultValue, row.group, row.position);
        for (size_t slot = 0; slot < ZynOptionRowE::VALUE_SLOTS && row.values[slot] && row.values[slot][0];
             ++slot)
            option->AddValue(row.values[slot]);
        Insert(option.release());
    }
}

void ZynOptionListData::LoadBooleans()
{
    if (!TableHoldsOptions(gZynOptionTableB, gZynOptionTableBSize))
        return;
    for (size_t i = 0; i < gZynOptionTableBSize; ++i)
    {
        const ZynOptionRowB& row = gZynOptionTableB[i];
        const ZynOptionRow& h = row.head;
        Insert(new ZynOptionB(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                              row.defaultValue != 0, row.trueText, row.falseText, row.group, row.position));
    }
}

void ZynOptionListData::LoadMultiStrings()
{
    if (!TableHoldsOptions(gZynOptionTableMS, gZynOptionTableMSSize))
        return;
    for (size_t i = 0; i < gZynOptionTableMSSize; ++i)
    {
        const ZynOptionRowS& row = gZynOptionTableMS[i];
        const ZynOptionRow& h = row.head;
        Insert(new ZynOptionMS(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                               row.defaultValue, row.group, row.position));
    }
}
