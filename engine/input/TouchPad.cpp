/*
 * Works out the touch pad's axis once per update from the first source that has input: a held
 * finger, then mouse motion, then the right stick. With none of them, the axis fades if a finger
 * has just lifted and is otherwise zero.
 */
#include "engine/input/TouchPad.h"

#include <cmath>

#include "engine/input/InputSystem.h"

namespace Engine {

void TouchPad::UpdateControl(InputSystem& input) {
    const float dpi = input.DotsPerInch();
    const InputSystem::LookScale& look = input.GetLookScale();
    const glm::vec2 flip(1.0f, look.invertY ? -1.0f : 1.0f);
    if (const TouchState* t = HeldTouch(input)) {
        glm::vec2 drag = t->position - t->lastFrame;
        if (drag != glm::vec2(0.0f)) {
            // 32 pixels at 160 dots per inch is 0.2 inches, before the look scale and the vertical
            // flip.
            _axis = drag / dpi * look.touch * flip;
            _stillFrames = 0;
        } else if (++_stillFrames > 2) {
            _axis = glm::vec2(0.0f);
        }
        _fading = false;
        // The lifting frame's own drag is already in the axis here, and that is the value the fade
        // starts from.
        if (!t->ended) return;
        ReleaseFinger();
        _fading = true;
        return;
    }
    glm::vec2 motion = input.FrameMouseMotion();
    if (motion != glm::vec2(0.0f)) {
        _axis = motion / dpi * look.mouse * flip;
        _fading = false;
        return;
    }
    // A stick is a speed: the turn of one frame follows the frame's length.
    glm::vec2 stick = input.StickValue(InputSystem::Stick::Right);
    if (stick != glm::vec2(0.0f)) {
        _axis = stick * look.stickPerSecond * input.FrameDeltaTime() * flip;
        _fading = false;
        return;
    }
    if (!_fading) {
        _axis = glm::vec2(0.0f);
        return;
    }
    // The exponential makes the fade depend on elapsed time, not on the number of frames. At rate
    // 12, a frame of 1/60 second keeps about 82% of the axis.
    _axis *= std::exp(-_fadePerSecond * input.FrameDeltaTime());
    // The exponential alone would only approach zero, so a tiny remainder is cut off to end the
    // fade.
    if (glm::length(_axis) < 1e-4f) {
        _axis = glm::vec2(0.0f);
        _fading = false;
    }
}

}  // namespace Engine
