/*
 * Goes through both lists on each run, without checking which entries are already off.
 */
#include "game/actions/DisableComponentAction.h"

namespace Game {

void DisableComponentAction::Run() {
    for (auto& collider : _colliders) collider->SetEnabled(false);
    for (auto& component : _components) component->SetEnabled(false);
}

}  // namespace Game
