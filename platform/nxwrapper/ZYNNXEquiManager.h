#pragma once
#include <cstddef>
#include <vector>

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
    // The component is never null.
    void Remember(const ZYNNXComponent* component, ZYNNXComponent* equivalent);
    // Empties the cache without a journal line (the objects it points to are going).
    void Forget();

private:
    ZYNNXEquiManager() = default;

    // The cache holds an answer for about every component of a large assembly: the pairs lie side by side
    // in one block (open addressing, linear probing) rather than one node each plus a bucket array.
    struct Slot
    {
        const ZYNNXComponent* component = nullptr; // null: free
        ZYNNXComponent* equivalent = nullptr;
    };
    size_t PlaceOf(const ZYNNXComponent* component) const;
    void Grow();

    std::vector<Slot> mSlots; // empty or a power of two long
    size_t mCount = 0;
};
