/*
 * Enters ScreenElement in the caller's registry under the string that names it.
 */
#include "engine/ui/PointerComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "engine/ui/ScreenElement.h"

namespace Engine {

void RegisterPointerComponents(ComponentRegistry& registry) {
    registry.Register<ScreenElement>("ScreenElement");
}

}  // namespace Engine
