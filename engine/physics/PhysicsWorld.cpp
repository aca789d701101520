/*
 * Keeps Bullet's collision world in step with the scene's colliders, turns trigger overlaps into
 * enter and exit events, and answers ray and capsule queries. A step syncs poses, collects the
 * overlapping pairs, compares them with the sorted pairs of the step before, and only then calls
 * handlers. Add and Remove keep three things in agreement: the body in Bullet, the entry in the
 * collider list and the collider's back pointer. Bullet holds raw pointers to bodies that the
 * colliders own, so a body has to leave the world before it is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Guard.h"

namespace Engine {

// Declaration order matters: the dispatcher takes the configuration's address and the world takes
// all three. Members are destroyed in reverse, so the world goes while the parts it points to
// still exist.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

static btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
static glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
// Passed by name because the orders differ: Bullet's constructor takes x, y, z, w, while glm's
// takes w first.
static btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

// The user pointer comes back as a void*, so what was stored must be exactly a Collider*. An
// object without one gives nullptr, which the filters reject.
static Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// The filter every query shares: layer mask, triggers, and the querying character's own objects.
static bool Accepts(const btCollisionObject* object, uint32_t layerMask, bool triggers,
                    const SceneObject* ignore) {
    const Collider* collider = ColliderOf(object);
    if (!collider) return false;
    if (!triggers && collider->IsTrigger()) return false;
    // Layer 3 tests bit 8, so a mask of 9 (layers 0 and 3) lets it through and a mask of 7 does
    // not.
    if ((layerMask & (1u << static_cast<uint32_t>(collider->Layer()))) == 0) return false;
    // Walks up from the collider's object, so shapes on children of the ignored object are skipped
    // too, at any depth.
    if (ignore)
        for (const SceneObject* o = &collider->GetSceneObject(); o; o = o->Parent())
            if (o == ignore) return false;
    return true;
}

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<Bullet>()) { _colliders.reserve(256); }

PhysicsWorld::~PhysicsWorld() {
    // Colliders can outlive the world. Their bodies are taken out of Bullet, and the cleared back
    // pointer makes IsInPhysicsWorld false.
    for (Collider* c : _colliders) {
        if (c->_body) _bullet->world.removeCollisionObject(c->_body.get());
        c->_physics = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.FindSystem<PhysicsWorld>(); }

void PhysicsWorld::BeginFrame(World& world) {
    _world = &world;
    // The scan for earlier colliders runs on the first frame only; the back pointer check keeps it
    // from adding one that has already joined.
    if (_adopted) return;
    _adopted = true;
    // Colliders that went live before this system was added join now.
    for (Collider* c : world.FindComponents<Collider>())
        if (!c->_physics && c->IsActiveAndEnabled()) Add(*c);
}

void PhysicsWorld::AfterUpdate(World& world) {
    _world = &world;
    // At time scale 0 no automatic step runs, so deferred exits wait until time moves again or
    // Simulate is called directly.
    if (_autoSimulation && world.Clock().TimeScale() > 0.0f) Simulate(world.Clock().DeltaTime());
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider._physics) return;
    // The body is built on first use. If there is still none, the collider stays out with a null
    // back pointer, so a later Add can try again.
    if (!collider._body) collider.Build();
    if (!collider._body) return;
    collider._physics = this;
    _world = &collider.GetWorld();
    _colliders.push_back(&collider);
    // Forced, and before the body enters Bullet, so that its first bounding box is computed from
    // the right pose rather than a stale one.
    Sync(collider, true);
    collider._movedSinceStep = false;  // appearing somewhere is not moving there
    // Mask 0: no broadphase pairs are kept; triggers and queries ask the tree directly.
    _bullet->world.addCollisionObject(collider._body.get(), 1, 0);
}

void PhysicsWorld::Remove(Collider& collider, RemoveKind kind) {
    if (collider._physics != this) return;
    if (collider._body) _bullet->world.removeCollisionObject(collider._body.get());
    collider._physics = nullptr;
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &collider),
                     _colliders.end());
    const uint64_t serial = collider._serial;
    auto involves = [serial](const Pair& p) {
        return p.triggerSerial == serial || p.otherSerial == serial;
    };
    // Pairs move from the current list to the pending one. Left in both, the next step would
    // report the same exit twice. A collider that is removed and added back before that step can
    // therefore get an exit followed by a fresh enter.
    if (kind == RemoveKind::Deferred)
        for (const Pair& p : _pairs)
            if (involves(p)) _pendingExits.push_back(p);
    std::erase_if(_pairs, involves);
    // Silent also drops exits queued by an earlier deferred removal, so no later step brings up
    // this collider.
    if (kind == RemoveKind::Silent) std::erase_if(_pendingExits, involves);
}

void PhysicsWorld::DeliverExitsNow(Collider& collider) {
    const uint64_t serial = collider._serial;
    // Taken out first: a handler may disable more colliders while we deliver.
    std::vector<Pair> now;
    for (const Pair& p : _pendingExits)
        if (p.triggerSerial == serial || p.otherSerial == serial) now.push_back(p);
    if (now.empty()) return;
    std::erase_if(_pendingExits, [serial](const Pair& p) {
        return p.triggerSerial == serial || p.otherSerial == serial;
    });
    std::sort(now.begin(), now.end());
    // The flags pick the surviving side: when serial 3 is going away, pair (3, 7) is told to the
    // object of 7 only, and pair (2, 3) to the object of 2 only.
    for (const Pair& p : now) Deliver(p, false, p.otherSerial == serial, p.triggerSerial == serial);
}

void PhysicsWorld::Sync(Collider& collider, bool force, ParentPose* parents) {
    const Transform& t = collider.GetTransform();
    // An unchanged world matrix is an unchanged pose: most colliders of a level stand still.
    const uint64_t stamp = t.WorldStamp();
    if (!force && stamp == collider._syncedStamp) return;
    collider._syncedStamp = stamp;
    glm::vec3 position = t.LocalPosition();
    glm::quat rotation = t.LocalRotation();
    glm::vec3 scale = t.LocalScale();
    if (const Transform* parent = t.Parent()) {
        // Every collider is checked every step: the parent's pose once for a run of siblings,
        // where Position, Rotation and LossyScale would each walk up the chain again.
        ParentPose own;
        ParentPose& pose = parents ? *parents : own;
        // A fresh ParentPose has a null parent, so the first child always fills it; siblings that
        // follow one another reuse the result.
        if (pose.parent != parent) {
            pose.parent = parent;
            pose.world = parent->LocalToWorld();
            pose.rotation = parent->Rotation();
        }
        // Transform::LocalToWorld and Rotation, with the parent's part already worked out.
        const glm::mat4 world =
            pose.world * (glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                          glm::scale(glm::mat4(1.0f), scale));
        position = glm::vec3(world[3]);
        rotation = glm::normalize(pose.rotation * rotation);
        // Transform::LossyScale's rule: the world matrix with the world rotation taken out.
        const glm::mat3 unrotated = glm::mat3_cast(glm::inverse(rotation)) * glm::mat3(world);
        scale = {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
    }
    glm::vec4 rotationKey(rotation.x, rotation.y, rotation.z, rotation.w);
    // The stamp can change while the pose ends up the same. Returning here keeps such a collider
    // from counting as moved, which could start a trigger pair.
    if (!force && position == collider._syncedPosition && rotationKey == collider._syncedRotation &&
        scale == collider._syncedScale)
        return;
    if (scale != collider._syncedScale)
        collider._shape->setLocalScaling(ToBt(collider.ShapeScale(scale)));
    // Stays set through any number of syncs until the next trigger search clears it, so a
    // SyncTransforms between steps does not lose the move.
    collider._movedSinceStep = true;
    collider._syncedPosition = position;
    collider._syncedRotation = rotationKey;
    collider._syncedScale = scale;
    // The offset is scaled, then rotated: center (0, 1, 0) at scale 2, turned 90 degrees about Z,
    // puts the shape at (-2, 0, 0) from the object.
    glm::vec3 origin = position + rotation * (collider._center * scale);
    collider._body->setWorldTransform(btTransform(ToBt(rotation), ToBt(origin)));
    // There is no broadphase handle while Add is still placing the body; addCollisionObject
    // computes the box then.
    if (collider._body->getBroadphaseHandle())
        _bullet->world.updateSingleAabb(collider._body.get());
}

void PhysicsWorld::SyncTransforms() {
    // No transform moves during the pass, so a parent's pose stays right for all of it.
    ParentPose parents;
    for (Collider* c : _colliders) Sync(*c, false, &parents);
}

namespace {

struct TriggerOverlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* trigger = nullptr;
    const SceneObject* triggerObject = nullptr;
    std::vector<Collider*>* found = nullptr;

    // Replaces Bullet's group and mask test, which would turn down every body here because they
    // are added with mask 0.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* c = ColliderOf(object);
        return c && !c->IsTrigger() && &c->GetSceneObject() != triggerObject;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report points that are close but still apart; only touching (0) or
        // overlapping (negative) ones count.
        if (point.getDistance() > 0.0f) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == trigger ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = ColliderOf(other);
        // One pair of shapes can yield several contact points, so the collider is recorded once.
        // This keeps the pair list free of duplicates.
        if (c && std::find(found->begin(), found->end(), c) == found->end()) found->push_back(c);
        return 0;
    }
};

}  // namespace

// Needs `_pairs` to still hold the last step's sorted result, so `out` must be a different vector.
void PhysicsWorld::FindTriggerPairs(std::vector<Pair>& out) {
    out.clear();
    std::vector<Collider*>& found = _scratchFound;
    for (Collider* trigger : _colliders) {
        if (!trigger->_isTrigger) continue;
        found.clear();
        TriggerOverlaps callback;
        callback.trigger = trigger->_body.get();
        callback.triggerObject = &trigger->GetSceneObject();
        callback.found = &found;
        _bullet->world.contactTest(trigger->_body.get(), callback);
        const bool triggerMoves = Moves(*trigger);
        for (Collider* other : found) {
            Pair pair{trigger->GetRefAs<Collider>(), other->GetRefAs<Collider>(), trigger->_serial,
                      other->_serial};
            // A new pair needs a moving side; one already started lasts while they overlap.
            if (triggerMoves || Moves(*other) ||
                std::binary_search(_pairs.begin(), _pairs.end(), pair))
                out.push_back(std::move(pair));
        }
    }
    std::sort(out.begin(), out.end());
    // Cleared only after every trigger has been checked, since one moved collider may start pairs
    // with several of them.
    for (Collider* c : _colliders) c->_movedSinceStep = false;
}

bool PhysicsWorld::Moves(const Collider& collider) {
    return collider._movedSinceStep || collider._isKinematic ||
           collider.GetSceneObject().GetComponent<CapsuleMover>() != nullptr;
}

// Nothing is integrated: deltaTime only advances the simulated time, so a step of 0 still finds
// overlaps and sends events.
void PhysicsWorld::Simulate(float deltaTime) {
    SyncTransforms();
    FindTriggerPairs(_scratchPairs);
    _exits.clear();
    _enters.clear();
    // Both lists must be sorted for this. With old pairs (1,4), (1,5) and new pairs (1,5), (2,4),
    // the exit is (1,4) and the enter is (2,4).
    std::set_difference(_pairs.begin(), _pairs.end(), _scratchPairs.begin(), _scratchPairs.end(),
                        std::back_inserter(_exits));
    std::set_difference(_scratchPairs.begin(), _scratchPairs.end(), _pairs.begin(), _pairs.end(),
                        std::back_inserter(_enters));
    _exits.insert(_exits.end(), _pendingExits.begin(), _pendingExits.end());
    _pendingExits.clear();
    std::sort(_exits.begin(), _exits.end());
    // Swapped before any handler runs, so a Remove made from a handler edits the current pairs and
    // the check before each enter sees it.
    _pairs.swap(_scratchPairs);
    _simulatedTime += deltaTime;
    ++_stepCount;
    // Handlers may add, remove or destroy colliders: work on copies and re-check every handle.
    std::vector<Pair> exits = std::move(_exits), enters = std::move(_enters);
    for (const Pair& p : exits) Deliver(p, false, true, true);
    for (const Pair& p : enters) {
        // Skip an enter whose pair was broken by an earlier handler in this delivery.
        if (!std::binary_search(_pairs.begin(), _pairs.end(), p)) continue;
        Deliver(p, true, true, true);
    }
    // Hands the buffers back so that the next step can reuse their capacity.
    _exits = std::move(exits);
    _enters = std::move(enters);
}

static void DeliverTo(SceneObject& object, Collider& other, bool enter) {
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        // The shared pointer keeps the component alive through its own handler, even if the object
        // lets go of it meanwhile.
        std::shared_ptr<Component> c = object.Components()[i];
        if (!c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        RunGuarded(c.get(), [&] {
            if (enter)
                c->OnTriggerEnter(other);
            else
                c->OnTriggerExit(other);
        });
    }
}

void PhysicsWorld::Deliver(const Pair& pair, bool enter, bool toTriggerSide, bool toOtherSide) {
    Collider* trigger = pair.trigger.Get();
    Collider* other = pair.other.Get();
    if (!trigger || !other) return;
    if (toTriggerSide) DeliverTo(trigger->GetSceneObject(), *other, enter);
    // Both handles are asked again because the first side's handlers may have destroyed either
    // collider.
    if (toOtherSide && pair.trigger.Get() && pair.other.Get())
        DeliverTo(other->GetSceneObject(), *trigger, enter);
}

namespace {

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    uint32_t mask;
    bool triggers;
    ClosestRay(const btVector3& from, const btVector3& to, uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    // Filtering happens before the shape is tested, so a rejected collider cannot hide an accepted
    // one behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                       nullptr);
    }
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    uint32_t mask;
    const SceneObject* ignore;
    ClosestSweep(const btVector3& from, const btVector3& to, uint32_t m, const SceneObject* i)
        : ClosestConvexResultCallback(from, to), mask(m), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, false,
                       ignore);
    }
};

struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    uint32_t mask = 0;
    const SceneObject* ignore = nullptr;
    float depth = 0.0f;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, false,
                       ignore);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float distance = point.getDistance();
        // Keeps only the deepest contact: distances -0.05, -0.02, -0.08 set the depth to 0.05,
        // leave it, then raise it to 0.08. Separated or merely touching points never pass.
        if (distance >= -depth) return 0;
        depth = -distance;
        // The normal on B points from B toward A; we want the direction that frees us.
        push = a->getCollisionObject() == self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& outHit, QueryTriggers triggers) const {
    float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails as well. An infinite distance is refused
    // because the ray needs a finite end point.
    if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
    glm::vec3 dir = direction / length;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestRay callback(from, to, layerMask, triggers == QueryTriggers::Collide);
    _bullet->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    // Not null here, since Accepts has already turned away objects without a collider.
    Collider* collider = ColliderOf(callback.m_collisionObject);
    outHit.collider = collider->GetRefAs<Collider>();
    outHit.point = ToGlm(callback.m_hitPointWorld);
    outHit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 20 unit ray is a distance of 5,
    // whatever the length of `direction`.
    outHit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

static btCapsuleShape MakeCapsule(const CapsuleShape& capsule) {
    // Bullet wants the length between the cap centers: radius 0.5 and height 2 give 1. A height
    // below two radii is clamped to 0, which leaves a sphere.
    return btCapsuleShape(capsule.radius, std::max(0.0f, capsule.height - 2.0f * capsule.radius));
}

// `direction` must have unit length, as it is not normalized here: at length 2 the sweep would go
// twice as far as the reported distance says. `outHit` is written only on a hit.
bool PhysicsWorld::CapsuleCast(const CapsuleShape& capsule, const glm::vec3& center,
                               const glm::quat& rotation, const glm::vec3& direction,
                               float distance, uint32_t layerMask, const SceneObject* ignore,
                               SweepHit& outHit) const {
    if (!(distance > 0.0f)) return false;
    btCapsuleShape shape = MakeCapsule(capsule);
    btQuaternion q = ToBt(rotation);
    btVector3 from = ToBt(center), to = ToBt(center + direction * distance);
    ClosestSweep callback(from, to, layerMask, ignore);
    // Both ends share one rotation, so the capsule slides without turning.
    _bullet->world.convexSweepTest(&shape, btTransform(q, from), btTransform(q, to), callback,
                                   0.0f);
    if (!callback.hasHit()) return false;
    outHit.collider = ColliderOf(callback.m_hitCollisionObject);
    outHit.point = ToGlm(callback.m_hitPointWorld);
    glm::vec3 normal = ToGlm(callback.m_hitNormalWorld);
    float nl = glm::length(normal);
    // A normal too short to normalize is replaced by the reverse of the sweep; the next line flips
    // one that points along it.
    normal = nl > 1e-6f ? normal / nl : -direction;
    if (glm::dot(normal, direction) > 0.0f) normal = -normal;
    outHit.normal = normal;
    outHit.distance = callback.m_closestHitFraction * distance;
    return true;
}

glm::vec3 PhysicsWorld::CapsulePenetration(const CapsuleShape& capsule, const glm::vec3& center,
                                           const glm::quat& rotation, uint32_t layerMask,
                                           const SceneObject* ignore) const {
    // Shape and probe live on the stack and never join the world; contactTest only compares the
    // probe with what is there.
    btCapsuleShape shape = MakeCapsule(capsule);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    Deepest callback;
    callback.self = &probe;
    callback.mask = layerMask;
    callback.ignore = ignore;
    _bullet->world.contactTest(&probe, callback);
    if (callback.depth <= 0.0f) return glm::vec3(0.0f);
    // Resolves a single contact, so a capsule caught between two walls may still overlap the other
    // one after this push.
    return ToGlm(callback.push) * callback.depth;
}

}  // namespace Engine
