// The impact wave: each column's "_Scale" from its squared distance to the impact object, and
// the writes it skips.

#include "engine/render/ShaderProperty.h"
#include "game/hexagons/Impact.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tests/game/hexagons/HexagonFixture.h"

using Game::Hexagons::Impact;
using Game::Hexagons::RandomizeCubes;
using HexagonTest::Column;
using HexagonTest::Field;

namespace {

const int ScaleId = Engine::ShaderProperty::Id("_Scale");
const int OffsetId = Engine::ShaderProperty::Id("_Offset");

class ImpactTest : public HexagonTest::HexagonFixture {
protected:
    // Columns on the x axis at the given distances from the impact, which starts at the origin.
    void Hall(const std::vector<float>& distances, float minRange, float maxRange) {
        std::vector<std::string> columns;
        for (std::size_t i = 0; i < distances.size(); ++i)
            columns.push_back(Column("C" + std::to_string(i), {distances[i], 0, 0}));
        Load(
            {Field(1.0f, columns, R"(, "_prefab": "Field/C0")"),
             R"({ "name": "Impact", "components": [ { "type": "Impact", "fields": { "_hexagons": "Field",
                   "minRange": )" +
                 std::to_string(minRange) + R"(, "maxRange": )" + std::to_string(maxRange) +
                 " } } ] }"});
        count = distances.size();
    }
    Engine::MeshRenderer& Col(std::size_t i) { return Renderer("Field/C" + std::to_string(i)); }
    // "_Scale" as the column's block has it, or -1 when the block does not set it.
    float ScaleOf(std::size_t i) {
        const auto& block = Col(i).Block();
        return block.HasFloat(ScaleId) ? block.GetFloat(ScaleId) : -1.0f;
    }
    void ClearBlocks() {
        for (std::size_t i = 0; i < count; ++i) Col(i).ClearPropertyBlock();
    }
    bool AnyBlock() {
        for (std::size_t i = 0; i < count; ++i)
            if (Col(i).HasPropertyBlock()) return true;
        return false;
    }
    std::size_t count = 0;
};

TEST_F(ImpactTest, ScaleGrowsWithTheSquaredDistanceBetweenTheRanges) {
    Hall({1, 3, 4, 5, 2, 3.5f}, 4, 16);
    Step();
    const auto& offsets = Get<RandomizeCubes>("Field").Offsets();
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(ScaleOf(0), -1.0f)
        << "inside the inner radius: 0, within 0.01 of the start, so not written";
    EXPECT_NEAR(ScaleOf(1), 5.0f / 12.0f, 1e-6f);
    EXPECT_EQ(ScaleOf(2), 1.0f) << "at the outer radius";
    EXPECT_EQ(ScaleOf(3), 1.0f) << "beyond it";
    EXPECT_EQ(ScaleOf(4), -1.0f) << "exactly at the inner radius the value is 0";
    EXPECT_NEAR(ScaleOf(5), (12.25f - 4.0f) / 12.0f, 1e-6f);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(Col(i).Block().GetFloat(OffsetId), offsets[i])
            << "the phase goes along with the scale";
        EXPECT_FALSE(Col(i).SharedMaterial()->HasFloat(ScaleId)) << "never on the shared material";
        EXPECT_FALSE(Col(i).HasOwnMaterial());
    }
    // The zone travels with the impact object: now column 3 is the near one.
    At("Impact").SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(ScaleOf(0), 1.0f);
    EXPECT_EQ(ScaleOf(3), 0.0f) << "written now, coming down from 1";
    EXPECT_EQ(ScaleOf(2), 0.0f);
    EXPECT_NEAR(ScaleOf(1), 0.0f, 1e-6f);
}

TEST_F(ImpactTest, EqualRangesGiveOnlyZeroOrOne) {
    Hall({1, 2.9f, 3, 5}, 9, 9);
    Step();
    EXPECT_EQ(ScaleOf(0), -1.0f);
    EXPECT_EQ(ScaleOf(1), -1.0f);
    EXPECT_EQ(ScaleOf(2), 1.0f);
    EXPECT_EQ(ScaleOf(3), 1.0f);
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Exception, ""));
}

TEST_F(ImpactTest, ChangesOfAtMostAHundredthAreNotWritten) {
    // Range 0..100 on the squared distance: a column 1 unit away is at exactly 0.01.
    Hall({1, 5, 9}, 0, 100);
    Step();
    auto& impact = Get<Impact>("Impact");
    EXPECT_EQ(ScaleOf(0), -1.0f) << "a change of exactly 0.01 is not written";
    EXPECT_EQ(impact.Powers()[0], 0.0f);
    EXPECT_NEAR(ScaleOf(1), 0.25f, 1e-6f);
    EXPECT_NEAR(ScaleOf(2), 0.81f, 1e-6f);
    // Blocks cleared behind its back show whether anything is written again.
    ClearBlocks();
    At("Impact").SetPosition({0.0004f, 0, 0});  // squared distances change by 0.0072 at most
    Step();
    Step();
    EXPECT_FALSE(AnyBlock()) << "no column changed enough";
    At("Impact").SetPosition({0, 0, 1});  // column 0 goes to 0.02
    Step();
    EXPECT_NEAR(ScaleOf(0), 0.02f, 1e-6f);
    EXPECT_EQ(ScaleOf(1), -1.0f) << "0.25 to 0.26 is no more than 0.01 either";
}

TEST_F(ImpactTest, AChangedColumnCountRebuildsTheCachesAndWritesAfresh) {
    Hall({3, 5}, 4, 16);
    Step();
    ClearBlocks();
    Step();
    EXPECT_FALSE(AnyBlock());
    // A still impact, but 900 more columns (all at the origin, value 0): every stored value
    // starts again from 0, so the two old columns are written again.
    Get<RandomizeCubes>("Field").SpawnHexagonal();
    Step();
    EXPECT_NEAR(ScaleOf(0), 5.0f / 12.0f, 1e-6f);
    EXPECT_EQ(ScaleOf(1), 1.0f);
    EXPECT_EQ(Get<Impact>("Impact").Powers().size(), 902u);
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Exception, ""));
}

TEST_F(ImpactTest, TheWaveFollowsTheFieldWhenTheHallIsTurned) {
    Hall({3, 5}, 4, 16);
    At("Impact").SetPosition({3, 0, 0});
    Step();
    EXPECT_EQ(ScaleOf(0), -1.0f) << "under the impact: 0, not written";
    EXPECT_EQ(ScaleOf(1), -1.0f) << "2 away, at the inner radius: 0";
    // The hall turns a quarter about y under a still impact: the columns go to z = -3 and -5,
    // 18 and 34 away (squared), both beyond the outer radius.
    At("Field").SetEulerAngles({0, 90, 0});
    Step();
    EXPECT_EQ(ScaleOf(0), 1.0f);
    EXPECT_EQ(ScaleOf(1), 1.0f);
    // And the impact moving over the turned hall finds them where they now stand.
    At("Impact").SetPosition({0, 0, -5});
    Step();
    EXPECT_EQ(ScaleOf(0), 0.0f) << "2 away in the turned hall";
    EXPECT_EQ(ScaleOf(1), 0.0f);
}

TEST_F(ImpactTest, WithoutAFieldItSaysSoOnceAndDrivesNothing) {
    Load(
        {R"({ "name": "Impact", "components": [ { "type": "Impact", "fields": { "minRange": 1, "maxRange": 2 } } ] })"});
    Step();
    Step();
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "Impact:Impact: _hexagons names no hexagon field"));
    EXPECT_EQ(capture->entries.size(), 1u);
}

}  // namespace
