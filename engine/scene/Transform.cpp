/*
 * Turns a scene object's local pose into its world pose and back. World setters convert their
 * value through the parent, store only the local pose and call Changed(), which raises the edit
 * count shared by all transforms. Points and positions go through the matrix cached by
 * LocalToWorld, while Rotation multiplies quaternions up the parent chain on each call.
 */
#include "engine/scene/Transform.h"

#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

Transform* Transform::Parent() const {
    SceneObject* parent = _owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

glm::vec3 Transform::LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = Math::Euler(degrees);
    Changed();
}

namespace {
// Shared by every transform: a stamp names one build of one world matrix.
uint64_t lastStamp = 0;
}  // namespace

const glm::mat4& Transform::LocalToWorld() const {
    // No pose or parent anywhere has changed since the last check, so the walk up the chain is
    // skipped.
    if (_checkedAt == _edits) return _world;
    const Transform* parent = Parent();
    // This call must come before the parent's stamp is read, because it may rebuild the parent and
    // give it a new one.
    const glm::mat4* parentWorld = parent ? &parent->LocalToWorld() : nullptr;
    const uint64_t parentStamp = parent ? parent->_stamp : 0;
    _checkedAt = _edits;
    if (_stamp != 0 && !_changed && parent == _builtParent && parentStamp == _parentStamp)
        return _world;
    // Points are scaled, then turned, then moved: with scale 2 and position (5,0,0), local (1,0,0)
    // lands on (7,0,0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                            glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    _world = parentWorld ? *parentWorld * local : local;
    _changed = false;
    _builtParent = parent;
    _parentStamp = parentStamp;
    // The new stamp makes each child's stored _parentStamp stale, so children rebuild when next
    // asked.
    _stamp = ++lastStamp;
    return _world;
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? glm::normalize(parent->Rotation() * _localRotation) : _localRotation;
}

glm::vec3 Transform::EulerAngles() const { return Math::ToEuler(Rotation()); }

glm::vec3 Transform::LossyScale() const {
    if (!Parent()) return _localScale;
    // The world matrix with the world rotation taken out, so that a turned parent's scale lands on
    // the axis it really stretches. Lossy only where a non-uniform scale shears a turned child.
    glm::mat3 unrotated = glm::mat3_cast(glm::inverse(Rotation())) * glm::mat3(LocalToWorld());
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = Parent();
    // Under an unturned parent at (10,0,0) with scale 2, world (14,0,0) is stored as local
    // (2,0,0).
    _localPosition = parent ? parent->InverseTransformPoint(world) : world;
    Changed();
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = Parent();
    // Undoes Rotation(), where the parent's turn is the left factor.
    _localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    Changed();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }

glm::vec3 Transform::Forward() const { return Rotation() * Math::Forward; }
glm::vec3 Transform::Up() const { return Rotation() * Math::Up; }
glm::vec3 Transform::Right() const { return Rotation() * Math::Right; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace Engine
