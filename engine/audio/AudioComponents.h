#pragma once

namespace Engine {

class ComponentRegistry;

// Registers AudioSource and AudioListener with the level loader.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace Engine
