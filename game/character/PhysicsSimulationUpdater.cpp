/*
 * Advances a manually stepped physics world by the frame's delta time.
 */
#include "game/character/PhysicsSimulationUpdater.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace Game::Character {

float PhysicsSimulationUpdater::DeltaTime() const {
    return std::max(GetWorld().Clock().DeltaTime(), 0.00001f);
}

void PhysicsSimulationUpdater::OnUpdate() {
    Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld());
    // A paused frame must leave here, because DeltaTime never returns zero and would still advance
    // physics.
    if (!physics || physics->AutoSimulation() || GetWorld().Clock().TimeScale() == 0.0f) return;
    physics->Simulate(DeltaTime());
}

}  // namespace Game::Character
