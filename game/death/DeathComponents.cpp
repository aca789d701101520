#include "game/death/DeathComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/death/HeartBeat.h"

namespace Game::EndGame {

void RegisterDeathComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HeartBeat>("HeartBeat");
}

}  // namespace Game::EndGame
