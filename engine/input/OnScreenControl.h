#pragma once
// Base of the on-screen controls: a screen area (fractions of the screen, origin bottom left)
// in which a finger that comes down is claimed by the control until it lifts. Each control
// holds at most one finger, and a finger belongs to one control, so a joystick and a touch pad
// are driven by two thumbs at once. The input system updates the controls at the start of each
// frame, before any component steps.

#include <glm/glm.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class InputSystem;
struct InputFrame;
struct TouchState;

class OnScreenControl : public Component {
public:
    static void Describe(FieldList<OnScreenControl>& f) {
        f.Field("_area", &OnScreenControl::_area);
    }

    glm::vec2 Axis() const { return _axis; }
    // Left, bottom, right, top as fractions of the screen.
    glm::vec4 Area() const { return _area; }
    void SetArea(const glm::vec4& area) { _area = area; }
    bool HasFinger() const { return _fingerId != NoFinger; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class InputSystem;
    virtual void UpdateControl(InputSystem& input) = 0;
    // Replays set the axis they recorded.
    virtual void ReplayAxis(const glm::vec2& axis) { _axis = axis; }
    // The touch this control holds, claiming a new one that began in its area when free.
    const TouchState* HeldTouch(InputSystem& input);
    void ReleaseFinger() { _fingerId = NoFinger; }
    void Reset();

    glm::vec2 _axis{0.0f};
    glm::vec4 _area{0.0f, 0.0f, 1.0f, 1.0f};

private:
    static constexpr int NoFinger = -1000000;
    int _fingerId = NoFinger;
    InputSystem* _input = nullptr;
};

}  // namespace Engine
