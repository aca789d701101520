#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Hexagons {
// The hexagon hall: the column field, lattice snapping and the impact wave.
void RegisterHexagonComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Hexagons
