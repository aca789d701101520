#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers every game component type with the level loader, one call per subsystem.
void RegisterComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
