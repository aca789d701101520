#pragma once
// The character-movement kit's mover: moves an upright capsule (along the object's up axis) by a
// displacement with collide-and-slide against the solid colliders of the physics world.
//
// In walk mode a move first rises by the step height, slides horizontally (every surface met is
// a wall then), and drops back by the rise plus the step height onto ground it can stand on:
// that climbs steps and ramps, follows ramps down, and keeps the capsule on the ground over
// small drops. Ground steeper than the floor angle is not stood on unless steep-slope climbing
// is on, so the drop gives the rise back and the walk is blocked. Outside walk mode the capsule
// moves freely. A ramp is climbed when a frame's horizontal step times its slope stays within
// the step height.
//
// The capsule never rests closer than the skin width to a surface, which keeps Bullet's sweeps
// out of the touching case. Moves allocate nothing once the contact list has room.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/physics/MoveContact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace Engine {

class CapsuleMover : public Component {
public:
    static void Describe(FieldList<CapsuleMover>& f) {
        f.Field("_radius", &CapsuleMover::_radius)
            .Field("_height", &CapsuleMover::_height)
            .Field("_center", &CapsuleMover::_center)
            .Field("_stepHeight", &CapsuleMover::_stepHeight)
            .Field("_floorAngle", &CapsuleMover::_floorAngle)
            .Field("_skinWidth", &CapsuleMover::_skinWidth)
            .Field("_maxSlideIterations", &CapsuleMover::_maxSlideIterations)
            .Field("_layerMask", &CapsuleMover::_layerMask);
    }

    // Empties `contacts`, then adds one record per surface touched, in the order met.
    void Move(const glm::vec3& displacement, std::vector<MoveContact>& contacts);

    bool WalkMode() const { return _walkMode; }
    void SetWalkMode(bool walk) { _walkMode = walk; }
    bool ClimbSteepSlopes() const { return _climbSteepSlopes; }
    void SetClimbSteepSlopes(bool climb) { _climbSteepSlopes = climb; }

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    glm::vec3 Center() const { return _center; }
    float StepHeight() const { return _stepHeight; }
    float FloorAngle() const { return _floorAngle; }
    float SkinWidth() const { return _skinWidth; }
    uint32_t LayerMask() const { return static_cast<uint32_t>(_layerMask); }
    void SetStepHeight(float height) { _stepHeight = height; }
    void SetFloorAngle(float degrees) { _floorAngle = degrees; }
    void SetSkinWidth(float width) { _skinWidth = width; }
    void SetCapsule(float radius, float height, const glm::vec3& center) {
        _radius = radius;
        _height = height;
        _center = center;
    }

    CapsuleShape Shape() const { return {_radius, _height}; }
    // World position of the capsule's middle.
    glm::vec3 CapsuleCenter() const;
    // Within the floor angle of the object's up.
    bool IsFloor(const glm::vec3& normal) const;
    // The normal of the surface under a sweep's contact: a short ray down just beyond the
    // contact, so a step's edge reports the step's top. The sweep's normal when the ray misses.
    glm::vec3 SurfaceNormal(const SweepHit& hit) const;

    void OnCreate() override;

private:
    struct Frame {
        PhysicsWorld* physics;
        glm::quat rotation;
        glm::vec3 up;
        std::vector<MoveContact>* contacts;
    };
    bool Sweep(const Frame& f, const glm::vec3& from, const glm::vec3& direction, float distance,
               SweepHit& hit) const;
    glm::vec3 Slide(const Frame& f, glm::vec3 position, const glm::vec3& displacement,
                    bool walking) const;
    glm::vec3 Depenetrate(const Frame& f, glm::vec3 position) const;
    void Record(const Frame& f, const SweepHit& hit) const;
    bool Walkable(const Frame& f, const SweepHit& ground, const glm::vec3& start) const;
    bool WalkStepped(const Frame& f, const glm::vec3& from, const glm::vec3& horizontal, float fall,
                     glm::vec3& out) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    glm::vec3 _center{0.0f, 1.0f, 0.0f};
    float _stepHeight = 0.3f;
    float _floorAngle = 50.0f;
    float _skinWidth = 0.02f;
    int _maxSlideIterations = 4;
    int _layerMask = -1;
    bool _walkMode = true;
    bool _climbSteepSlopes = false;
};

}  // namespace Engine
