/*
 * Box shape for the collider base class: the edge lengths are a described field, and SetSize
 * rebuilds the Bullet shape made by CreateShape after changing them.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    static void Describe(FieldList<BoxCollider>& f) {
        f.Inherit<Collider>().Field("_size", &BoxCollider::_size);
    }

    // Full edge lengths before the object's scale.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace Engine
