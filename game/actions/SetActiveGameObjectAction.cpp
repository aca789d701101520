/*
 * Starts one routine per run, so overlapping runs each wait out their own delay before switching
 * the objects.
 */
#include "game/actions/SetActiveGameObjectAction.h"

namespace Game {

void SetActiveGameObjectAction::Run() { StartRoutine(Do()); }

Engine::Routine SetActiveGameObjectAction::Do() {
    if (_delay > 0.0f) co_await Engine::Seconds(_delay);
    for (auto& object : _gameObjects) object->SetActive(_active);
}

}  // namespace Game
