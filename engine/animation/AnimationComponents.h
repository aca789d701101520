#pragma once

namespace Engine {
class ComponentRegistry;

// Registers the animation components with the level loader.
void RegisterAnimationComponents(ComponentRegistry& registry);
}  // namespace Engine
