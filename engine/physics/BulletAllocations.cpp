/*
 * Points Bullet's allocator hooks at malloc and free wrappers that count each allocation; frees
 * never lower the count, so it is a running total.
 */
#include "engine/physics/BulletAllocations.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace Engine {

static int64_t g_bulletAllocations = 0;

static void* CountingAlloc(size_t size) {
    ++g_bulletAllocations;
    return std::malloc(size);
}

static void CountingFree(void* block) { std::free(block); }

void TrackBulletAllocations() { btAlignedAllocSetCustom(CountingAlloc, CountingFree); }

int64_t BulletAllocationCount() { return g_bulletAllocations; }

}  // namespace Engine
