/*
 * Checks a mesh's index list and builds a Bullet triangle shape from it. SetMesh stores both
 * arrays before it rebuilds, so CreateShape reads vertices and indices that belong together. When
 * MeshProblem returns a message, CreateShape logs it and returns null instead of a shape.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <string>

#include "engine/log/Log.h"

namespace Engine {

struct MeshCollider::MeshData {
    btTriangleMesh triangles;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    RebuildShape();
}

static std::string MeshProblem(const std::vector<glm::vec3>& vertices,
                               const std::vector<int>& indices) {
    if (indices.empty()) return "field _indices is empty";
    if (indices.size() % 3 != 0)
        return "field _indices holds " + std::to_string(indices.size()) +
               " entries, not a multiple of 3";
    // Valid indices run from 0 to vertices.size() - 1: with 4 vertices, 3 passes while 4 and -1
    // are reported. CreateShape relies on this, as it reads the vertices without further checks.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
            return "field _indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
                   " is not a vertex (" + std::to_string(vertices.size()) + " in _vertices)";
    return "";
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() const {
    if (std::string problem = MeshProblem(_vertices, _indices); !problem.empty()) {
        Log::Error(Path() + ": " + problem + "; the collider is left out", this);
        return nullptr;
    }
    auto data = std::make_unique<MeshData>();
    for (std::size_t i = 0; i < _indices.size(); i += 3) {
        const glm::vec3& a = _vertices[_indices[i]];
        const glm::vec3& b = _vertices[_indices[i + 1]];
        const glm::vec3& c = _vertices[_indices[i + 2]];
        data->triangles.addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z),
                                    btVector3(c.x, c.y, c.z));
    }
    // The shape keeps a pointer to the triangles, not a copy. Moving the unique_ptr into _mesh
    // leaves their address unchanged, so that pointer stays good after this function returns.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(&data->triangles, true);
    _mesh = std::move(data);
    return shape;
}

}  // namespace Engine
