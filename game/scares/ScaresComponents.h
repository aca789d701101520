#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the scares and set pieces (the jump-scare traps, the girl, the endless stairs, the
// footsteps) under the names levels use.
void RegisterScaresComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
