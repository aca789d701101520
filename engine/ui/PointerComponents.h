#pragma once

namespace Engine {

class ComponentRegistry;

// Registers ScreenElement with the level loader.
void RegisterPointerComponents(ComponentRegistry& registry);

}  // namespace Engine
