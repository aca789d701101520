#pragma once
// The settings screen, reached from the pause menu and from the main menu. Every change is
// stored and applied at once through the pause menu: the volumes (master, effects, voice,
// music), the anonymous statistics (opting out deletes what is queued), mouse and touch look
// sensitivity, inverted vertical look, subtitle size, brightness, resolution of the 3D image
// (100, 75 or 50 % of the screen's), language (from the next
// level on, as the screen says) and the keys for walking, using and pausing, with a reset.
// A key button waits for the next key; Escape cancels the wait.

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/menu/KeyBindings.h"

class UIButton;

namespace Engine {
class Slider;
class TextLabel;
}  // namespace Engine

namespace Game::MainMenu {

class SettingsScreen : public Engine::Component {
public:
    bool IsOpen() const;
    // `back` runs when the player leaves the screen.
    void Open(std::function<void()> back);
    // Leaves a key wait first; a second call leaves the screen.
    void Back();
    // The action whose key is being waited for, if any.
    bool WaitingForKey() const { return _waiting >= 0; }
    void WaitForKey(BoundAction action);

    // Reference to the screen's widgets by name, for tests and the walkthrough.
    UIButton* FindButton(const std::string& name) const;
    Engine::Slider* FindSlider(const std::string& name) const;

    void Build();
    void OnUpdate() override;

private:
    void Refresh();

    Engine::Ref<Engine::SceneObject> _screen;  // the dimming and the panel
    Engine::Ref<Engine::SceneObject> _panel;
    std::function<void()> _back;
    int _waiting = -1;
    std::vector<Engine::Ref<UIButton>> _keyButtons;
    Engine::Ref<Engine::TextLabel> _prompt;
};

}  // namespace Game::MainMenu
