#pragma once
// The collision world: Bullet's btCollisionWorld used for queries only (there are no rigid
// bodies). A step copies the pose of every moved collider into Bullet, then finds the trigger
// overlaps and hands out enter/exit events.
//
// Trigger events, the guarantees:
//  - pairs are (trigger, solid collider) on different objects; two triggers never pair;
//  - a pair starts (enters) only when at least one side moves: a collider on a CapsuleMover's
//    object, one marked `_isKinematic`, or one whose pose changed since the last step (moved by
//    the game, directly or with a parent). Two colliders standing still never report each
//    other, so the floor or a wall that a volume touches when the level opens sets nothing off.
//    A started pair lasts while they overlap, whoever moves, and exits when that ends;
//  - events are collected during the step and delivered after it: every exit, then every
//    enter, each list sorted by (trigger serial, other serial), so a run repeats exactly;
//  - each event goes to the active, enabled components of the trigger's object (with the other
//    collider) and then of the other object (with the trigger);
//  - a collider that is disabled, whose object goes inactive, or that is removed, leaves its
//    pairs: their exits come with the next step; a destroyed collider's exits are delivered at
//    once, while its object still exists, to the other side only;
//  - a handler may enable, disable or destroy anything: targets are re-checked before delivery.
//
// Queries see the poses of the last step (or SyncTransforms); a collider added since is seen
// at its pose when it was added.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace Engine {

class Collider;
class SceneObject;

// What a convex sweep reports. `distance` is along the sweep's unit direction.
struct SweepHit {
    Collider* collider = nullptr;  // valid for the current frame only
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // facing against the sweep
    float distance = 0.0f;
};

// A capsule standing along `rotation`'s up axis; `height` is the full height, caps included.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
};

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world added to `world`, or nullptr.
    static PhysicsWorld* Of(const World& world);

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity) { _gravity = gravity; }

    // Stepped automatically after the frame's updates (the default), or only by Simulate.
    bool AutoSimulation() const { return _autoSimulation; }
    void SetAutoSimulation(bool automatic) { _autoSimulation = automatic; }
    void Simulate(float deltaTime);
    double SimulatedTime() const { return _simulatedTime; }
    int StepCount() const { return _stepCount; }
    // Copies moved colliders' poses into the collision world without a full step.
    void SyncTransforms();

    // Closest hit along the ray within maxDistance on the layers of `layerMask` (bit n = layer n).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 uint32_t layerMask, RaycastHit& outHit,
                 QueryTriggers triggers = QueryTriggers::Collide) const;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& outHit,
                 QueryTriggers triggers = QueryTriggers::Collide) const {
        return Raycast(ray.origin, ray.direction, maxDistance, layerMask, outHit, triggers);
    }

    // Character-movement queries: solid colliders only; colliders on `ignore` or below it are
    // skipped.
    bool CapsuleCast(const CapsuleShape& capsule, const glm::vec3& center,
                     const glm::quat& rotation, const glm::vec3& direction, float distance,
                     uint32_t layerMask, const SceneObject* ignore, SweepHit& outHit) const;
    // The smallest push that takes the capsule out of the deepest overlap; zero when free.
    glm::vec3 CapsulePenetration(const CapsuleShape& capsule, const glm::vec3& center,
                                 const glm::quat& rotation, uint32_t layerMask,
                                 const SceneObject* ignore) const;

    std::size_t ColliderCount() const { return _colliders.size(); }

    void BeginFrame(World& world) override;
    void AfterUpdate(World& world) override;

private:
    friend class Collider;
    struct Bullet;
    struct Pair {
        Ref<Collider> trigger, other;
        uint64_t triggerSerial = 0, otherSerial = 0;
        bool operator<(const Pair& p) const {
            return triggerSerial != p.triggerSerial ? triggerSerial < p.triggerSerial
                                                    : otherSerial < p.otherSerial;
        }
        bool operator==(const Pair& p) const {
            return triggerSerial == p.triggerSerial && otherSerial == p.otherSerial;
        }
    };

    enum class RemoveKind { Deferred, Silent };
    void Add(Collider& collider);
    // Deferred: its pairs exit after the next step. Silent: teardown, no events.
    void Remove(Collider& collider, RemoveKind kind);
    // A collider about to be freed: its pending exits go out now, to the other side only.
    void DeliverExitsNow(Collider& collider);
    // The world pose of a collider's parent, kept for one SyncTransforms pass: the colliders of
    // one object's children (a field of columns) are checked one after another.
    struct ParentPose {
        const Transform* parent = nullptr;
        glm::mat4 world{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Sync(Collider& collider, bool force, ParentPose* parents = nullptr);
    void FindTriggerPairs(std::vector<Pair>& out);
    // Whether the collider counts as a moving side in this step.
    static bool Moves(const Collider& collider);
    void Deliver(const Pair& pair, bool enter, bool toTriggerSide, bool toOtherSide);

    std::unique_ptr<Bullet> _bullet;
    std::vector<Collider*> _colliders;  // every collider in the world, in the order added
    std::vector<Pair> _pairs;           // overlapping now, sorted
    std::vector<Pair> _pendingExits;    // left outside a step; delivered after the next one
    std::vector<Pair> _scratchPairs, _exits, _enters;
    std::vector<Collider*> _scratchFound;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    bool _autoSimulation = true;
    bool _adopted = false;
    double _simulatedTime = 0.0;
    int _stepCount = 0;
    World* _world = nullptr;
};

}  // namespace Engine
