// The rats demo from levels/: a lone rat lapping its loop with stops and squeaks, and a small
// swarm (two of its three rats run) that circles the post.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/MeshRenderer.h"
#include "game/rats/RatRandomizeOffset.h"
#include "game/rats/RatSpawner.h"
#include "game/rats/SingleRat.h"
#include "tests/game/rats/RatFixture.h"

namespace {

// Plays the rats demo through the fixture's in-memory level source. The constructor puts the click
// sound into the temporary asset folder and the level's JSON into the text source. The test then
// loads that text by name and runs 20 s of frames before it judges the lone rat and the swarm.
class RatsDemoTest : public RatTest::RatFixture {
protected:
    RatsDemoTest() {
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path() / "assets" / "sounds");
        // This overload throws when the copy fails, so a missing sound stops the test here. An
        // unreadable level file would only leave an empty text below.
        fs::copy_file(DUSKROOM_SOURCE_DIR "/assets/sounds/click.wav",
                      dir.Path() / "assets" / "sounds" / "click.wav");
        std::ifstream in(DUSKROOM_FIXTURES_DIR "/levels/demo/RatsDemo.json");
        std::stringstream text;
        text << in.rdbuf();
        levels.texts["RatsDemo"] = text.str();
    }
};

TEST_F(RatsDemoTest, TheLoneRatLapsAndSqueaksAndTheSwarmCirclesThePost) {
    ASSERT_EQ(world.LoadLevelNow("RatsDemo"), "");
    auto& lone = Get<Game::Rats::SingleRat>("LoneRat");
    bool stood = false;
    float farthest = 0;
    // 600 frames of 1/30 s make 20 s. Standing and distance are gathered on the way because the
    // rat laps: its last pose alone could be back near the start.
    for (int frame = 0; frame < 600; ++frame) {
        world.Step(1.0 / 30.0);
        stood = stood || lone.IsStanding();
        farthest = std::max(farthest, glm::length(PositionOf("LoneRat") - glm::vec3(6, 0.1f, 6)));
    }
    EXPECT_TRUE(stood);
    EXPECT_GT(farthest, 4.0f) << "it ran out along the loop";
    // Even at the longest gap 20 s hold about 20 / 2.5 = 8 squeaks, so five leaves slack.
    EXPECT_GE(played.size(), 5u) << "squeaks every 0.8 to 2.5 s over 20 s";

    const auto& swarm = Get<Game::Rats::RatSpawner>("Swarm");
    ASSERT_EQ(swarm.RotatingRats().size(), 2u);
    EXPECT_FALSE(swarm.IsDead()) << "two circling rats of three are not more than 70 %";
    EXPECT_FALSE(Object("Rats/R2").ActiveSelf());
    for (const char* rat : {"Rats/R0", "Rats/R1"}) {
        // Only x and z count for the radius; the height over the post changes separately.
        const glm::vec3 offset = PositionOf(rat) - PositionOf("Post");
        EXPECT_GE(std::hypot(offset.x, offset.z), 1.2f - 1e-4f) << rat;
        EXPECT_LE(std::hypot(offset.x, offset.z), 2.0f + 1e-4f) << rat;
        EXPECT_TRUE(Get<Engine::MeshRenderer>(rat).Block().HasFloat(
            Game::Rats::RatRandomizeOffset::Offset()));
    }
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Error, ""));
    EXPECT_EQ(ExceptionCount(), 0);
}

}  // namespace
