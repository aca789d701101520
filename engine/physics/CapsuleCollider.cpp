/*
 * Builds an upright Bullet capsule from a radius and a full height, and keeps it round under
 * uneven object scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace Engine {

void CapsuleCollider::SetSize(float radius, float height) {
    _radius = radius;
    _height = height;
    RebuildShape();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() const {
    if (!(_radius > 0.0f)) {
        Log::Error(Path() + ": field _radius must be positive; the collider is left out", this);
        return nullptr;
    }
    // A height below the diameter is a sphere.
    float cylinder = std::max(0.0f, _height - 2.0f * _radius);
    // Bullet wants only the cylinder between the caps: radius 0.5 and height 2 give 1.
    return std::make_unique<btCapsuleShape>(_radius, cylinder);
}

// The largest axis wins: (1, -3, 2) becomes 3 on every axis.
glm::vec3 CapsuleCollider::ShapeScale(const glm::vec3& s) const {
    float uniform = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return glm::vec3(uniform);
}

}  // namespace Engine
