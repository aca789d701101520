/*
 * Maps the names found in level data to the component types of the scares, one registration per
 * type.
 */
#include "game/scares/ScaresComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/scares/EndlessStairs.h"
#include "game/scares/FaceTrap.h"
#include "game/scares/GirlFromPicture.h"
#include "game/scares/PictureTrap.h"
#include "game/scares/ShakeTrap.h"
#include "game/scares/StepPlayer.h"

namespace Game {

void RegisterScaresComponents(Engine::ComponentRegistry& registry) {
    registry.Register<FaceTrap>("FaceTrap");
    registry.Register<ShakeTrap>("ShakeTrap");
    registry.Register<PictureTrap>("PictureTrap");
    // The string is independent of the C++ name: this type sits in the nested namespace Scares,
    // yet levels write no prefix.
    registry.Register<Scares::GirlFromPicture>("GirlFromPicture");
    registry.Register<StepPlayer>("StepPlayer");
    registry.Register<EndlessStairs>("EndlessStairs");
}

}  // namespace Game
