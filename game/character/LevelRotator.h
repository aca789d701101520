#pragma once
// A tilt panel for trying a level at an angle: a key shows or hides a panel with three sliders
// that turn this object (the level's root) and the physics gravity with it. While the panel is
// shown the game is paused (time scale 0), the pointer is free within the window, and the
// character, the main camera's orbit and every moving platform are switched off. The rotator
// listens to its own sliders, so moving one turns the level at once.

#include <glm/glm.hpp>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/input/KeyCodeNames.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace Game::Character {

class LevelRotator : public Engine::Component {
public:
    static void Describe(Engine::FieldList<LevelRotator>& f) {
        f.Required("menuPanel", &LevelRotator::menuPanel)
            .Field("xRotText", &LevelRotator::xRotText)
            .Field("yRotText", &LevelRotator::yRotText)
            .Field("zRotText", &LevelRotator::zRotText)
            .Required("xRotSlider", &LevelRotator::xRotSlider)
            .Required("yRotSlider", &LevelRotator::yRotSlider)
            .Required("zRotSlider", &LevelRotator::zRotSlider)
            .Field("showHideMenuKey", &LevelRotator::showHideMenuKey);
    }

    Engine::Ref<Engine::SceneObject> menuPanel;
    Engine::Ref<Engine::TextLabel> xRotText, yRotText, zRotText;
    // Degrees about the world x, y and z axes (Euler order z, x, y).
    Engine::Ref<Engine::Slider> xRotSlider, yRotSlider, zRotSlider;
    Engine::KeyCode showHideMenuKey = Engine::KeyCode::None;

    int UpdateOrder() const override { return 2000; }
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Shows the panel and pauses, or hides it and resumes at time scale 1.
    void ShowHideMenu();
    // Turns the level and gravity to the sliders' angles and updates the labels.
    void HandleRotationChange();

    glm::vec3 OriginalGravity() const { return originalGravity; }
    // The label text for an angle: "X: 12°".
    static std::string RotationText(char axis, float degrees);

private:
    void SetEnableComponents(bool enabled);
    void SetRotationText();
    glm::vec3 SliderAngles() const;

    glm::vec3 originalGravity{0.0f, -9.81f, 0.0f};
    int _listenerIds[3] = {0, 0, 0};
};

}  // namespace Game::Character
