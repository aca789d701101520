#pragma once
// The player's keys for walking, using and pausing. Levels are written for the default keys
// (WASD, E, Escape); a binding is applied as a translation in the input service, so a rebound
// key reports the default key it stands for and every authored level keeps working. A default
// key taken away from its action reads as nothing, unless another action was given it. The
// arrow keys always walk and Escape always pauses (no binding can take a way out of the game
// from the player); F11 and F12 (full screen, screenshot) cannot be bound.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"

namespace Engine {
class Settings;
}

namespace Game::MainMenu {

enum class BoundAction : int { Forward = 0, Back, Left, Right, Use, Pause };

class KeyBindings {
public:
    static constexpr int ActionCount = 6;

    KeyBindings();

    static Engine::KeyCode DefaultKey(BoundAction action);
    // The settings key the binding is stored under ("_keyForward").
    static std::string StoreKey(BoundAction action);
    // English and Russian names of the action, for the settings screen.
    static const char* ActionName(BoundAction action, bool russian);
    // What a key is called on the settings screen ("W", "Space", "Left Shift").
    static std::string KeyName(Engine::KeyCode key);
    // Whether the player may give this key to an action.
    static bool CanBind(Engine::KeyCode key);

    Engine::KeyCode Key(BoundAction action) const { return _keys[static_cast<int>(action)]; }
    // False (and nothing changes) for a key that cannot be bound. A key already given to another
    // action moves: that action gets this action's old key, so no key is ever bound twice.
    bool Bind(BoundAction action, Engine::KeyCode key);
    void Reset();

    // Stored bindings that are missing, unbindable or given twice read as the defaults.
    void Load(Engine::Settings& store);
    void Save(Engine::Settings& store) const;

    // The input service's translation for these bindings.
    std::vector<std::pair<Engine::KeyCode, Engine::KeyCode>> Translation() const;

private:
    std::array<Engine::KeyCode, ActionCount> _keys;
};

}  // namespace Game::MainMenu
