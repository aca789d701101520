#include "game/actions/SwitchGameObjetsAction.h"

namespace Game {

void SwitchGameObjetsAction::Run() {
    if (_animated) return;
    _animated = true;
    StartRoutine(Animate());
}

Engine::Routine SwitchGameObjetsAction::Animate() {
    // Taken even when 0: the first replacement never happens inside Run.
    co_await Engine::Seconds(_delay);
    for (std::size_t i = 1; i < _gameObjects.size(); ++i) {
        co_await Engine::Seconds(_duration);
        // Show before hiding, so there is no frame with neither object.
        _gameObjects[i]->SetActive(true);
        _gameObjects[i - 1]->SetActive(false);
    }
}

}  // namespace Game
