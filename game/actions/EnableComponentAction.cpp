/*
 * With a delay of zero or less everything is switched on before Run returns; otherwise a routine
 * does it later through the same Execute.
 */
#include "game/actions/EnableComponentAction.h"

namespace Game {

void EnableComponentAction::Run() {
    if (_delay <= 0.0f) {
        Execute();
        return;
    }
    StartRoutine(DoWithDelay());
}

void EnableComponentAction::Execute() {
    for (auto& collider : _colliders) collider->SetEnabled(true);
    for (auto& component : _components) component->SetEnabled(true);
}

Engine::Routine EnableComponentAction::DoWithDelay() {
    co_await Engine::Seconds(_delay);
    // The lists are read only now, after the wait.
    Execute();
}

}  // namespace Game
