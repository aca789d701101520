#pragma once
// What a component implements to hear the pointer on its screen element (a button's event
// trigger). Mixed into a Component: `class Trigger : public Component, public PointerListener`.
// Every hook does nothing by default.

#include <glm/glm.hpp>

namespace Engine {

struct PointerEvent {
    glm::vec2 position{0.0f};  // reference-resolution pixels, origin top left, y down
    int pointerId = 0;         // the finger (0 for the mouse)
};

class PointerListener {
public:
    virtual ~PointerListener() = default;
    // The pointer went down on the element.
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    // The pointer that went down on the element came up, wherever it is now.
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    // The pointer went down and came up on the element.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace Engine
