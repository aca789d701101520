#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the active objects, the selector, the automatic, trigger and visibility
// activations and the demo action with the level loader.
void RegisterInteractionComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
