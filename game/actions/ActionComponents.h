#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the scripted actions (scene state, motion, sound) with the level loader.
void RegisterActionComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
