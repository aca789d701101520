#pragma once
// Gives every listed scene object the active flag `_active`, after `_delay` seconds, or inside
// Run itself when there is no delay, so the caller's next action already sees the change.

#include <vector>

#include "game/interaction/ActionBehaviour.h"

namespace Game {

class SetActiveGameObjectAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_gameObjects", &SetActiveGameObjectAction::_gameObjects)
            .Field("_active", &SetActiveGameObjectAction::_active)
            .Field("_delay", &SetActiveGameObjectAction::_delay);
    }

private:
    Engine::Routine Do();

    std::vector<Engine::Ref<Engine::SceneObject>> _gameObjects;
    bool _active = false;
    float _delay = 0.0f;
};

}  // namespace Game
