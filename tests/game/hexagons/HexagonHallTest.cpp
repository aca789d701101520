// The demo hall (a test fixture): 36 columns snapped onto the lattice and a wave that travels
// along the field's diagonal.

#include <cmath>

#include "engine/render/RenderAssets.h"
#include "engine/render/ShaderProperty.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tests/game/hexagons/HexagonFixture.h"

using Game::Hexagons::RandomizeCubes;

namespace {

class HexagonHallTest : public HexagonTest::HexagonFixture {
protected:
    HexagonHallTest() : files(registry, DUSKROOM_FIXTURES_DIR "/levels/demo") {
        // The columns' material is a file of the game's assets.
        Engine::RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        world.SetLevelSource(&files);
    }
    Engine::LevelLoader files;
};

TEST_F(HexagonHallTest, ColumnsSitOnTheLatticeAndTheWaveLowersThoseItPasses) {
    ASSERT_EQ(world.LoadLevelNow("HexagonDemo"), "");
    const int scale = Engine::ShaderProperty::Id("_Scale");
    auto scaleOf = [&](const char* column) {
        const auto& block = Renderer(std::string("Field/") + column).Block();
        return block.HasFloat(scale) ? block.GetFloat(scale) : -1.0f;
    };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const std::string name = std::to_string(i) + "  " + std::to_string(j);
            const Engine::Transform& t = At("Field/" + name);
            const glm::vec2 point =
                RandomizeCubes::AllowedPositions()[static_cast<std::size_t>(i * 100 + j)];
            EXPECT_EQ(t.Position(), glm::vec3(point.x, 0, point.y))
                << name << " is snapped exactly";
            EXPECT_NEAR(std::fmod(t.EulerAngles().y - 30.0f + 360.0f, 60.0f), 0.0f, 1e-2f) << name;
        }
    Step();
    auto& field = Get<RandomizeCubes>("Field");
    EXPECT_EQ(field.Hexagons().size(), 36u);
    EXPECT_EQ(field.Offsets().size(), 36u);
    EXPECT_EQ(scaleOf("0  0"), -1.0f) << "under the wave at the start: 0, left unwritten";
    EXPECT_EQ(scaleOf("5  5"), 1.0f);
    for (int frame = 0; frame < 300; ++frame) Step();  // 5 s at 2 units a second: x = 10
    // Left behind. The last write may stop short of 1 by up to the 0.01 that is not written.
    EXPECT_NEAR(scaleOf("0  0"), 1.0f, 0.01f);
    EXPECT_EQ(scaleOf("4  4"), 0.0f) << "at x 10.4, now under the wave";
    EXPECT_GT(scaleOf("3  3"), 0.0f);
    EXPECT_LT(scaleOf("3  3"), 1.0f) << "at x 7.8, on the wave's slope";
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Error, ""));
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Exception, ""));
}

}  // namespace
