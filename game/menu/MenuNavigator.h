#pragma once
// Menus without a pointer: while a menu is showing (a level without controls to play with, such
// as the main menu, or the pause menu or the settings screen), the arrow keys, a controller's
// d-pad and its left stick move a highlight over the buttons and sliders a pointer could reach
// there, in reading order; left and right move a highlighted slider by a twentieth of its range;
// Return, Space and the use key (a controller's south button) press the highlighted button.
// The highlight appears with the first such key and goes when the pointer moves, so mouse and
// touch players never see it. In a played level with no menu open it reads nothing: there the
// same keys walk and use.

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class InputSystem;
class ScreenElement;
}  // namespace Engine

namespace Game::MainMenu {

class MenuNavigator : public Engine::Component {
public:
    // Stick deflection that counts as a step, and how soon a held step repeats (seconds).
    static constexpr float StickStep = 0.5f;
    static constexpr float RepeatDelay = 0.35f;

    // The object of the highlighted button or slider; null while none is.
    Engine::SceneObject* Focused() const { return _focused.Get(); }
    // The ring drawn around it.
    Engine::SceneObject* Highlight() const { return _highlight.Get(); }

    void OnCreate() override;
    void OnUpdate() override;

private:
    enum class Step { None, Previous, Next, Left, Right };
    Step ReadStep(const Engine::InputSystem& input);
    bool MenuShowing() const;
    void CollectTargets();
    bool Reachable(const Engine::ScreenElement& element) const;
    int FocusedIndex() const;
    void Move(Step step);
    void Press();
    void PlaceHighlight();
    void Stop();

    Engine::Ref<Engine::SceneObject> _focused;
    Engine::Ref<Engine::SceneObject> _highlight;
    bool _navigating = false;
    glm::vec2 _lastPointer{0.0f};
    int _stickDirection = 0;  // -1 up, 1 down, 0 centred (and the same for x in _stickSide)
    int _stickSide = 0;
    float _stickRepeatIn = 0.0f;
    // Reused every frame, so navigating allocates nothing once they have grown.
    std::vector<Engine::ScreenElement*> _drawOrder;
    std::vector<Engine::ScreenElement*> _targets;
};

}  // namespace Game::MainMenu
