/*
 * Builds a Bullet sphere from the radius, rejecting zero, negative and NaN values with a logged
 * error.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    RebuildShape();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    if (!(_radius > 0.0f)) {
        Log::Error(Path() + ": field _radius must be positive; the collider is left out", this);
        return nullptr;
    }
    return std::make_unique<btSphereShape>(_radius);
}

glm::vec3 SphereCollider::ShapeScale(const glm::vec3& s) const {
    // A sphere must stay round, so the largest absolute axis wins: scale (1, -3, 2) gives 3 on all
    // axes.
    float uniform = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return glm::vec3(uniform);
}

}  // namespace Engine
