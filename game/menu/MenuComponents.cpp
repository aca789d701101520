#include "game/menu/MenuComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/menu/CustomEventTrigger.h"
#include "game/menu/UIButton.h"

namespace Game {

void RegisterMenuComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UI::CustomEventTrigger>("CustomEventTrigger");
    registry.Register<UIButton>("UIButton");
}

}  // namespace Game
