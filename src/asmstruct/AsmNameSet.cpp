#include "AsmNameSet.h"
#include <algorithm>

void AsmNameSet::Insert(std::string_view name)
{
    if (Contains(name))
        return;
    char* text = static_cast<char*>(mTexts.allocate(std::max<size_t>(name.size(), 1), 1));
    std::copy(name.begin(), name.end(), text);
    mNames.insert(std::string_view(text, name.size()));
}

void AsmNameSet::Clear()
{
    // The set lets go of its entries before their memory goes back.
    std::pmr::unordered_set<std::string_view>(&mTexts).swap(mNames);
    mTexts.release();
}
