#pragma once
// Keeps the main camera `distance` from the character and orbits it as the player drags over
// the touch pad. The pose is rebuilt from the two angles alone after every update, so setting
// yRot and xRot from outside puts the camera exactly into the pose they describe. A drag turns
// by distance, not speed: the turn per frame does not depend on the frame time.

#include <glm/glm.hpp>

#include "engine/input/TouchPad.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace Game::Character {

class OrbitingCamera : public Engine::Component {
public:
    static void Describe(Engine::FieldList<OrbitingCamera>& f) {
        f.Required("target", &OrbitingCamera::target)
            .Field("distance", &OrbitingCamera::distance)
            .Field("_sensitivity", &OrbitingCamera::_sensitivity)
            .Field("yRot", &OrbitingCamera::yRot)
            .Field("xRot", &OrbitingCamera::xRot)
            .Field("_touchpad", &OrbitingCamera::_touchpad)
            .Field("_sensitivitySlider", &OrbitingCamera::_sensitivitySlider)
            .Field("_sensitivityText", &OrbitingCamera::_sensitivityText)
            .Field("minXRotation", &OrbitingCamera::minXRotation);
    }

    static constexpr float MaxAxisPerFrame = 0.2f;
    static constexpr float Smoothing = 0.2f;
    static constexpr float MaxXRotation = 65.0f;

    Engine::Ref<Engine::SceneObject> target;
    float distance = 5.0f;
    // Yaw in degrees about the up axis; never wrapped.
    float yRot = 0.0f;
    // Pitch in degrees; positive looks down onto the target.
    float xRot = 20.0f;
    float prevAxisX = 0.0f;
    float prevAxisY = 0.0f;
    float minXRotation = -30.0f;

    float Sensitivity() const { return _sensitivity; }
    // Also the slider's value-changed listener; writes the value into the label.
    void SetSensitivity(float sensitivity);

    void SetControls(Engine::Ref<Engine::TouchPad> touchpad, Engine::Ref<Engine::Slider> slider,
                     Engine::Ref<Engine::TextLabel> label) {
        _touchpad = std::move(touchpad);
        _sensitivitySlider = std::move(slider);
        _sensitivityText = std::move(label);
    }

    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    float _sensitivity = 100.0f;
    Engine::Ref<Engine::TouchPad> _touchpad;
    Engine::Ref<Engine::Slider> _sensitivitySlider;
    Engine::Ref<Engine::TextLabel> _sensitivityText;
    int _listenerId = 0;
};

}  // namespace Game::Character
