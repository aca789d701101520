#include "game/death/DeathComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/death/BigHead.h"
#include "game/death/DieController.h"
#include "game/death/HeartBeat.h"
#include "game/death/LoadLevelTrigger.h"
#include "game/death/RespawnTrigger.h"
#include "game/death/SetActiveOnDie.h"
#include "game/scares/GirlFromPicture.h"

namespace Game::EndGame {

void RegisterDeathComponents(Engine::ComponentRegistry& registry) {
    registry.Register<HeartBeat>("HeartBeat");
    registry.Register<DieController>("DieController");
    registry.Register<RespawnTrigger>("RespawnTrigger");
    registry.Register<BigHead>("BigHead");
    registry.Register<SetActiveOnDie>("SetActiveOnDie");
    registry.Register<LoadLevelTrigger>("LoadLevelTrigger");
    // The girl is the death's own scare: she kills and is told of the death.
    registry.Register<Scares::GirlFromPicture>("GirlFromPicture");
}

}  // namespace Game::EndGame
