#include "ZYNNXEquiManager.h"

ZYNNXEquiManager& ZYNNXEquiManager::GetInstance()
{
    static ZYNNXEquiManager instance;
    return instance;
}

// Local equivalents are not cached by the simulated session: nothing to clear.
void ZYNNXEquiManager::Clear() {}
