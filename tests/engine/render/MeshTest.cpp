/*
 * Checks the geometry that the mesh factory and the OBJ reader produce: sizes, winding, normals,
 * error messages and tangents. Two helpers walk the index list a triangle at a time and return the
 * number of faults, so the tests expect zero from them. Both take cross(b - a, c - a) or the uv
 * gradient as the truth and compare the stored data with it. They index the vertex arrays without
 * checking, so the tests look at the array sizes first.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshFactory.h"
#include "engine/render/ObjReader.h"

using namespace Engine;

namespace {

// Every triangle of a convex mesh centred on the origin must face away from the centre.
int InwardTriangles(const MeshData& mesh) {
    int inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 &a = mesh.positions[mesh.indices[i]],
                        &b = mesh.positions[mesh.indices[i + 1]],
                        &c = mesh.positions[mesh.indices[i + 2]];
        glm::vec3 centroid = (a + b + c) / 3.0f;
        // For a corner on each positive axis at distance 1, the cross product is (1, 1, 1) and the
        // centroid (1/3, 1/3, 1/3), so the dot product is 1 and the triangle faces outward. A
        // triangle with no area gives 0 and is counted as a fault too.
        if (glm::dot(glm::cross(b - a, c - a), centroid) <= 0.0f) ++inward;
    }
    return inward;
}

}  // namespace

TEST(MeshFactory, BuildsEachKindWithItsSizeAndOutwardWinding) {
    struct Case {
        MeshKind kind;
        int sides;
        // Half sizes, measured from the middle. The six-sided column has corners at +x and -x, so
        // its furthest corners in z sit at 60 degrees: 0.5 * sin 60 = 0.433 instead of 0.5.
        glm::vec3 extents;
        // Only closed shapes get the winding check. In a flat sheet through the origin the
        // centroid lies at right angles to the normal, so the dot product is 0 and every triangle
        // would count as inward.
        bool closed;
    } cases[] = {
        {MeshKind::Box, 0, {0.5f, 0.5f, 0.5f}, true},
        {MeshKind::Plane, 0, {5, 0, 5}, false},
        {MeshKind::Quad, 0, {0.5f, 0.5f, 0}, false},
        {MeshKind::Sphere, 0, {0.5f, 0.5f, 0.5f}, true},
        {MeshKind::Capsule, 0, {0.5f, 1.0f, 0.5f}, true},
        {MeshKind::Cylinder, 6, {0.5f, 1.0f, 0.5f * 0.8660254f}, true},
        {MeshKind::Cylinder, 32, {0.5f, 1.0f, 0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << EnumName(c.kind) << " " << c.sides);
        MeshData mesh = MeshFactory::Build(c.kind, c.sides);
        // An empty mesh would pass the size comparisons and the winding check below, so the test
        // stops here instead.
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
        EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
        EXPECT_NEAR(mesh.bounds.extents.x, c.extents.x, 1e-3f);
        EXPECT_NEAR(mesh.bounds.extents.y, c.extents.y, 1e-3f);
        EXPECT_NEAR(mesh.bounds.extents.z, c.extents.z, 1e-2f);
        if (c.closed) {
            EXPECT_EQ(InwardTriangles(mesh), 0);
        }
    }
}

TEST(MeshFactory, QuadAndPlaneFaceTheirDocumentedWays) {
    auto facing = [](const MeshData& mesh) {
        const glm::vec3 &a = mesh.positions[mesh.indices[0]], &b = mesh.positions[mesh.indices[1]],
                        &c = mesh.positions[mesh.indices[2]];
        // Only the first triangle is read, which is enough for a flat shape whose triangles all
        // wind the same way.
        return glm::normalize(glm::cross(b - a, c - a));
    };
    EXPECT_EQ(facing(MeshFactory::Build(MeshKind::Quad)), glm::vec3(0, 0, -1));
    EXPECT_EQ(facing(MeshFactory::Build(MeshKind::Plane)), glm::vec3(0, 1, 0));
}

TEST(MeshFactory, AHexagonColumnHasSixFlatSidesWithACornerOnPlusX) {
    MeshData hex = MeshFactory::Build(MeshKind::Cylinder, 6);
    EXPECT_EQ(hex.indices.size(), (6 * 2 + 6 * 2) * 3u);  // six side quads, two six-triangle caps
    // With a flat side towards +x instead of a corner, the bounds would reach only 0.433.
    EXPECT_NEAR(hex.bounds.Max().x, 0.5f, 1e-5f);
    // Relies on the side vertices coming first, four to a side. Sides do not share vertices, so
    // each can have its own normal.
    for (std::size_t i = 0; i < 24; i += 4)
        EXPECT_EQ(hex.normals[i], hex.normals[i + 1]) << "flat sides";
}

TEST(ObjReader, MirrorsXKeepsTheFaceOutwardAndGivesFlatNormals) {
    std::string error;
    auto mesh =
        ObjReader::Parse("v 0 0 0\nv 2 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n", "wedge.obj", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->bounds.Min().x, -2.0f);
    // Counter-clockwise seen from +z in the file, so it faces +z; mirroring x keeps it facing +z.
    const auto& p = mesh->positions;
    const auto& i = mesh->indices;
    // Mirroring alone turns the corners into (0, 0), (-2, 0), (0, 1), whose cross product has z =
    // -2. The reader has to reverse the index order as well to bring it back to +2.
    EXPECT_GT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0.0f);
    // The text has no vn line, so this normal was worked out from the face.
    EXPECT_EQ(mesh->normals[0], glm::vec3(0, 0, 1));
}

TEST(ObjReader, QuadsAreFannedAndNegativeIndicesCountFromTheEnd) {
    std::string error;
    // With four vertices read so far, -4 is the first and -1 the fourth, so the face is 1 2 3 4.
    // The fan splits it into two triangles, hence six indices.
    auto mesh = ObjReader::Parse(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf -4//1 -3//1 -2//1 -1//1\n", "quad.obj",
        error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->indices.size(), 6u);
    EXPECT_EQ(mesh->normals[0], glm::vec3(0, 0, 1));
}

TEST(ObjReader, BadInputNamesTheLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"v 0 0 0\nv 1e400 0 0\n", "bad.obj:2: a number out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "bad.obj:4: vertex index out of range in \"4\""},
        // A lone carriage return ends a line too; comments and blank faces are not counted.
        {"v 0 0 0\r\n# f 9 9 9\rv 1 0 0\nf \nv 0 1 0\nf 1 2 3\nf 3 -4 1\n",
         "bad.obj:7: vertex index out of range in \"-4\""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//2\n",
         "bad.obj:5: normal index out of range in \"3//2\""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n", "bad.obj:4: texture index out of range"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nf x 1 1\n", "bad.obj:2: bad face corner \"x\""},
        {"# nothing\n", "bad.obj: no faces"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ObjReader::Parse(c.text, "bad.obj", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

namespace {

// For every triangle with a usable uv gradient: each corner's tangent lies in the surface and
// points the way u grows, and cross(normal, tangent) * w the way v grows (what a normal map's
// red and green axes mean). Returns the corners that break it.
int TangentFaults(const MeshData& mesh) {
    int faults = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const glm::vec3 e1 = mesh.positions[b] - mesh.positions[a];
        const glm::vec3 e2 = mesh.positions[c] - mesh.positions[a];
        const glm::vec2 d1 = mesh.uvs[b] - mesh.uvs[a], d2 = mesh.uvs[c] - mesh.uvs[a];
        // Twice the signed area of the triangle in uv space: negative when the texture is
        // mirrored, near zero when the uvs collapse to a line or point. The latter is skipped, as
        // there is no direction to compare with and the division below would blow up.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-8f) continue;
        // Solves e1 = d1.x * U + d1.y * V and e2 = d2.x * U + d2.y * V for the surface directions
        // U and V. With e1 along x, e2 along y, d1 = (-1, 0) and d2 = (0, 1), det is -1, U is -x
        // and V stays +y.
        const glm::vec3 alongU = (e1 * d2.y - e2 * d1.y) / det;
        const glm::vec3 alongV = (e2 * d1.x - e1 * d2.x) / det;
        for (uint32_t i : {a, b, c}) {
            const glm::vec3 n = glm::normalize(mesh.normals[i]);
            const glm::vec3 tangent = glm::vec3(mesh.tangents[i]);
            const glm::vec3 bitangent = glm::cross(n, tangent) * mesh.tangents[i].w;
            // The tangent need only point within 90 degrees of the gradient, not along it, because
            // a vertex shared by several triangles has one tangent for all of them.
            if (std::abs(glm::dot(tangent, n)) > 1e-3f || glm::dot(tangent, alongU) <= 0.0f ||
                glm::dot(bitangent, alongV) <= 0.0f)
                ++faults;
        }
    }
    return faults;
}

}  // namespace

TEST(MeshTangents, FollowTheUvDirectionsOnEveryBuiltInShapeAndOnMirroredObjUvs) {
    struct Case {
        const char* name;
        MeshData mesh;
    };
    std::string error;
    auto obj = [&](const char* text) {
        auto mesh = ObjReader::Parse(text, "tangents.obj", error);
        EXPECT_TRUE(mesh) << error;
        return mesh ? *mesh : MeshData{};
    };
    const Case cases[] = {
        {"box", MeshFactory::Build(MeshKind::Box)},
        {"plane", MeshFactory::Build(MeshKind::Plane)},
        {"quad", MeshFactory::Build(MeshKind::Quad)},
        {"sphere", MeshFactory::Build(MeshKind::Sphere)},
        {"hexagon column", MeshFactory::Build(MeshKind::Cylinder, 6)},
        // The reader mirrors x, which turns the uv frame's handedness.
        {"obj quad", obj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                         "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n")},
        // The same quad with its texture mirrored in u.
        {"obj quad, mirrored uv", obj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 1 0\nvt 0 0\n"
                                      "vt 0 1\nvt 1 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TangentFaults reads a tangent for each vertex index, so a short array must end the test
        // before that call.
        ASSERT_EQ(c.mesh.tangents.size(), c.mesh.positions.size());
        EXPECT_EQ(TangentFaults(c.mesh), 0);
    }
    // Picks the two OBJ quads by their place in the table, so cases added before them shift these
    // indices. Both have the same positions and normal and differ only in the direction of u.
    EXPECT_NE(cases[5].mesh.tangents[0].w, cases[6].mesh.tangents[0].w)
        << "mirrored uvs flip the handedness";
}

TEST(MeshTangents, AVertexWithoutUvGradientStillGetsATangentInItsSurface) {
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.uvs = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};  // one texel stretched over it
    // This order makes cross(b - a, c - a) equal +y, in agreement with the normals above.
    mesh.indices = {0, 2, 1};
    mesh.ComputeTangents();
    for (const glm::vec4& t : mesh.tangents) {
        // A zero or NaN tangent, the likely result of dividing by the empty uv area, fails this
        // check.
        EXPECT_NEAR(glm::length(glm::vec3(t)), 1.0f, 1e-5f);
        // The normal is +y, so a tangent without a y part lies in the surface; which way it points
        // there is left open.
        EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    }
}
