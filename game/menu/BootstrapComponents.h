#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the bootstrap object, the level save, brightness and the external links.
void RegisterBootstrapComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
