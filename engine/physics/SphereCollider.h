/*
 * A collider described by one number, the radius (0.5 until set); CreateShape hands its Bullet
 * shape over to the caller, and Describe takes in the base class's fields first.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    static void Describe(FieldList<SphereCollider>& f) {
        f.Inherit<Collider>().Field("_radius", &SphereCollider::_radius);
    }

    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    glm::vec3 ShapeScale(const glm::vec3& lossyScale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
