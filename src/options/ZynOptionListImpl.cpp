/*
 * Keeps the run's options in a name-ordered map that owns them, with a hashed index beside it for
 * look-ups by exact name. InsertOption files an option in both, so map and index must change
 * together. SwitchOption goes through GetOption and so accepts a name without its prefix.
 * GetFirstOption and GetNextOption share one iterator member, so two walks cannot be nested.
 */
#include "ZynOptionListImpl.h"
#include "ZynOptionList.h"
#include "ZynOptionListData.h"
#include "ZynRoxLumen.h"
#include "ZynStringTools.h"
#include <algorithm>

namespace
{
const std::string kPrefix = "RoxLumen";
}

ZynOptionListImpl::ZynOptionListImpl() : mIterator(mOptionMap.end())
{
    ZynOptionListData(this).LoadAll();
    mInFileCount = 0;
    mMaxGroup = 0;
    for (const auto& entry : mOptionMap)
        mMaxGroup = std::max(mMaxGroup, entry.second->GetGroup());
    mInFileMustExist = true;
}

ZynOptionListImpl::~ZynOptionListImpl() = default;

// Tries the name as given, then once more with the prefix: InFile is followed by RoxLumenInFile.
// The second call already starts with the prefix, so the recursion ends there with a message and
// null.
ZynOption* ZynOptionListImpl::GetOption(const std::string& name)
{
    auto found = mOptionIndex.find(name);
    if (found != mOptionIndex.end())
        return found->second;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        return GetOption(kPrefix + name);
    gRoxLumen.Message("Neither option [" + name + "] nor option [" + name.substr(kPrefix.size()) +
                      "]  does exist!");
    return nullptr;
}

bool ZynOptionListImpl::HasOption(const std::string& name)
{
    return mOptionIndex.count(name) != 0;
}

void ZynOptionListImpl::InsertOption(const std::string& name, ZynOption* option)
{
    // The list owns every option filed in it; a replaced one goes with its entry.
    auto entry = mOptionMap.try_emplace(name).first;
    entry->second.reset(option);
    // The index key is a view of the map's own key, which stays in place as long as the entry
    // lives; a view of the parameter could dangle after the call.
    mOptionIndex[entry->first] = option;
    ZynOptionList::NoteChange();
}

ZynOption* ZynOptionListImpl::GetFirstOption()
{
    mIterator = mOptionMap.begin();
    return mIterator == mOptionMap.end() ? nullptr : mIterator->second.get();
}

ZynOption* ZynOptionListImpl::GetNextOption()
{
    // Stepping past the end is undefined, so further calls keep giving null.
    if (mIterator == mOptionMap.end())
        return nullptr;
    ++mIterator;
    return mIterator == mOptionMap.end() ? nullptr : mIterator->second.get();
}

bool ZynOptionListImpl::SwitchOption(const std::string& name, const std::string& value)
{
    ZynOption* option = GetOption(name);
    return option ? option->SwitchValue(value) : false;
}

void ZynOptionListImpl::ReplaceOptionValues(const std::string& search, const std::string& replacement)
{
    for (auto& entry : mOptionMap)
    {
        ZynOption* option = entry.second.get();
        if (option->GetKind() != ZynOption::KIND_S)
            continue;
        const std::string value = option->GetValueString();
        // An empty search text is found in every value, so it is ruled out first.
        if (!search.empty() && value.find(search) != std::string::npos)
            option->SwitchValue(ZynStringTools::ReplaceSubString(value, search, replacement));
    }
}

// Also true when there was nothing to remove, so a caller has to compare the text to learn of a
// change, as NoteInFile does. A path of only one delimiter stays and gives false.
bool StripTrailingPathDelimiter(std::string& path)
{
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        return true;
    // A drive root or the file-system root stays as it is.
    if ((path.size() == 3 && path[1] == ':') || path.size() == 1)
        return false;
    path.pop_back();
    return true;
}
