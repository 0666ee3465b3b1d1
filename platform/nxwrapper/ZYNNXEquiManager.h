#pragma once

// The equivalence manager: the cache of local equivalents.
class ZYNNXEquiManager
{
public:
    static ZYNNXEquiManager& GetInstance();
    void Clear();

private:
    ZYNNXEquiManager() = default;
};
