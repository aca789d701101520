#include "game/actions/LoadSceneAction.h"

#include "engine/scene/World.h"

namespace Game {

void LoadSceneAction::Run() { StartRoutine(Load()); }

Engine::Routine LoadSceneAction::Load() {
    co_await Engine::Seconds(_delay);
    // Takes effect at the end of this frame; the level's routines, this one included, end with it.
    GetWorld().LoadLevel(_sceneName);
}

}  // namespace Game
