/*
 * Turns a list of local points into a Bullet convex hull, and rebuilds it when SetPoints replaces
 * the list.
 */
#include "engine/physics/ConvexHullCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/log/Log.h"

namespace Engine {

void ConvexHullCollider::SetPoints(std::vector<glm::vec3> points) {
    _points = std::move(points);
    RebuildShape();
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::CreateShape() const {
    if (_points.size() < 4) {
        Log::Error(Path() + ": field _points needs at least 4 points; the collider is left out",
                   this);
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update for each point; the single recalculation after the
    // loop covers them all.
    for (const glm::vec3& p : _points) hull->addPoint(btVector3(p.x, p.y, p.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
}

}  // namespace Engine
