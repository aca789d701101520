#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Rats {
// The paths rats run along (and, later, the rats).
void RegisterRatComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Rats
