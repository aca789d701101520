// The hexagon field: its lattice table, snapping onto it, the columns' random phases and the
// authoring operations that build a full field.

#include <set>

#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/render/ShaderProperty.h"
#include "game/hexagons/HexPosition.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tests/game/hexagons/HexagonFixture.h"

using Game::Hexagons::HexPosition;
using Game::Hexagons::RandomizeCubes;
using HexagonTest::Column;
using HexagonTest::Field;
using HexagonTest::Vec;

namespace {

class HexagonFieldTest : public HexagonTest::HexagonFixture {
protected:
    // Text of one object that snaps itself to the lattice. The name goes in unescaped, so it must
    // not contain quotes or backslashes.
    std::string Prop(const std::string& name, glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
        return R"({ "name": ")" + name + R"(", "position": )" + Vec(position) +
               R"(, "rotation": )" + Vec(euler) +
               R"(, "components": [ { "type": "HexPosition" } ] })";
    }
    static int OffsetId() { return Engine::ShaderProperty::Id("_Offset"); }
};

float Yaw(const Engine::Transform& t) { return t.EulerAngles().y; }

TEST_F(HexagonFieldTest, TheLatticeTableHoldsTheWorkedPoints) {
    struct Case {
        float size;
        std::size_t index;
        glm::vec2 expected;
    };
    // Entry i * 100 + j is size * (1.299038 * (i + j), 0.75 * (i - j)), with i and j from 0 to 99.
    // Entry 101 has i = j = 1 and gives (2.598076, 0); entry 99 has i = 0, j = 99 and gives
    // (128.6047, -74.25).
    const Case cases[] = {
        {1.0f, 0, {0.0f, 0.0f}},         {1.0f, 1, {1.299038f, -0.75f}},
        {1.0f, 100, {1.299038f, 0.75f}}, {1.0f, 101, {2.598076f, 0}},
        {1.0f, 9999, {257.2094f, 0.0f}}, {1.0f, 99, {128.6047f, -74.25f}},
        {2.0f, 101, {5.196152f, 0}},     {0.5f, 100, {0.649519f, 0.375f}},
    };
    for (const Case& c : cases) {
        // The table is shared by the whole class rather than kept per field, so each load replaces
        // it with one for the new size. No frame is needed for that.
        Load({Field(c.size, {})});
        const auto& table = RandomizeCubes::AllowedPositions();
        // Fatal, because the cases index up to entry 9999.
        ASSERT_EQ(table.size(), 10000u);
        EXPECT_NEAR(table[c.index].x, c.expected.x, 1e-3f)
            << "size " << c.size << " entry " << c.index;
        EXPECT_NEAR(table[c.index].y, c.expected.y, 1e-3f)
            << "size " << c.size << " entry " << c.index;
    }
    // The field of the last case is still loaded, so these are the measures for size 0.5: height 2
    // * 0.5, vertical spacing three quarters of that, width the height times sqrt(3) / 2.
    auto& field = Get<RandomizeCubes>("Field");
    EXPECT_FLOAT_EQ(field.Height(), 1.0f);
    EXPECT_FLOAT_EQ(field.Vert(), 0.75f);
    EXPECT_NEAR(field.Width(), 0.8660254f, 1e-6f);
    // Neighbouring points along either lattice step are 1.5 * size apart.
    const auto& table = RandomizeCubes::AllowedPositions();
    EXPECT_NEAR(glm::length(table[1] - table[0]), 0.75f, 1e-5f);
    EXPECT_NEAR(glm::length(table[100] - table[0]), 0.75f, 1e-5f);
    EXPECT_NEAR(glm::length(table[101] - table[1]), 0.75f, 1e-5f);
}

TEST_F(HexagonFieldTest, ObjectsSnapToTheFirstCloseLatticePointKeepingTheirHeight) {
    struct Case {
        float size;
        glm::vec3 from, to;
        float yaw;  // 60 degrees per entry index, plus 30
    };
    // The last case tells the first match from the nearest: at size 0.4 the object is 0.3002 from
    // entry 0 and 0.2998 from entry 100, yet entry 0 is taken. For the first case, 60 * 100 + 30 =
    // 6030 degrees is 270 after 16 full turns.
    const Case cases[] = {
        {1.0f, {1.2f, 3, 0.7f}, {1.299038f, 3, 0.75f}, 270},   // entry 100: 6030 degrees
        {1.0f, {2.5f, -1, 0.1f}, {2.598076f, -1, 0}, 330},     // entry 101
        {1.0f, {0.1f, 0, -0.1f}, {0, 0, 0}, 30},               // entry 0
        {1.0f, {1.3f, 2, -0.8f}, {1.299038f, 2, -0.75f}, 90},  // entry 1
        // Spacing 0.6: entries 0, 1 and 100 are all within reach; the lowest index wins.
        {0.4f, {0.26f, 1, 0.15f}, {0, 1, 0}, 30},
    };
    for (const Case& c : cases) {
        // Snapping is done by the time Load returns. The authored yaw of 10 is replaced, not added
        // to: entry 0 gives 30, not 40.
        Load({Field(c.size, {}), Prop("Prop", c.from, {0, 10, 0})});
        const Engine::Transform& t = At("Prop");
        EXPECT_NEAR(glm::length(t.Position() - c.to), 0.0f, 1e-4f)
            << Vec(c.from) << " went to " << Vec(t.Position());
        EXPECT_NEAR(Yaw(t), c.yaw, 1e-2f) << Vec(c.from);
        EXPECT_NEAR(t.EulerAngles().x, 0.0f, 1e-3f);
    }
}

TEST_F(HexagonFieldTest, AnObjectFarFromEveryPointStaysAndSnapsOnlyWhenEnabled) {
    // Far's closest point is entry 100, about 0.715 away and out of reach, so neither its position
    // nor its yaw may change. Near is about 0.28 from entry 0 and is snapped there during the
    // load.
    Load(
        {Field(1.0f, {}), Prop("Far", {0.6f, 0, 0.6f}, {0, 10, 0}), Prop("Near", {0.2f, 5, 0.2f})});
    EXPECT_EQ(At("Far").Position(), glm::vec3(0.6f, 0, 0.6f));
    EXPECT_NEAR(Yaw(At("Far")), 10.0f, 1e-3f);
    // Moved during play it stays where it is put, until it is enabled again.
    At("Near").SetPosition({1.25f, 5, 0.8f});
    Step();
    Step();
    EXPECT_EQ(At("Near").Position(), glm::vec3(1.25f, 5, 0.8f));
    auto& snap = Get<HexPosition>("Near");
    snap.SetEnabled(false);
    // Enabling snaps at once, with no frame in between; the object stands about 0.07 from entry
    // 100 and keeps its height of 5.
    snap.SetEnabled(true);
    EXPECT_NEAR(glm::length(At("Near").Position() - glm::vec3(1.299038f, 5, 0.75f)), 0.0f, 1e-4f);
}

TEST_F(HexagonFieldTest, EveryActiveColumnRendererGetsItsOwnPhaseThroughItsBlock) {
    // Seeded before the load, so that whatever the field draws comes after it and can be repeated
    // below.
    Engine::Random::Seed(42);
    Load({Field(1.0f,
                {Column("A", {0, 0, 0}), Column("B", {1, 0, 0}), Column("Off", {2, 0, 0}, false),
                 Column("C", {3, 0, 0}), Column("D", {4, 0, 0})})});
    Step();
    auto& field = Get<RandomizeCubes>("Field");
    // A copy, because later loads replace the field and these numbers are compared with the new
    // ones.
    const std::vector<float> offsets = field.Offsets();
    ASSERT_EQ(offsets.size(), 4u) << "the inactive column's renderer is skipped";
    // Hexagons also counts the inactive column, so the two lists do not line up: offsets[2]
    // belongs to C, while Hexagons()[2] is Off.
    EXPECT_EQ(field.Hexagons().size(), 5u) << "every direct child is a column";
    EXPECT_EQ(std::set<float>(offsets.begin(), offsets.end()).size(), 4u) << "all different";
    const char* names[] = {"Field/A", "Field/B", "Field/C", "Field/D"};
    for (std::size_t i = 0; i < 4; ++i) {
        Engine::MeshRenderer& r = Renderer(names[i]);
        EXPECT_GE(offsets[i], 0.0f);
        EXPECT_LE(offsets[i], 10000.0f);
        // The phase travels in the renderer's property block, which lets the columns differ while
        // they go on sharing one material, whose own value stays -1.
        EXPECT_EQ(r.Block().GetFloat(OffsetId()), offsets[i]) << names[i];
        EXPECT_FALSE(r.HasOwnMaterial()) << "no material instance is made";
        EXPECT_EQ(r.SharedMaterial()->GetFloat(OffsetId()), -1.0f)
            << "the shared material is untouched";
    }
    EXPECT_FALSE(Renderer("Field/Off").HasPropertyBlock());
    EXPECT_EQ(world.Clock().TargetFrameRate(), RandomizeCubes::TargetFrameRate);

    // The same seed gives the same phases; another seed others.
    Engine::Random::Seed(42);
    // Off is left out this time. Getting the same four numbers shows that an inactive column uses
    // up no draw, which would have shifted the phases of C and D.
    Load({Field(1.0f, {Column("A", {0, 0, 0}), Column("B", {1, 0, 0}), Column("C", {3, 0, 0}),
                       Column("D", {4, 0, 0})})});
    Step();
    EXPECT_EQ(Get<RandomizeCubes>("Field").Offsets(), offsets);
    Engine::Random::Seed(43);
    Load({Field(1.0f, {Column("A", {0, 0, 0})})});
    Step();
    EXPECT_NE(Get<RandomizeCubes>("Field").Offsets()[0], offsets[0]);
}

TEST_F(HexagonFieldTest, TheAuthoringOperationsBuildAndArrangeAThirtyByThirtyField) {
    // The prefab is an ordinary object of the same level, named by path. The extra field text
    // starts with a comma because it is appended to fields already written.
    Load({Field(1.0f, {}, R"(, "_prefab": "Template")"),
          R"({ "name": "Template", "scale": [1, 3, 1], "components": [ { "type": "MeshRenderer",
               "fields": { "_mesh": { "kind": "Cylinder", "sides": 6 } } } ] })"});
    Step();
    auto& field = Get<RandomizeCubes>("Field");
    // Arranging works on columns that exist, so SpawnHexagonal has to come first.
    EXPECT_THROW(field.ArrangeHexagonal(), std::runtime_error) << "no columns yet";
    field.SpawnHexagonal();
    ASSERT_EQ(field.Hexagons().size(), 900u);
    field.ArrangeHexagonal();
    const Engine::MeshRenderer& model = Renderer("Template");
    std::set<int> turns;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            // The strides differ: columns are stored 30 to a row but lattice points 100 to a row,
            // so column (1, 0) is number 30 here and takes table entry 100.
            Engine::SceneObject& column =
                *field.Hexagons()[static_cast<std::size_t>(i * 30 + j)].Get();
            ASSERT_EQ(column.Name(), std::to_string(i) + "  " + std::to_string(j));
            ASSERT_EQ(column.Parent(), world.Find("Field"));
            const glm::vec3 p = column.GetTransform().Position();
            const glm::vec2 lattice =
                RandomizeCubes::AllowedPositions()[static_cast<std::size_t>(i * 100 + j)];
            ASSERT_NEAR(p.x, lattice.x, 1e-3f) << column.Name();
            ASSERT_NEAR(p.z, lattice.y, 1e-3f) << column.Name();
            ASSERT_EQ(p.y, 0.0f);
            const float yaw = Yaw(column.GetTransform());
            // Recovers the number of sixths from the angle, for example 1 from 90 and 5 from 330;
            // the check after it rejects a yaw that is merely near such a step.
            const int turn = static_cast<int>(std::lround((yaw - 30.0f) / 60.0f));
            ASSERT_NEAR(yaw, 30.0f + 60.0f * turn, 1e-2f) << "one of six orientations";
            turns.insert(turn);
            auto* renderer = column.GetComponent<Engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            // Spawned columns must carry the template's mesh source and its scale of (1, 3, 1),
            // not defaults.
            EXPECT_EQ(renderer->Source(), model.Source());
            EXPECT_EQ(column.GetTransform().LocalScale(), glm::vec3(1, 3, 1));
        }
    // Each of the six orientations has to turn up somewhere among the 900 columns, so a field that
    // is all turned one way fails.
    EXPECT_EQ(turns.size(), 6u);
}

}  // namespace
