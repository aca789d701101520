#pragma once

namespace Engine {

class ComponentRegistry;

// Registers Camera, MeshRenderer, SpriteRenderer and Light under those names.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace Engine
