#include "game/menu/Installer.h"

#include "engine/scene/World.h"
#include "game/analytics/AmplitudeProvider.h"
#include "game/interaction/Progress.h"
#include "game/menu/PauseMenu.h"

namespace Game::MainMenu {

void Installer::OnCreate() {
    if (_instance) {
        GetWorld().Destroy(GetSceneObject());
        return;
    }
    _instance = GetRefAs<Installer>();
    GetSceneObject().KeepOnLevelLoad();
    // The progress store first: the provider's set-up may already send events that read it.
    _savedObjects.push_back(std::make_shared<Core::Model::Progress>());
    _savedObjects.push_back(std::make_shared<Service::Analytics::AmplitudeProvider>());
    // The pause menu and the settings, for every level from here on without authoring.
    Engine::SceneObject& menu = GetWorld().CreateObject("GameMenu");
    menu.KeepOnLevelLoad();
    menu.AddComponent<PauseMenu>();
}

}  // namespace Game::MainMenu
