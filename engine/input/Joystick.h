#pragma once
// The on-screen joystick: a finger that comes down in its area becomes the stick's centre; the
// axis is the finger's offset from there over the stick's radius, x right and y up (forward),
// each in -1..1 and at most 1 long; (0, 0) when released. Without a finger, WASD or the arrow
// keys deflect it fully, and without those a game controller's left stick.

#include "engine/input/OnScreenControl.h"

namespace Engine {

class Joystick : public OnScreenControl {
public:
    Joystick() { _area = {0.0f, 0.0f, 0.5f, 1.0f}; }
    static void Describe(FieldList<Joystick>& f) {
        f.Inherit<OnScreenControl>().Field("_radiusInches", &Joystick::_radiusInches);
    }

protected:
    void UpdateControl(InputSystem& input) override;

private:
    float _radiusInches = 0.5f;
};

}  // namespace Engine
