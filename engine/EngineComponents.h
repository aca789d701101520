#pragma once

namespace Engine {

class ComponentRegistry;

// Registers every engine component type (colliders, renderers, sound sources, UI pieces) with the
// level loader; one call per service.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace Engine
