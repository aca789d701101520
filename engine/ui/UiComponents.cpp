/*
 * Hands the registry each user-interface component type with its name as text; the string is
 * separate from the C++ name, so renaming a class leaves it unchanged.
 */
#include "engine/ui/UiComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"

namespace Engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<FadeGroup>("FadeGroup");
    registry.Register<TextLabel>("TextLabel");
    registry.Register<Slider>("Slider");
    registry.Register<UiImage>("UiImage");
    registry.Register<KeyShortcut>("KeyShortcut");
}

}  // namespace Engine
