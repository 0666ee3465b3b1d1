#pragma once
#include <unordered_map>

class ZYNNXComponent;

// The equivalence manager: the cache of local equivalents. A local equivalent is looked up once and then
// answered from the cache, as NX does, until Clear; so after components were removed the program clears
// it before it asks again.
class ZYNNXEquiManager
{
public:
    static ZYNNXEquiManager& GetInstance();
    void Clear();

    // Library side.
    // True and the cached answer (which may be null) when the component was looked up before.
    bool Find(const ZYNNXComponent* component, ZYNNXComponent*& equivalent) const;
    void Remember(const ZYNNXComponent* component, ZYNNXComponent* equivalent);
    // Empties the cache without a journal line (the objects it points to are going).
    void Forget() { mCache.clear(); }

private:
    ZYNNXEquiManager() = default;
    std::unordered_map<const ZYNNXComponent*, ZYNNXComponent*> mCache;
};
