/*
 * Binds the hall's component types to the names the registry knows them by; a name is a separate
 * string, so renaming a class does not change it.
 */
#include "game/hexagons/HexagonComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/hexagons/HexPosition.h"
#include "game/hexagons/Impact.h"
#include "game/hexagons/RandomizeCubes.h"

namespace Game::Hexagons {

void RegisterHexagonComponents(Engine::ComponentRegistry& registry) {
    registry.Register<RandomizeCubes>("RandomizeCubes");
    registry.Register<HexPosition>("HexPosition");
    registry.Register<Impact>("Impact");
}

}  // namespace Game::Hexagons
