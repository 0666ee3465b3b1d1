#include "ZynHugePageHeap.h"

#include <cstddef>

// Every benchmark program measures the code on the heap the program itself sets up at start.
namespace
{
const size_t kHeapRoom = ZynHugePageHeap::Reserve(ZynHugePageHeap::DefaultReserve());
} // namespace
