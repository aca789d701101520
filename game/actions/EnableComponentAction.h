#pragma once
// Switches colliders and then components on, at once or after `_delay` seconds. Every run
// schedules its own switching: two runs within the delay switch on twice.

#include <vector>

#include "engine/physics/Collider.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class EnableComponentAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_colliders", &EnableComponentAction::_colliders)
            .Field("_components", &EnableComponentAction::_components)
            .Field("_delay", &EnableComponentAction::_delay);
    }

private:
    void Execute();
    Engine::Routine DoWithDelay();

    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    std::vector<Engine::Ref<Engine::Component>> _components;
    float _delay = 0.0f;
};

}  // namespace Game
