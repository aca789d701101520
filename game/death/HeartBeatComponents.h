#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::EndGame {

// Registers the heartbeat with the level loader.
void RegisterHeartBeatComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::EndGame
