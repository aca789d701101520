#include "game/death/DeathComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/death/DieController.h"
#include "game/death/HeartBeat.h"

namespace Game::EndGame {

void RegisterDeathComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HeartBeat>("HeartBeat");
    registry.Register<DieController>("DieController");
}

}  // namespace Game::EndGame
