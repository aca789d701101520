#pragma once
// Binds one scripted action to the outcome on which an active object runs it.

#include "engine/scene/Ref.h"
#include "game/interaction/ActionBehaviour.h"
#include "game/interaction/ActivateResult.h"

namespace Game {

struct ActiveAction {
    Core::Model::ActivateResult Trigger = Core::Model::ActivateResult::Viewed;
    Engine::Ref<ActionBehaviour> Behaviour;

    template <class List>
    static void Describe(List& f) {
        f.Field("Trigger", &ActiveAction::Trigger).Field("Behaviour", &ActiveAction::Behaviour);
    }
};

}  // namespace Game
