/*
 * Binds the strings "Joystick" and "TouchPad" to their component types in the registry the caller
 * passes.
 */
#include "engine/input/InputComponents.h"

#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/level/ComponentRegistry.h"

namespace Engine {

void RegisterInputComponents(ComponentRegistry& registry) {
    registry.Register<Joystick>("Joystick");
    registry.Register<TouchPad>("TouchPad");
}

}  // namespace Engine
