/*
 * Binds the rat and path component types to their level names. Spline is listed with them because
 * MenuRat takes its path as a Spline component, so a level needs both names.
 */
#include "game/rats/RatComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/rats/MenuRat.h"
#include "game/rats/RatRandomizeOffset.h"
#include "game/rats/RatSpawner.h"
#include "game/rats/SingleRat.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

void RegisterRatComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Spline>("Spline");
    registry.Register<SingleRat>("SingleRat");
    registry.Register<MenuRat>("MenuRat");
    registry.Register<RatRandomizeOffset>("RatRandomizeOffset");
    registry.Register<RatSpawner>("RatSpawner");
}

}  // namespace Game::Rats
