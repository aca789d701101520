#include "engine/scene/RefSlots.h"

#include <memory>
#include <vector>

namespace Engine {

namespace {

constexpr std::size_t BlockSize = 4096;

struct Pool {
    std::vector<std::unique_ptr<uint32_t[]>> blocks;
    std::size_t used = BlockSize;  // of the last block
    std::vector<uint32_t*> free;
};

Pool& ThePool() {
    // Never destroyed: references in static storage may be read during exit.
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

uint32_t* RefSlots::Acquire() {
    Pool& pool = ThePool();
    if (!pool.free.empty()) {
        uint32_t* slot = pool.free.back();
        pool.free.pop_back();
        return slot;
    }
    if (pool.used == BlockSize) {
        pool.blocks.push_back(std::make_unique<uint32_t[]>(BlockSize));
        pool.used = 0;
    }
    uint32_t* slot = &pool.blocks.back()[pool.used++];
    *slot = 1;
    return slot;
}

void RefSlots::Retire(uint32_t* slot) {
    // A slot whose generation would wrap is not reused: an old reference must never match again.
    if (++*slot == 0) return;
    ThePool().free.push_back(slot);
}

}  // namespace Engine
