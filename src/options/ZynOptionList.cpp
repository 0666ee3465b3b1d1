#include "ZynOptionList.h"
#include <cstdio>
#include <cstdlib>

ZynOptionListItf* ZynOptionList::smpOptionList = nullptr;

ZynOptionListItf::~ZynOptionListItf() = default;

ZynOptionListItf* ZynOptionList::Get()
{
    if (smpOptionList == nullptr)
    {
        std::fprintf(stderr, "Assertion failed: smpOptionList != NULL\n");
        std::abort();
    }
    return smpOptionList;
}
