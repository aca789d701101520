#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace Engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    RebuildShape();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    if (!(_size.x > 0.0f && _size.y > 0.0f && _size.z > 0.0f)) {
        Log::Error(
            Path() + ": field _size must be positive on every axis; the collider is left out",
            this);
        return nullptr;
    }
    glm::vec3 half = _size * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.25f));
    return box;
}

}  // namespace Engine
