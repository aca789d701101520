/*
 * Joins an enabled control to the current input system and lets it hold one touch by id; disabling
 * leaves the system and clears axis and finger.
 */
#include "engine/input/OnScreenControl.h"

#include "engine/input/InputSystem.h"

namespace Engine {

void OnScreenControl::OnEnable() {
    _input = InputSystem::Current();
    if (_input) _input->AddControl(*this);
}

void OnScreenControl::OnDisable() {
    if (_input) _input->RemoveControl(*this);
    _input = nullptr;
    Reset();
}

void OnScreenControl::Reset() {
    _axis = glm::vec2(0.0f);
    _fingerId = NoFinger;
}

const TouchState* OnScreenControl::HeldTouch(InputSystem& input) {
    if (_fingerId != NoFinger) {
        if (TouchState* t = input.FindTouch(_fingerId)) return t;
        _fingerId = NoFinger;
    }
    glm::vec2 size = input.ScreenSize();
    for (TouchState& t : input._touches) {
        // Only an unowned touch in its first frame can be claimed, so a finger that slides into
        // the area later is ignored.
        if (!t.began || t.owner) continue;
        glm::vec2 at = t.position / size;
        if (at.x < _area.x || at.y < _area.y || at.x > _area.z || at.y > _area.w) continue;
        t.owner = this;
        _fingerId = t.id;
        return &t;
    }
    return nullptr;
}

}  // namespace Engine
