#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {
// The footstep player, under the name levels use.
void RegisterFootstepComponents(Engine::ComponentRegistry& registry);
}  // namespace Game
