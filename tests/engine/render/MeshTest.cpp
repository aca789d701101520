/*
 * Checks the built-in shapes and the OBJ text parser by their geometry: sizes, index counts,
 * winding and normals. Both halves rest on one convention, that a triangle a, b, c faces along
 * cross(b - a, c - a). Closed shapes have every triangle tested against it, flat ones and the
 * parsed wedge just their first. The parser is given text directly, and the file name passed with
 * it turns up in its error messages.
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
        // Seen from the origin, the centroid points outward, so an outward normal gives a positive
        // dot product: normal (0, 0, 1) with a centroid at z = 0.5 gives a positive value, the
        // reversed winding a negative one. A triangle without area gives 0 and is counted too.
        if (glm::dot(glm::cross(b - a, c - a), centroid) <= 0.0f) ++inward;
    }
    return inward;
}

}  // namespace

TEST(MeshFactory, BuildsEachKindWithItsSizeAndOutwardWinding) {
    // Extents are half sizes, so the plane is 10 by 10. Flat shapes are not closed: they pass
    // through the origin, where the dot product is 0 and would count as inward. The hexagon's
    // corners nearest to z lie at 60 degrees, hence 0.5 * 0.866 = 0.433.
    struct Case {
        MeshKind kind;
        int sides;
        glm::vec3 extents;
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
        // An empty mesh would pass the multiple-of-three and winding checks below without proving
        // anything.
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
        return glm::normalize(glm::cross(b - a, c - a));
    };
    EXPECT_EQ(facing(MeshFactory::Build(MeshKind::Quad)), glm::vec3(0, 0, -1));
    EXPECT_EQ(facing(MeshFactory::Build(MeshKind::Plane)), glm::vec3(0, 1, 0));
}

TEST(MeshFactory, AHexagonColumnHasSixFlatSidesWithACornerOnPlusX) {
    MeshData hex = MeshFactory::Build(MeshKind::Cylinder, 6);
    EXPECT_EQ(hex.indices.size(), (6 * 2 + 6 * 2) * 3u);  // six side quads, two six-triangle caps
    EXPECT_NEAR(hex.bounds.Max().x, 0.5f, 1e-5f);
    // The first 24 vertices are the sides, four to each, so this relies on the sides being written
    // before the caps.
    for (std::size_t i = 0; i < 24; i += 4)
        EXPECT_EQ(hex.normals[i], hex.normals[i + 1]) << "flat sides";
}

TEST(ObjReader, MirrorsXKeepsTheFaceOutwardAndGivesFlatNormals) {
    std::string error;
    auto mesh =
        ObjReader::Parse("v 0 0 0\nv 2 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n", "wedge.obj", error);
    ASSERT_TRUE(mesh) << error;
    // The corner at x = 2 in the text lands at -2.
    EXPECT_EQ(mesh->bounds.Min().x, -2.0f);
    // Counter-clockwise seen from +z in the file, so it faces +z; mirroring x keeps it facing +z.
    const auto& p = mesh->positions;
    const auto& i = mesh->indices;
    // Mirroring alone would turn the face round: (0,0), (-2,0), (0,1) gives z = -2. The reader
    // must also reverse the corner order to get +2.
    EXPECT_GT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0.0f);
    // The text has no vn line, so this normal comes from the triangle itself.
    EXPECT_EQ(mesh->normals[0], glm::vec3(0, 0, 1));
}

TEST(ObjReader, QuadsAreFannedAndNegativeIndicesCountFromTheEnd) {
    std::string error;
    auto mesh = ObjReader::Parse(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf -4//1 -3//1 -2//1 -1//1\n", "quad.obj",
        error);
    ASSERT_TRUE(mesh) << error;
    // With four vertices, -4 is the first and -1 the last; the quad becomes two triangles, six
    // indices.
    EXPECT_EQ(mesh->indices.size(), 6u);
    EXPECT_EQ(mesh->normals[0], glm::vec3(0, 0, 1));
}

TEST(ObjReader, BadInputNamesTheLine) {
    // Line numbers count from 1; the last message has none because it concerns the whole text.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"v 0 0 0\nv 1 0\n", "bad.obj:2: expected three numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "bad.obj:4: vertex index out of range"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nf 1/x/1 1 1\n", "bad.obj:2: bad face corner"},
        {"# nothing\n", "bad.obj: no faces"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ObjReader::Parse(c.text, "bad.obj", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
