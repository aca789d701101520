#pragma once
// Runs its actions once, the first time the player's character (a collider whose object carries
// a SimpleCharacterController) enters its trigger volume. Other bodies are ignored.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class TriggerActiveObject : public Engine::Component {
public:
    bool Triggered() const { return _triggered; }

    void OnTriggerEnter(Engine::Collider& other) override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_actions", &TriggerActiveObject::_actions);
    }

private:
    std::vector<Engine::Ref<ActionBehaviour>> _actions;
    bool _triggered = false;
};

}  // namespace Game
