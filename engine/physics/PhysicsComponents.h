#pragma once

namespace Engine {
class ComponentRegistry;
// Colliders, the movement kit and the physics settings, under the names levels use.
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace Engine
