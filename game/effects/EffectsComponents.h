#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Effects {
// The ambient effects, under the names levels use.
void RegisterEffectsComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Effects
