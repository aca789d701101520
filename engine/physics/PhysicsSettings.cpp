/*
 * Passes a component's gravity and stepping choice to its world's physics once, on creation; with
 * no physics world it logs an error and stops.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void PhysicsSettings::OnCreate() {
    PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
    if (!physics) {
        Log::Error(Path() + ": there is no physics world to configure", this);
        return;
    }
    physics->SetAutoSimulation(_autoSimulation);
    physics->SetGravity(_gravity);
}

}  // namespace Engine
