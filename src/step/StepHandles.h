#pragma once
#include "StepToolkit.h"
#include <cstdint>
#include <cstring>

// The structure keeps STEP instances as plain 64-bit handles: the identifier's bytes as they are, so the
// model part lies in the low word and the instance number in the high word; 0 is the null instance.
inline std::uint64_t ToStepHandle(SdaiInstance instance)
{
    std::uint64_t handle = 0;
    std::memcpy(&handle, &instance, sizeof handle);
    return handle;
}

inline SdaiInstance FromStepHandle(std::uint64_t handle)
{
    SdaiInstance instance{0, 0};
    std::memcpy(&instance, &handle, sizeof instance);
    return instance;
}
