/*
 * Keeps one list of models for the whole program and answers lookups by a linear search in
 * creation order. Models enter through CreateModel and leave through RemoveModel or Clear, which
 * both pass them to Discard so that the data session lets go of a CDA model before it is deleted.
 * The current model and the written paths are plain pointers beside the list and own nothing.
 */
#include "ZynModelRegistry.h"
#include "SdaiC.h"
#include "ZynCDAModel.h"
#include "ZynModel.h"
#include "ZynModelList.h"
#include <algorithm>

namespace
{
ZynModelRegistry* gRegistry = nullptr;

// Deletes the model; the session must not keep its CDA model as the current one.
void Discard(ZynModel* model)
{
    // The first test matters when the model has no CDA model: with no current model in the session
    // either, two null pointers would compare equal and CloseModel would be called with null.
    if (model->GetCDAModel() && gSdai.GetModel() == model->GetCDAModel())
        gSdai.CloseModel(model->GetCDAModel(), 2);
    delete model;
}
} // namespace

ZynModelRegistry* ZynModelRegistry::GetInstance()
{
    if (!gRegistry)
        gRegistry = new ZynModelRegistry();
    return gRegistry;
}

void ZynModelRegistry::DeleteInstance()
{
    // The pointer is reset only after the destructor has run Clear, so a GetInstance call made
    // during the clean-up still gets this registry and does not create a second one.
    delete gRegistry;
    gRegistry = nullptr;
}

ZynModelRegistry::~ZynModelRegistry()
{
    Clear();
}

ZynModel* ZynModelRegistry::CreateModel(int type, const std::string& key)
{
    mModelList.push_back(new ZynModel(type, key, false));
    return mModelList.back();
}

ZynModel* ZynModelRegistry::FindModel(const std::string& name) const
{
    ZynModel* lastDefault = nullptr;
    for (ZynModel* model : mModelList)
    {
        if (model->GetKey() == name)
            return model;
        if (model->IsDefault())
            lastDefault = model;
    }
    // A model whose key really is "/NULL" has already been returned above. With default models A
    // and then B, this gives B, while FindDefaultModel gives A.
    return name == "/NULL" ? lastDefault : nullptr;
}

ZynModel* ZynModelRegistry::FindModelExact(const std::string& name) const
{
    const auto found = std::find_if(mModelList.begin(), mModelList.end(),
                                    [&](ZynModel* model) { return model->GetKey() == name; });
    return found == mModelList.end() ? nullptr : *found;
}

ZynModel* ZynModelRegistry::FindDefaultModel() const
{
    const auto found = std::find_if(mModelList.begin(), mModelList.end(),
                                    [](ZynModel* model) { return model->IsDefault(); });
    return found == mModelList.end() ? nullptr : *found;
}

bool ZynModelRegistry::SetCurrentModelByName(const std::string& name)
{
    mCurrentModel = FindModel(name);
    return mCurrentModel != nullptr;
}

std::int64_t ZynModelRegistry::GetCurrentModelId() const
{
    return mCurrentModel ? mCurrentModel->GetId() : 0;
}

ZynModelList ZynModelRegistry::GetIterator()
{
    return ZynModelList(*this);
}

void ZynModelRegistry::RemoveModel(const std::string& name)
{
    const auto found = std::find_if(mModelList.begin(), mModelList.end(),
                                    [&](ZynModel* model) { return model->GetKey() == name; });
    if (found == mModelList.end())
        return;
    ZynModel* model = *found;
    // Only the first match goes: with the keys a, b, a the second a stays and is what FindModel
    // finds next.
    mModelList.erase(found);
    // A removed current model would dangle.
    if (mCurrentModel == model)
        mCurrentModel = nullptr;
    Discard(model);
}

void ZynModelRegistry::Clear()
{
    for (ZynModel* model : mModelList)
        Discard(model);
    mModelList.clear();
    mCurrentModel = nullptr;
    mWrittenPaths.clear();
}

ZynCDAModel* ZynModelRegistry::FindWriterOf(const std::string& path) const
{
    const auto found = mWrittenPaths.find(path);
    return found == mWrittenPaths.end() ? nullptr : found->second;
}

void ZynModelRegistry::RecordWrittenPath(const std::string& path, ZynCDAModel* writer)
{
    // A later writer of the same path replaces the earlier one.
    mWrittenPaths[path] = writer;
}
