/*
 * Sets the joystick's axis from the first source that has something to say: its finger, the keys,
 * then the left stick.
 */
#include "engine/input/Joystick.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace Engine {

static glm::vec2 ClampLength(glm::vec2 v) {
    float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}

void Joystick::UpdateControl(InputSystem& input) {
    if (const TouchState* t = HeldTouch(input)) {
        if (t->ended) {
            ReleaseFinger();
            _axis = glm::vec2(0.0f);
        } else {
            // By default 0.5 inch at 160 dots per inch is 80 pixels, so a 40 pixel drag gives 0.5.
            // The 0.01 floor avoids a zero radius.
            float radius = std::max(_radiusInches, 0.01f) * input.DotsPerInch();
            _axis = ClampLength((t->position - t->start) / radius);
        }
        return;
    }
    auto held = [&](KeyCode a, KeyCode b) {
        return input.GetKey(a) || input.GetKey(b) ? 1.0f : 0.0f;
    };
    glm::vec2 keys(held(KeyCode::D, KeyCode::RightArrow) - held(KeyCode::A, KeyCode::LeftArrow),
                   held(KeyCode::W, KeyCode::UpArrow) - held(KeyCode::S, KeyCode::DownArrow));
    // W with D gives (1, 1), shortened to about (0.71, 0.71); opposite keys cancel, which lets the
    // stick through.
    _axis =
        ClampLength(keys != glm::vec2(0.0f) ? keys : input.StickValue(InputSystem::Stick::Left));
}

}  // namespace Engine
