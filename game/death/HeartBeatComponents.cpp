/*
 * Ties the name "HeartBeat" in level data to its component type for the level loader.
 */
#include "game/death/HeartBeatComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/death/HeartBeat.h"

namespace Game::EndGame {

void RegisterHeartBeatComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HeartBeat>("HeartBeat");
}

}  // namespace Game::EndGame
