#pragma once
// A physics shape on a scene object. Colliders follow their object's transform (position,
// rotation, lossy scale) and take their layer from it. A trigger collider reports the solid
// colliders that overlap it (OnTriggerEnter/OnTriggerExit on both objects' components) and is
// skipped by the character-movement kit; ray casts see triggers unless told otherwise.
//
// The Bullet objects stay behind this header: game code sees only engine types.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    static void Describe(FieldList<Collider>& f) {
        f.Field("_isTrigger", &Collider::_isTrigger)
            .Field("_center", &Collider::_center)
            .Field("_isKinematic", &Collider::_isKinematic);
    }

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // A moving side for trigger events even while it stands still (see PhysicsWorld).
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic) { _isKinematic = kinematic; }
    // Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    int Layer() const;
    // Creation order; ties in event order are broken by it, so runs repeat exactly.
    uint64_t Serial() const { return _serial; }
    // In a physics world now (enabled on an active object, with the world present).
    bool IsInPhysicsWorld() const { return _physics != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    // The scale given to the shape for the object's lossy scale; round shapes keep round.
    virtual glm::vec3 ShapeScale(const glm::vec3& lossyScale) const { return lossyScale; }
    // Call after changing a field that shapes the collider while it is in a world.
    void RebuildShape();

private:
    friend class PhysicsWorld;
    void Build();

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    bool _isKinematic = false;
    // Its pose changed since the last step (not counting where it was added).
    bool _movedSinceStep = false;
    uint64_t _serial = 0;
    PhysicsWorld* _physics = nullptr;  // the world we are in; it clears this when it goes first
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _body;
    // Pose last handed to Bullet, so unmoved colliders cost one comparison per sync.
    glm::vec3 _syncedPosition{0.0f};
    glm::vec4 _syncedRotation{0.0f};
    glm::vec3 _syncedScale{0.0f};
    // The transform's world stamp at that sync: while it holds, nothing needs working out.
    uint64_t _syncedStamp = 0;
};

}  // namespace Engine
