/*
 * Waits as a death receiver until a death matches its target reason, then switches its object.
 */
#include "game/death/SetActiveOnDie.h"

#include "engine/scene/SceneObject.h"
#include "game/death/DieController.h"

namespace Game::EndGame {

void SetActiveOnDie::OnStart() {
    // Ignored without a registered controller, so one must exist by now.
    DieController::Subscribe(*this);
    GetSceneObject().SetActive(startActive);
}

void SetActiveOnDie::OnDie(DieReason reason) {
    if (reason != targetReson) return;
    DieController::Unsubscribe(*this);
    GetSceneObject().SetActive(activeOnDie);
}

}  // namespace Game::EndGame
