#include "ZYNNXStoredPlacement.h"
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<ZYNNXTransform>);

ZYNNXStoredPlacement& ZYNNXStoredPlacement::operator=(const ZYNNXTransform& t)
{
    // Compared bit for bit: a negative zero is written back as such, so it is no identity.
    if (std::memcmp(&t, &Identity(), sizeof t) == 0)
        mOther.reset();
    else if (mOther)
        *mOther = t;
    else
        mOther = std::make_unique<ZYNNXTransform>(t);
    return *this;
}

void ZYNNXStoredPlacement::Set(int row, int col, double value)
{
    ZYNNXTransform changed = Get();
    changed.Set(row, col, value);
    *this = changed;
}

const ZYNNXTransform& ZYNNXStoredPlacement::Identity()
{
    static const ZYNNXTransform identity;
    return identity;
}
