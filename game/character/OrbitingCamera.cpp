/*
 * Turns touch pad drags into yaw and pitch and places the camera on a sphere around the target. At
 * start the sensitivity is tied to an optional slider and label; each late update then smooths the
 * input, advances the angles and derives the pose. The smoothed axis values carry over to the next
 * frame.
 */
#include "game/character/OrbitingCamera.h"

#include <algorithm>
#include <charconv>

#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"

namespace Game::Character {

// The shortest text that reads back as the same float: "100", "57.5".
static std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is cut at the end it reports.
    return std::string(buffer, result.ptr);
}

void OrbitingCamera::SetSensitivity(float sensitivity) {
    _sensitivity = sensitivity;
    if (Engine::TextLabel* label = _sensitivityText.Get()) label->SetText(FloatText(sensitivity));
}

void OrbitingCamera::OnStart() {
    if (Engine::Slider* slider = _sensitivitySlider.Get()) {
        // Set before the listener is added, so the label is filled by the direct SetSensitivity
        // call below, with or without a slider.
        slider->SetValue(_sensitivity);
        auto self = GetRefAs<OrbitingCamera>();
        _listenerId = slider->AddValueChangedListener([self](float value) {
            if (OrbitingCamera* camera = self.Get()) camera->SetSensitivity(value);
        });
    }
    SetSensitivity(_sensitivity);
}

void OrbitingCamera::OnDestroy() {
    if (Engine::Slider* slider = _sensitivitySlider.Get())
        slider->RemoveValueChangedListener(_listenerId);
}

void OrbitingCamera::OnLateUpdate() {
    Engine::SceneObject* orbited = target.Get();
    if (!orbited) return;
    glm::vec2 axis = _touchpad ? _touchpad->Axis() : glm::vec2(0.0f);

    float ax = std::clamp(axis.x, -MaxAxisPerFrame, MaxAxisPerFrame);
    // A fifth of the previous value is kept: an axis held at 0.5 is clamped to 0.2 and gives 0.16,
    // then 0.192, which is 16 and 19.2 degrees at sensitivity 100.
    ax = ax + (prevAxisX - ax) * Smoothing;
    prevAxisX = ax;
    yRot = yRot + ax * _sensitivity;

    float ay = std::clamp(axis.y, -MaxAxisPerFrame, MaxAxisPerFrame);
    ay = ay + (prevAxisY - ay) * Smoothing;
    prevAxisY = ay;
    xRot = std::clamp(xRot - ay * _sensitivity, minXRotation, MaxXRotation);

    Engine::Transform& t = GetTransform();
    const Engine::Transform& targetTransform = orbited->GetTransform();
    const Engine::Transform* parent = t.Parent();
    // Without a parent, the orbit's up axis is tilted to match the target's up.
    glm::quat base = parent ? parent->Rotation()
                            : Engine::Math::FromToRotation(Engine::Math::Up, targetTransform.Up());
    glm::quat rotation = base * Engine::Math::Euler(xRot, yRot, 0.0f);
    glm::vec3 position = targetTransform.Position() + rotation * glm::vec3(0.0f, 0.0f, -distance);
    t.SetPosition(position);
    t.SetRotation(rotation);
}

}  // namespace Game::Character
