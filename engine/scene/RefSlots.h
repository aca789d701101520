#pragma once
// The generation counters behind Ref: one slot per referenced scene object or component,
// taken when its first reference is made and retired when it is freed. A reference keeps the
// slot's address and the generation it saw; reading it is a compare, with no reference count
// to touch. Retired slots are reused with a higher generation, and the blocks they live in
// are never freed, so a reference that outlives its world (or a test) still reads as missing
// instead of dangling. Main thread only, like the scene.

#include <cstdint>

namespace Engine {

class RefSlots {
public:
    // A slot holding its current generation.
    static uint32_t* Acquire();
    // Makes every reference to the slot's holder read as missing and lets the slot be reused.
    static void Retire(uint32_t* slot);
};

}  // namespace Engine
