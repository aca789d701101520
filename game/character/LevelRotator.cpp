/*
 * Turns the level and gravity together from three sliders. OnStart records the untilted gravity
 * and hooks the sliders; from then on each slider change recomputes the whole tilt from all three
 * angles, while the key polled in OnUpdate toggles the panel and the pause. Because the tilt is
 * built from the recorded gravity and not from the current one, changes never add up.
 */
#include "game/character/LevelRotator.h"

#include <string>
#include <utility>

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/character/MovingPlatform.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::Character {

std::string LevelRotator::RotationText(char axis, float degrees) {
    // The axis becomes a string first, since adding a char to a literal would be pointer
    // arithmetic. Rounding affects the label only; the rotation uses the slider's full value.
    return std::string(1, axis) + ": " + std::to_string(Engine::Math::RoundToEvenInt(degrees)) +
           "\u00B0";
}

// A missing slider counts as 0 degrees, so the other axes still work.
static float ValueOf(const Engine::Ref<Engine::Slider>& slider) {
    const Engine::Slider* s = slider.Get();
    return s ? s->Value() : 0.0f;
}

glm::vec3 LevelRotator::SliderAngles() const {
    return {ValueOf(xRotSlider), ValueOf(yRotSlider), ValueOf(zRotSlider)};
}

void LevelRotator::OnStart() {
    SetRotationText();
    if (Engine::SceneObject* panel = menuPanel.Get()) panel->SetActive(false);
    // Read once, before this component tilts anything. Without a physics world originalGravity
    // keeps its default and the sliders still turn the object.
    if (Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld()))
        originalGravity = physics->Gravity();
    else
        Engine::Log::Error(Path() + ": there is no physics world whose gravity it could turn",
                           this);
    Engine::Cursor::SetLockState(Engine::CursorLockMode::Locked);

    // The listeners hold a Ref and not this, so a call that comes after the rotator is gone finds
    // null and does nothing.
    auto self = GetRefAs<LevelRotator>();
    const Engine::Ref<Engine::Slider>* sliders[] = {&xRotSlider, &yRotSlider, &zRotSlider};
    for (int i = 0; i < 3; ++i)
        if (Engine::Slider* slider = sliders[i]->Get())
            _listenerIds[i] = slider->AddValueChangedListener([self](float) {
                if (LevelRotator* rotator = self.Get()) rotator->HandleRotationChange();
            });
}

void LevelRotator::OnDestroy() {
    // Same slider order as in OnStart, because _listenerIds is matched to the sliders by position.
    const Engine::Ref<Engine::Slider>* sliders[] = {&xRotSlider, &yRotSlider, &zRotSlider};
    for (int i = 0; i < 3; ++i)
        if (Engine::Slider* slider = sliders[i]->Get())
            slider->RemoveValueChangedListener(_listenerIds[i]);
}

void LevelRotator::OnUpdate() {
    // SetEnableComponents leaves the rotator itself on, as the same key has to hide the panel
    // again.
    if (showHideMenuKey != Engine::KeyCode::None && Engine::Input::GetKeyDown(showHideMenuKey))
        ShowHideMenu();
}

void LevelRotator::ShowHideMenu() {
    Engine::SceneObject& panel = *menuPanel;
    // The new state is the opposite of the panel's own flag, and the pause, the cursor and the
    // components all follow from it.
    const bool shown = !panel.ActiveSelf();
    panel.SetActive(shown);
    SetEnableComponents(!shown);
    GetWorld().Clock().SetTimeScale(shown ? 0.0f : 1.0f);
    Engine::Cursor::SetLockState(shown ? Engine::CursorLockMode::Confined
                                       : Engine::CursorLockMode::Locked);
}

void LevelRotator::SetEnableComponents(bool enabled) {
    // The orbit may steer a rig above the lens (the lens plays the death fall under it): the
    // main camera's own object or its nearest ancestor that carries one.
    if (Engine::Camera* camera = Engine::Camera::Main())
        for (Engine::Transform* t = &camera->GetTransform(); t; t = t->Parent())
            if (auto* orbit = t->GetSceneObject().GetComponent<OrbitingCamera>()) {
                orbit->SetEnabled(enabled);
                // Stops at the nearest orbit; one further up the hierarchy is left as it is.
                break;
            }
    Engine::World& world = GetWorld();
    if (auto* character = world.FindComponent<SimpleCharacterController>())
        character->SetEnabled(enabled);
    for (MovingPlatform* platform : world.FindComponents<MovingPlatform>())
        platform->SetEnabled(enabled);
}

void LevelRotator::HandleRotationChange() {
    SetRotationText();
    // An absolute rotation that replaces the previous one, so sliders back at 0 undo the tilt.
    const glm::quat rotation = Engine::Math::Euler(SliderAngles());
    GetTransform().SetRotation(rotation);
    // With z at 90, gravity (0, -9.81, 0) becomes (9.81, 0, 0). Turning the current gravity
    // instead would compound: stops at 45 and then 90 would give 135 degrees.
    if (Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld()))
        physics->SetGravity(rotation * originalGravity);
}

void LevelRotator::SetRotationText() {
    // Each label is optional and checked separately, so a panel may show only some of the angles.
    const glm::vec3 angles = SliderAngles();
    if (Engine::TextLabel* label = xRotText.Get()) label->SetText(RotationText('X', angles.x));
    if (Engine::TextLabel* label = yRotText.Get()) label->SetText(RotationText('Y', angles.y));
    if (Engine::TextLabel* label = zRotText.Get()) label->SetText(RotationText('Z', angles.z));
}

}  // namespace Game::Character
