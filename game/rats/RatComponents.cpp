#include "game/rats/RatComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

void RegisterRatComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Spline>("Spline");
}

}  // namespace Game::Rats
