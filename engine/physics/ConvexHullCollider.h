#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// The convex hull of a point cloud in the object's local space.
class ConvexHullCollider : public Collider {
public:
    static void Describe(FieldList<ConvexHullCollider>& f) {
        f.Inherit<Collider>().Field("_points", &ConvexHullCollider::_points);
    }

    const std::vector<glm::vec3>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec3> points);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    std::vector<glm::vec3> _points;
};

}  // namespace Engine
