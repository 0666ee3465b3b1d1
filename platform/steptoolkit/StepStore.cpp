/*
 * Holds the toolkit's tables and hands out their entries as small numbers. For models, key lists
 * and instance lists the handle is the position in a vector plus 1, so 0 can mean none. Deleting
 * empties the slot, which keeps the handles of other entries valid. ADBs are found by their own
 * address and type paths by their aggregate handle. Errors land in a single code that a query
 * reads and clears.
 */
#include "StepStore.h"

// The code is stored before the handler runs, so a handler that queries the error sees it. Only
// the top of the stack is called; a null entry there silences the handlers below it.
void StepStore::SetError(SdaiErrorCode code)
{
    mError = code;
    if (code != sdaiNO_ERR && !mHandlers.empty() && mHandlers.back())
        mHandlers.back()(code);
}

SdaiErrorCode StepStore::QueryError()
{
    SdaiErrorCode code = mError;
    // Without an open session the answer stays until a session opens.
    if (code != sdaiSS_NOPN)
        mError = sdaiNO_ERR;
    return code;
}

void StepStore::PushHandler(SdaiErrorHandler handler)
{
    if (mHandlers.size() >= kMaxHandlers)
    {
        // The stack stays as it was, and the handler already on top hears of the refused push.
        SetError(sdaiSY_ERR);
        return;
    }
    mHandlers.push_back(handler);
}

SdaiErrorHandler StepStore::PopHandler()
{
    if (!mHandlers.empty())
        mHandlers.pop_back();
    // The answer is the handler now in force, not the one just removed.
    return mHandlers.empty() ? nullptr : mHandlers.back();
}

StepModel* StepStore::CreateModel(const std::string& name, const std::string& repository,
                                  const std::string& headerName)
{
    // A key must fit the upper 16 bits of a model identifier. Slots of deleted models count too,
    // since the vector shrinks only in Reset.
    if (mModels.size() >= 0xFFFF)
        return nullptr;
    auto model = std::make_unique<StepModel>();
    model->key = static_cast<CD_Key>(mModels.size() + 1);
    model->name = name;
    model->repository = repository;
    model->headerName = headerName;
    mModels.push_back(std::move(model));
    return mModels.back().get();
}

StepModel* StepStore::FindModel(CD_Key key)
{
    if (key == 0 || key > mModels.size())
        return nullptr;
    return mModels[key - 1].get();
}

StepModel* StepStore::FindModel(const SdaiModel& id)
{
    if (id.model & 0xFFFFu)
        return nullptr;
    // An identifier with model 0x00030000 gives key 3.
    return FindModel(id.model >> 16);
}

StepModel* StepStore::FindModelByName(const std::string& name, const std::string& repository)
{
    for (const auto& model : mModels)
        if (model && model->name == name && model->repository == repository)
            return model.get();
    return nullptr;
}

void StepStore::DeleteModel(CD_Key key)
{
    if (key >= 1 && key <= mModels.size())
        mModels[key - 1].reset();
}

CD_Key StepStore::NextModelKey(CD_Key key) const
{
    // Key k lies at index k - 1, so index k is the one behind it. With model 2 deleted, key 1
    // leads to 3.
    for (std::size_t k = key; k < mModels.size(); ++k)
        if (mModels[k])
            return static_cast<CD_Key>(k + 1);
    return 0;
}

CD_Key StepStore::AddKeyList(std::vector<CD_Key> keys)
{
    mKeyLists.push_back(std::make_unique<std::vector<CD_Key>>(std::move(keys)));
    return static_cast<CD_Key>(mKeyLists.size());
}

std::vector<CD_Key>* StepStore::FindKeyList(CD_Key key)
{
    if (key == 0 || key > mKeyLists.size())
        return nullptr;
    return mKeyLists[key - 1].get();
}

bool StepStore::DeleteKeyList(CD_Key key)
{
    if (!FindKeyList(key))
        return false;
    // With lists 1 to 3, deleting 2 leaves a gap; deleting 3 then drops both slots, and the next
    // list gets key 2.
    mKeyLists[key - 1].reset();
    // Trailing free slots are given back so a long run of create and delete keeps the table small.
    while (!mKeyLists.empty() && !mKeyLists.back())
        mKeyLists.pop_back();
    return true;
}

SdaiNPL StepStore::AddInstanceList(std::vector<SdaiInstance> members)
{
    mInstanceLists.push_back(std::make_unique<std::vector<SdaiInstance>>(std::move(members)));
    return static_cast<SdaiNPL>(mInstanceLists.size());
}

std::vector<SdaiInstance>* StepStore::FindInstanceList(SdaiNPL list)
{
    // A high word other than 0 names a model's own aggregate, not a temporary list.
    if ((list >> 32) != 0 || list == 0 || list > mInstanceLists.size())
        return nullptr;
    return mInstanceLists[list - 1].get();
}

bool StepStore::DeleteInstanceList(SdaiNPL list)
{
    if (!FindInstanceList(list))
        return false;
    mInstanceLists[list - 1].reset();
    while (!mInstanceLists.empty() && !mInstanceLists.back())
        mInstanceLists.pop_back();
    return true;
}

void StepStore::Reset()
{
    started = false;
    sessionOpen = false;
    // Set directly, so no handler is called.
    mError = sdaiSS_NOPN;
    mHandlers.clear();
    mModels.clear();
    mKeyLists.clear();
    mInstanceLists.clear();
    mADBs.clear();
    mTypePaths.clear();
    currentRepository = "repository000000";
}

SdaiADB StepStore::AddADB(std::unique_ptr<StepADB> adb)
{
    // The address is taken first, because the move leaves adb empty.
    SdaiADB handle = adb.get();
    mADBs.emplace(handle, std::move(adb));
    return handle;
}

bool StepStore::HasADB(SdaiADB adb) const
{
    return adb && mADBs.count(adb) != 0;
}

bool StepStore::DeleteADB(SdaiADB adb)
{
    return mADBs.erase(adb) != 0;
}

void StepStore::AddTypePath(SdaiAggr path, SdaiAggr aggregate, std::int64_t position)
{
    mTypePaths[path] = TypePath{aggregate, position};
}

const StepStore::TypePath* StepStore::FindTypePath(SdaiAggr path) const
{
    const auto found = mTypePaths.find(path);
    return found == mTypePaths.end() ? nullptr : &found->second;
}
