#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// Upright along the object's local y axis; `_height` is the full height, caps included.
class CapsuleCollider : public Collider {
public:
    static void Describe(FieldList<CapsuleCollider>& f) {
        f.Inherit<Collider>()
            .Field("_radius", &CapsuleCollider::_radius)
            .Field("_height", &CapsuleCollider::_height);
    }

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetSize(float radius, float height);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;
    glm::vec3 ShapeScale(const glm::vec3& lossyScale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace Engine
