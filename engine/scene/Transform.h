#pragma once
// Position, rotation and scale of a scene object relative to its parent. Left-handed, y up,
// z forward. The world pose is derived from the parent chain on demand and kept: the world matrix
// is rebuilt only when the transform's own pose, its parent or the parent's world matrix changed
// since it was built (each build takes a new stamp, so the check is a compare per level).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& GetSceneObject() const { return _owner; }
    Transform* Parent() const;

    glm::vec3 LocalPosition() const { return _localPosition; }
    glm::quat LocalRotation() const { return _localRotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    // Euler angles in degrees, each in [0, 360), as the rotation's z-then-x-then-y turns.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        Changed();
    }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = glm::normalize(r);
        Changed();
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        Changed();
    }
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    const glm::mat4& LocalToWorld() const;
    // Changes whenever the world matrix does (never 0), so that what is worked out from it can
    // be kept too.
    uint64_t WorldStamp() const {
        LocalToWorld();
        return _stamp;
    }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    // To be called whenever some transform's place in the hierarchy changes (a new parent):
    // until then, every world matrix checked since the last change is known to hold.
    static void HierarchyChanged() { ++_edits; }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

private:
    void Changed() {
        _changed = true;
        ++_edits;
    }

    // Counts every change of a local pose or a parent anywhere. A matrix checked against its
    // parents' at the current count is returned as it is, without walking up to the root again
    // (a field's columns are asked for theirs several times a frame, once per system).
    inline static uint64_t _edits = 1;
    mutable uint64_t _checkedAt = 0;
    SceneObject& _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable bool _changed = true;  // the local pose, since the world matrix was built
    mutable glm::mat4 _world{1.0f};
    mutable uint64_t _stamp = 0;  // of this build of _world; 0 none yet
    mutable uint64_t _parentStamp = 0;
    mutable const Transform* _builtParent = nullptr;
};

}  // namespace Engine
