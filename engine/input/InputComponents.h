#pragma once

namespace Engine {
class ComponentRegistry;
// The on-screen controls, under the names levels use.
void RegisterInputComponents(ComponentRegistry& registry);
}  // namespace Engine
