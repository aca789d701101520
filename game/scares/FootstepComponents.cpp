/*
 * Binds the footstep player's type to the name by which levels ask for it.
 */
#include "game/scares/FootstepComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/scares/StepPlayer.h"

namespace Game {

void RegisterFootstepComponents(Engine::ComponentRegistry& registry) {
    registry.Register<StepPlayer>("StepPlayer");
}

}  // namespace Game
