/*
 * Ties a component's lifecycle to its Bullet shape and body. Enabling adds the collider to its
 * world's physics, disabling takes it out, and `_physics` tells whether it is in. A new trigger
 * state or shape takes it out, drops the Bullet objects and adds it again.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace Engine {

static uint64_t g_nextSerial = 1;

Collider::Collider() : _serial(g_nextSerial++) {}

Collider::~Collider() {
    // The world is being torn down without lifecycle calls: leave quietly.
    if (_physics) _physics->Remove(*this, PhysicsWorld::RemoveKind::Silent);
}

int Collider::Layer() const { return GetSceneObject().Layer(); }

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    RebuildShape();
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    // The centre only offsets the shape, so a sync is enough and nothing is rebuilt.
    if (_physics) _physics->Sync(*this, true);
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Add(*this);
}

void Collider::OnDisable() {
    if (_physics) _physics->Remove(*this, PhysicsWorld::RemoveKind::Deferred);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->DeliverExitsNow(*this);
}

void Collider::Build() {
    _body.reset();
    _shape.reset();
    _shape = CreateShape();
    // A rejected shape leaves both pointers empty, so there is no body without a shape.
    if (!_shape) return;
    _body = std::make_unique<btCollisionObject>();
    _body->setCollisionShape(_shape.get());
    // Leads from a Bullet object back to its collider.
    _body->setUserPointer(this);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    _body->setCollisionFlags(flags);
    _syncedScale = glm::vec3(0.0f);  // forces the scale onto the new shape
}

void Collider::RebuildShape() {
    if (!_physics) {
        _body.reset();
        _shape.reset();
        // A collider left out for a bad shape joins once the shape is good.
        if (IsActiveAndEnabled())
            if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Add(*this);
        return;
    }
    // The local copy keeps the world at hand for Add even if Remove clears `_physics`.
    PhysicsWorld* physics = _physics;
    physics->Remove(*this, PhysicsWorld::RemoveKind::Deferred);
    _shape.reset();
    _body.reset();
    physics->Add(*this);
}

}  // namespace Engine
