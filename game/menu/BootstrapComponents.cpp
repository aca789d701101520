/*
 * Binds four component types to the names levels use for them; the same names and types appear
 * again in RegisterMenuComponents, so a rename must reach both lists.
 */
#include "game/menu/BootstrapComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/menu/Exposition.h"
#include "game/menu/Installer.h"
#include "game/menu/OpenExternal.h"
#include "game/menu/SaveProgress.h"

namespace Game {

void RegisterBootstrapComponents(Engine::ComponentRegistry& registry) {
    registry.Register<MainMenu::Installer>("Installer");
    registry.Register<MainMenu::SaveProgress>("SaveProgress");
    registry.Register<MainMenu::Exposition>("Exposition");
    registry.Register<MainMenu::OpenExternal>("OpenExternal");
}

}  // namespace Game
