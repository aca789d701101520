#pragma once
// Every benchmark program links the counting allocator: the global operator new and delete are
// replaced so that a benchmark can prove a steady loop touches the heap zero times.

#include <cstdint>

namespace Bench {

// Heap allocations made through operator new in this process so far. Main thread only.
uint64_t AllocationCount();

}  // namespace Bench
