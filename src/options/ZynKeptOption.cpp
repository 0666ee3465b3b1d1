/*
 * Serves an option pointer from a cache that is renewed only when the list's change count moved.
 */
#include "ZynKeptOption.h"
#include "ZynOptionList.h"

ZynKeptOption::ZynKeptOption(std::string name) : mName(std::move(name))
{
}

ZynOption* ZynKeptOption::Get()
{
    if (mFoundAt != ZynOptionList::ChangeCount())
    {
        mOption = ZynOptionList::Find(mName);
        mFoundAt = ZynOptionList::ChangeCount();
    }
    return mOption;
}
