#pragma once
#include "ZYNNXTransform.h"
#include <memory>

// A component's placement as its part keeps it. Most components sit at the origin of their part: the
// identity (bit for bit) costs the holder's pointer only, any other placement a block of its own.
class ZYNNXStoredPlacement
{
public:
    ZYNNXStoredPlacement() = default;
    ZYNNXStoredPlacement(const ZYNNXTransform& t) { *this = t; }
    ZYNNXStoredPlacement(const ZYNNXStoredPlacement& other) { *this = other.Get(); }
    ZYNNXStoredPlacement(ZYNNXStoredPlacement&&) noexcept = default;
    ZYNNXStoredPlacement& operator=(const ZYNNXStoredPlacement& other) { return *this = other.Get(); }
    ZYNNXStoredPlacement& operator=(ZYNNXStoredPlacement&&) noexcept = default;
    ZYNNXStoredPlacement& operator=(const ZYNNXTransform& t);

    const ZYNNXTransform& Get() const { return mOther ? *mOther : Identity(); }
    // One entry of the 4 x 4 view, as ZYNNXTransform::Set.
    void Set(int row, int col, double value);

private:
    static const ZYNNXTransform& Identity();

    std::unique_ptr<ZYNNXTransform> mOther; // null: the identity
};
