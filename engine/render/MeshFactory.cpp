/*
 * Generates the built-in shapes as indexed triangles with normals and uvs. Build picks a shape
 * function, which adds vertices through a Builder that writes straight into the mesh, and then
 * derives bounds and tangents from the finished arrays. Shape functions need not care about corner
 * order: Builder::Triangle turns each triangle to match its vertex normals, so those normals must
 * be right before a triangle is added.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float Pi = 3.14159265358979f;

class Builder {
public:
    explicit Builder(MeshData& mesh) : _mesh(mesh) {}

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        _mesh.positions.push_back(p);
        _mesh.normals.push_back(n);
        _mesh.uvs.push_back(uv);
        return static_cast<uint32_t>(_mesh.positions.size() - 1);
    }

    // Orders the corners so the triangle faces along its vertex normals (the mesh's winding rule);
    // degenerate triangles (at sphere poles) are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = _mesh.positions;
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-12f) return;
        glm::vec3 n = _mesh.normals[a] + _mesh.normals[b] + _mesh.normals[c];
        // The sign of the dot tells which way the triangle faces. For the box's +x side, u = z and
        // v = y give a cross product along -x against a normal of +x, so b and c are swapped.
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
    }

    // The corners must run around the outline, because the quad is split along the a-c diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat rectangle centred at `center`, spanning `u` and `v` (full edge vectors).
    void Face(const glm::vec3& center, const glm::vec3& u, const glm::vec3& v,
              const glm::vec3& normal) {
        uint32_t a = Vertex(center - u * 0.5f - v * 0.5f, normal, {0, 0});
        uint32_t b = Vertex(center + u * 0.5f - v * 0.5f, normal, {1, 0});
        uint32_t c = Vertex(center + u * 0.5f + v * 0.5f, normal, {1, 1});
        uint32_t d = Vertex(center - u * 0.5f + v * 0.5f, normal, {0, 1});
        Quad(a, b, c, d);
    }

private:
    MeshData& _mesh;
};

// Each side gets four vertices of its own, 24 in all, since a corner shared between sides could
// hold just one normal and would lose the hard edge.
void BuildBox(Builder& b) {
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    b.Face(x * 0.5f, z, y, x);
    b.Face(-x * 0.5f, z, y, -x);
    b.Face(y * 0.5f, x, z, y);
    b.Face(-y * 0.5f, x, z, -y);
    b.Face(z * 0.5f, x, y, z);
    b.Face(-z * 0.5f, x, y, -z);
}

// Latitude rings from the top pole to the bottom one. A capsule (`stretch` > 0) repeats the
// equator ring: the upper copy moves up by `stretch`, the lower one down, and the band between
// them is the straight part.
void BuildRoundBody(Builder& b, float radius, float stretch) {
    const int segments = 24, rings = 16, half = rings / 2;
    // The capsule has 18 rows instead of 17. Rows 8 and 9 both get lat 8, the equator, with row 8
    // shifted up and row 9 down; from there on r - 1 keeps the lower half on the right latitudes.
    const int rows = stretch > 0.0f ? rings + 2 : rings + 1;
    for (int r = 0; r < rows; ++r) {
        int lat = (stretch > 0.0f && r > half) ? r - 1 : r;
        float theta = Pi * static_cast<float>(lat) / rings;  // 0 at the top
        float y = std::cos(theta), ring = std::sin(theta);
        float shift = r <= half ? stretch : -stretch;
        // The last column repeats the first one's position with u = 1 instead of 0. Without it the
        // last strip of quads would run from u = 23/24 back to 0 and squeeze the whole texture in
        // backwards.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * Pi * static_cast<float>(s) / segments;
            glm::vec3 n(ring * std::cos(phi), y, ring * std::sin(phi));
            b.Vertex(n * radius + glm::vec3(0, shift, 0), n,
                     {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / (rows - 1)});
        }
    }
    // A row holds segments + 1 = 25 vertices, so row 2, column 3 is index 53. This relies on the
    // mesh being empty when the body is started.
    auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s)
            b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
}

void BuildCylinder(Builder& b, int sides) {
    const float radius = 0.5f, half = 1.0f;
    const bool smooth = sides > 8;
    auto corner = [&](int i) {
        // The modulo brings the last corner back to exactly the first one's angle, so the side
        // closes without a rounding gap.
        float phi = 2.0f * Pi * static_cast<float>(i % sides) / static_cast<float>(sides);
        return glm::vec3(std::cos(phi), 0.0f, std::sin(phi));
    };
    for (int i = 0; i < sides; ++i) {
        glm::vec3 c0 = corner(i), c1 = corner(i + 1);
        // The sum of two neighbouring corners points through the middle of the side. It cannot be
        // zero with three or more sides, which the clamp in Build ensures; with two, the corners
        // would cancel out.
        glm::vec3 flat = glm::normalize(c0 + c1);
        glm::vec3 n0 = smooth ? c0 : flat, n1 = smooth ? c1 : flat;
        float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
        // Sides do not share vertices: flat shading needs a different normal on each side, and the
        // seam needs both u = 0 and u = 1.
        uint32_t a = b.Vertex(c0 * radius + glm::vec3(0, -half, 0), n0, {u0, 0});
        uint32_t bb = b.Vertex(c1 * radius + glm::vec3(0, -half, 0), n1, {u1, 0});
        uint32_t c = b.Vertex(c1 * radius + glm::vec3(0, half, 0), n1, {u1, 1});
        uint32_t d = b.Vertex(c0 * radius + glm::vec3(0, half, 0), n0, {u0, 1});
        b.Quad(a, bb, c, d);
    }
    // The caps repeat the rim with vertical normals, so that the edge to the side stays sharp.
    // Both use the same corner order, and Triangle flips it for whichever cap would face inwards.
    for (float sign : {1.0f, -1.0f}) {
        glm::vec3 n(0, sign, 0);
        uint32_t centre = b.Vertex(n * half, n, {0.5f, 0.5f});
        for (int i = 0; i < sides; ++i) {
            glm::vec3 c0 = corner(i), c1 = corner(i + 1);
            uint32_t p0 =
                b.Vertex(c0 * radius + n * half, n, {0.5f + c0.x * 0.5f, 0.5f + c0.z * 0.5f});
            uint32_t p1 =
                b.Vertex(c1 * radius + n * half, n, {0.5f + c1.x * 0.5f, 0.5f + c1.z * 0.5f});
            b.Triangle(centre, p0, p1);
        }
    }
}

}  // namespace

MeshData MeshFactory::Build(MeshKind kind, int sides) {
    MeshData mesh;
    Builder b(mesh);
    switch (kind) {
        case MeshKind::Box:
            mesh.name = "Box";
            BuildBox(b);
            break;
        case MeshKind::Plane:
            mesh.name = "Plane";
            b.Face({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
            break;
        case MeshKind::Quad:
            mesh.name = "Quad";
            b.Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            break;
        case MeshKind::Sphere:
            mesh.name = "Sphere";
            BuildRoundBody(b, 0.5f, 0.0f);
            break;
        case MeshKind::Capsule:
            mesh.name = "Capsule";
            BuildRoundBody(b, 0.5f, 0.5f);
            break;
        case MeshKind::Cylinder: {
            // The name carries the clamped count: asking for 1000 sides gives "Cylinder256".
            int n = std::clamp(sides, MinSides, MaxSides);
            mesh.name = "Cylinder" + std::to_string(n);
            BuildCylinder(b, n);
            break;
        }
        case MeshKind::Obj:
            break;
    }
    mesh.ComputeBounds();
    mesh.ComputeTangents();
    return mesh;
}

}  // namespace Engine
