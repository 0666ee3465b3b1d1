#include "ZYNNXOptionManager.h"
#include "ZYNNXJournal.h"

ZYNNXOptionManager& ZYNNXOptionManager::GetInstance()
{
    // Never destroyed: options of static storage may still mirror their values at process end.
    static ZYNNXOptionManager* instance = new ZYNNXOptionManager;
    return *instance;
}

void ZYNNXOptionManager::SetC(const char* name, const char* value)
{
    ZYNNXJournal journal("ZYNNXOptionManager::SetC");
    journal.Args(name, value);
    mValues[name ? name : ""] = value ? value : "";
}

const char* ZYNNXOptionManager::GetC(const char* name) const
{
    auto it = mValues.find(name ? name : "");
    return it == mValues.end() ? nullptr : it->second.c_str();
}
