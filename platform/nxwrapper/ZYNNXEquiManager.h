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
    // The cache holds an answer for about every component of a large assembly: two entries to a bucket
    // halve the bucket array, and a chain of two is still found at once.
    ZYNNXEquiManager() { mCache.max_load_factor(2.0f); }
    std::unordered_map<const ZYNNXComponent*, ZYNNXComponent*> mCache;
};
