/*
 * Keeps one process-wide map from a component to its local equivalent: Remember stores an answer,
 * null included, Find tells a stored null from no answer, and Clear drops them all.
 */
#include "ZYNNXEquiManager.h"
#include "ZYNNXJournal.h"

ZYNNXEquiManager& ZYNNXEquiManager::GetInstance()
{
    static ZYNNXEquiManager instance;
    return instance;
}

void ZYNNXEquiManager::Clear()
{
    ZYNNXJournal journal("ZYNNXEquiManager::Clear");
    journal.Args();
    mCache.clear();
}

bool ZYNNXEquiManager::Find(const ZYNNXComponent* component, ZYNNXComponent*& equivalent) const
{
    auto found = mCache.find(component);
    if (found == mCache.end())
        return false;
    equivalent = found->second;
    return true;
}

void ZYNNXEquiManager::Remember(const ZYNNXComponent* component, ZYNNXComponent* equivalent)
{
    mCache[component] = equivalent;
}
