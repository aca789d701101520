#pragma once
// Replaces a row of scene objects one after the other, once per level instance: after `_delay`,
// every `_duration` seconds the next object is shown and then the previous one hidden. The level
// shows the first object and hides the rest; the first is never touched.

#include <vector>

#include "game/interaction/ActionBehaviour.h"

namespace Game {

class SwitchGameObjetsAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_gameObjects", &SwitchGameObjetsAction::_gameObjects)
            .Field("_duration", &SwitchGameObjetsAction::_duration)
            .Field("_delay", &SwitchGameObjetsAction::_delay);
    }

private:
    Engine::Routine Animate();

    std::vector<Engine::Ref<Engine::SceneObject>> _gameObjects;
    float _duration = 0.0f;
    float _delay = 0.0f;
    bool _animated = false;
};

}  // namespace Game
