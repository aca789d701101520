#pragma once

namespace Engine {

class ComponentRegistry;

// Registers the user-interface components (FadeGroup, TextLabel, Slider, UiImage,
// KeyShortcut) with the level loader.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace Engine
