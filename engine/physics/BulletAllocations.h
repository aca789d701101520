#pragma once
// Counts the heap blocks Bullet takes through its own allocator (it bypasses operator new), so
// benchmarks and tests can show that a query or a step allocates nothing. Install it before the
// first physics world exists; it stays for the rest of the process.

#include <cstdint>

namespace Engine {

void TrackBulletAllocations();
// Blocks Bullet has allocated since TrackBulletAllocations.
int64_t BulletAllocationCount();

}  // namespace Engine
