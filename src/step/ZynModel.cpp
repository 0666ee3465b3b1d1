/*
 * Gives each model its identifier and manages what it owns, the CDA model and the material records
 * filed by tag.
 */
#include "ZynModel.h"
#include "ZynCDAModel.h"
#include "ZynMaterialInfo.h"

namespace
{
// Starts at 1, which keeps 0 free as the registry's answer for no current model.
std::int64_t gNextModelId = 1;
}

ZynModel::ZynModel(int type, const std::string& key, bool isDefault)
    : mType(type), mKey(key), mId(gNextModelId++), mDefault(isDefault)
{
}

// Defined here because the unique_ptr members need the complete types to delete their objects, and
// the header only forward-declares them.
ZynModel::~ZynModel() = default;

void ZynModel::ResetIdsForTests()
{
    gNextModelId = 1;
}

void ZynModel::SetCDAModel(ZynCDAModel* model)
{
    mCDAModel.reset(model);
}

void ZynModel::AddMaterialInfo(int tag, const ZynMaterialInfo* info)
{
    if (info)
        mMaterialInfos[tag].reset(info->Clone());
}

bool ZynModel::HasMaterialInfo(int tag) const
{
    return mMaterialInfos.count(tag) != 0;
}

ZynMaterialInfo* ZynModel::GetMaterialInfo(int tag) const
{
    const auto found = mMaterialInfos.find(tag);
    return found == mMaterialInfos.end() ? nullptr : found->second.get();
}

void ZynModel::ClearMaterialInfos()
{
    mMaterialInfos.clear();
}
