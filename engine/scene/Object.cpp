/*
 * Gives an object its generation slot on first use and retires it at most once; afterwards RefSlot
 * returns null.
 */
#include "engine/scene/Object.h"

#include "engine/scene/RefSlots.h"

namespace Engine {

Object::~Object() { RetireRefs(); }

uint32_t* Object::RefSlot() const {
    if (!_refSlot && !_refsRetired) _refSlot = RefSlots::Acquire();
    return _refSlot;
}

void Object::RetireRefs() const {
    _refsRetired = true;
    if (!_refSlot) return;
    RefSlots::Retire(_refSlot);
    _refSlot = nullptr;
}

}  // namespace Engine
