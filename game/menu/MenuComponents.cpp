/*
 * Binds the menu's component types to their level names, covering the four of
 * RegisterBootstrapComponents plus the click trigger, the button and the menu controller. The
 * strings are separate from the C++ names, so renaming a class leaves them unchanged.
 */
#include "game/menu/MenuComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/menu/CustomEventTrigger.h"
#include "game/menu/Exposition.h"
#include "game/menu/Installer.h"
#include "game/menu/MainMenu.h"
#include "game/menu/OpenExternal.h"
#include "game/menu/SaveProgress.h"
#include "game/menu/UIButton.h"

namespace Game {

void RegisterMenuComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UI::CustomEventTrigger>("CustomEventTrigger");
    registry.Register<UIButton>("UIButton");
    registry.Register<MainMenu::Installer>("Installer");
    registry.Register<MainMenu::SaveProgress>("SaveProgress");
    registry.Register<MainMenu::Exposition>("Exposition");
    registry.Register<MainMenu::OpenExternal>("OpenExternal");
    registry.Register<MainMenu::MainMenu>("MainMenu");
}

}  // namespace Game
