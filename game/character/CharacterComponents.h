#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Character {
// The character subsystem's components, with the engine pieces its levels are built from
// (colliders, the movement kit, the on-screen controls, the slider and label).
void RegisterCharacterComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Character
