/*
 * Adds the character components to a registry, each under a string equal to its class name. The
 * strings are independent of the classes: after renaming a class, keep its string, or levels that
 * use the old name no longer match.
 */
#include "game/character/CharacterComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/character/AttachPlayer.h"
#include "game/character/LevelRotator.h"
#include "game/character/MovingPlatform.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/PhysicsSimulationUpdater.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::Character {

void RegisterCharacterComponents(Engine::ComponentRegistry& registry) {
    registry.Register<MovingPlatform>("MovingPlatform");
    registry.Register<PhysicsSimulationUpdater>("PhysicsSimulationUpdater");
    registry.Register<SimpleCharacterController>("SimpleCharacterController");
    registry.Register<OrbitingCamera>("OrbitingCamera");
    registry.Register<AttachPlayer>("AttachPlayer");
    registry.Register<LevelRotator>("LevelRotator");
}

}  // namespace Game::Character
