#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Rats {
// The paths rats run along, the single rats, the menu rat and the swarm.
void RegisterRatComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Rats
