/*
 * Steps an iterator through the registry's own vector, so creating or removing models during a
 * walk can invalidate the position.
 */
#include "ZynModelList.h"
#include <cassert>

ZynModelList::ZynModelList(ZynModelRegistry& registry)
    : mrModelList(registry), mItor(registry.mModelList.begin())
{
}

bool ZynModelList::HasNext() const
{
    return mItor != mrModelList.mModelList.end();
}

ZynModel* ZynModelList::Next()
{
    assert(mItor != mrModelList.mModelList.end());
    return *mItor++;
}
