#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// A static triangle mesh: vertices in the object's local space, three indices per triangle.
// Meant for level geometry; two meshes never report a trigger overlap with each other.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    static void Describe(FieldList<MeshCollider>& f) {
        f.Inherit<Collider>()
            .Field("_vertices", &MeshCollider::_vertices)
            .Field("_indices", &MeshCollider::_indices);
    }

    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    struct MeshData;
    std::vector<glm::vec3> _vertices;
    std::vector<int> _indices;
    // Bullet's mesh shape points into this; it lives as long as the shape.
    mutable std::unique_ptr<MeshData> _mesh;
};

}  // namespace Engine
