#include "game/character/CharacterComponents.h"

#include "engine/input/InputComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/character/MovingPlatform.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/PhysicsSimulationUpdater.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::Character {

void RegisterCharacterComponents(Engine::ComponentRegistry& registry) {
    Engine::RegisterPhysicsComponents(registry);
    Engine::RegisterInputComponents(registry);
    registry.Register<Engine::Slider>("Slider");
    registry.Register<Engine::TextLabel>("TextLabel");
    registry.Register<MovingPlatform>("MovingPlatform");
    registry.Register<PhysicsSimulationUpdater>("PhysicsSimulationUpdater");
    registry.Register<SimpleCharacterController>("SimpleCharacterController");
    registry.Register<OrbitingCamera>("OrbitingCamera");
}

}  // namespace Game::Character
