#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the active objects and the demo action with the level loader.
void RegisterInteractionComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
