/*
 * Stores the active level's name and reports that same string to analytics, so the saved value and
 * the event agree; each start overwrites the name stored before.
 */
#include "game/menu/SaveProgress.h"

#include <string>

#include "engine/scene/World.h"
#include "game/analytics/Analytic.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/menu/GameSettings.h"

namespace Game::MainMenu {

using Service::Analytics::Analytic;
using Service::Analytics::AnalyticsFront;

void SaveProgress::OnStart() {
    const std::string name = GetWorld().ActiveLevelName();
    GameSettings::Store(Path()).SetString(Key, name);
    AnalyticsFront::Event(Analytic::LoadScene).Arg(Analytic::Name, name).Send(false);
}

}  // namespace Game::MainMenu
