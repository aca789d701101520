/*
 * Binds the physics component types to the names they are registered under, in one call on the
 * registry it is given.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/GroundDetector.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    // The name is a separate string, so renaming a class does not change it. Changing the string
    // does, and levels that use the old name would no longer match it.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<ConvexHullCollider>("ConvexHullCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<CapsuleMover>("CapsuleMover");
    registry.Register<GroundDetector>("GroundDetector");
    registry.Register<PhysicsSettings>("PhysicsSettings");
}

}  // namespace Engine
