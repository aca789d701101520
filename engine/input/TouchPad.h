#pragma once
// The on-screen touch pad: its axis is the held finger's latest drag, in inches of screen
// (pixels over dots per inch), x right and y up. It drops to zero once the held finger has not
// moved for more than two frames, and fades toward zero after the finger lifts. Relative mouse
// motion drives it on desktop: the axis is then the frame's motion in inches. Both are scaled by
// the input's look scale (the player's sensitivities); a controller's right stick turns at a
// steady rate.

#include "engine/input/OnScreenControl.h"

namespace Engine {

class TouchPad : public OnScreenControl {
public:
    TouchPad() { _area = {0.5f, 0.0f, 1.0f, 1.0f}; }
    static void Describe(FieldList<TouchPad>& f) {
        f.Inherit<OnScreenControl>().Field("_fadePerSecond", &TouchPad::_fadePerSecond);
    }

protected:
    void UpdateControl(InputSystem& input) override;

private:
    // After a lift the axis shrinks by e^(-rate * seconds).
    float _fadePerSecond = 12.0f;
    int _stillFrames = 0;
    bool _fading = false;
};

}  // namespace Engine
