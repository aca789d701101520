#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::EndGame {

// Registers the death and respawn components with the level loader.
void RegisterDeathComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::EndGame
