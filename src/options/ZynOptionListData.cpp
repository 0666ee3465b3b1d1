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

ZynOptionListData::ZynOptionListData(ZynOptionListImpl* list) : mList(list)
{
    assert(mList != nullptr && "pOptList != NULL");
}

void ZynOptionListData::Insert(ZynOption* option)
{
    // The bare pointer goes to the list, and nothing in this class deletes it afterwards.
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
    Load(gZynOptionTableS, gZynOptionTableSSize,
         [](const ZynOptionRowS& row, const ZynOptionRow& h)
         {
             return new ZynOptionS(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                                   row.defaultValue, row.group, row.position);
         });
}

void ZynOptionListData::LoadIntegers()
{
    Load(gZynOptionTableI, gZynOptionTableISize,
         [](const ZynOptionRowI& row, const ZynOptionRow& h)
         {
             return new ZynOptionI(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                                   row.defaultValue, row.group, row.position);
         });
}

void ZynOptionListData::LoadReals()
{
    Load(gZynOptionTableR, gZynOptionTableRSize,
         [](const ZynOptionRowR& row, const ZynOptionRow& h)
         {
             return new ZynOptionR(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                                   row.defaultValue, row.group, row.position);
         });
}

void ZynOptionListData::LoadEnumerations()
{
    Load(gZynOptionTableE, gZynOptionTableESize,
         [](const ZynOptionRowE& row, const ZynOptionRow& h)
         {
             // Held by unique_ptr because AddValue can throw; without it the half-built option
             // would leak.
             auto option =
                 std::make_unique<ZynOptionE>(h.name, h.shortName, h.description, h.optional, h.listed,
                                              h.mask, row.defaultValue, row.group, row.position);
             // The tests run in this order so that no slot past the 20th is read and no null
             // pointer is dereferenced. A row with "A", "B" and a null slot adds two values.
             for (size_t slot = 0;
                  slot < ZynOptionRowE::VALUE_SLOTS && row.values[slot] && row.values[slot][0]; ++slot)
                 option->AddValue(row.values[slot]);
             return option.release();
         });
}

void ZynOptionListData::LoadBooleans()
{
    Load(gZynOptionTableB, gZynOptionTableBSize,
         [](const ZynOptionRowB& row, const ZynOptionRow& h)
         {
             // The row stores a byte, so any nonzero default counts as true.
             return new ZynOptionB(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                                   row.defaultValue != 0, row.trueText, row.falseText, row.group,
                                   row.position);
         });
}

void ZynOptionListData::LoadMultiStrings()
{
    // Multi-string rows have the same type as string rows; only the table and the class made here
    // tell them apart.
    Load(gZynOptionTableMS, gZynOptionTableMSSize,
         [](const ZynOptionRowS& row, const ZynOptionRow& h)
         {
             return new ZynOptionMS(h.name, h.shortName, h.description, h.optional, h.listed, h.mask,
                                    row.defaultValue, row.group, row.position);
         });
}
