#pragma once
// Switches colliders and then components off, at once, on every run. A missing entry ends the run
// there (entries before it stay switched); the caller logs it and goes on with its next action.

#include <vector>

#include "engine/physics/Collider.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class DisableComponentAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_colliders", &DisableComponentAction::_colliders)
            .Field("_components", &DisableComponentAction::_components);
    }

private:
    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    std::vector<Engine::Ref<Engine::Component>> _components;
};

}  // namespace Game
