// levels/Corridor.json played by scripted input: the three gates rise as the player comes near,
// the shuttle and the lift carry the player over the gap, a fall into the gap wakes the player at
// the last gate, and the way out loads Epilogue.

#include "tests/game/levels/ShippedLevelFixture.h"

namespace {

using namespace LevelsTest;

class CorridorLevelTest : public ShippedLevelFixture {
protected:
    // Steps onto the waiting platform, which sets off, and rides it across.
    bool Ride(const std::string& platform, float standZ, float leaveZ) {
        if (!WalkTo(0, standZ, 0.2f, 3)) return false;
        if (!Until([&] { return std::abs(At(platform).z - leaveZ) < 0.15f; }, 8,
                   platform + " across"))
            return false;
        EXPECT_LT(std::abs(PlayerAt().z - At(platform).z), 1.0f) << "carried by " << platform;
        return true;
    }
};

TEST_F(CorridorLevelTest, TheGatesOpenThePlatformsCarryAndTheWayOutLeadsToEpilogue) {
    Open("Corridor");
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::CorridorStart); }, 6, "the arrival reply"));
    for (int n = 1; n <= 3; ++n) {
        const std::string gate = "Gate" + std::to_string(n);
        const float z = At(gate).z;
        ASSERT_TRUE(WalkTo(0, z - 2.5f, 0.3f, 15)) << "up to " << gate;
        EXPECT_TRUE(Spoken(ReplyId::CorridorGates));
        Seconds(2.7);
        EXPECT_GT(At(gate).y, 3.5f) << gate << " risen";
        ASSERT_TRUE(WalkTo(0, z + 1.5f, 0.3f, 5)) << "through " << gate;
    }
    ASSERT_TRUE(WalkTo(0, 39.6f, 0.2f, 5));
    EXPECT_NEAR(At("Shuttle").z, 41.0f, 0.01f) << "the shuttle waits for the player";
    ASSERT_TRUE(Ride("Shuttle", 41.3f, 46.0f));
    ASSERT_TRUE(WalkTo(0, 47.0f, 0.3f, 4)) << "onto the island";
    EXPECT_GT(PlayerAt().y, -0.35f) << "on the island or on the lift above it, not fallen";
    EXPECT_NEAR(At("Lift").z, 47.5f, 0.01f) << "the lift waits for the player";
    ASSERT_TRUE(Ride("Lift", 48.0f, 55.0f));
    ASSERT_TRUE(WalkTo(0, 57.0f, 0.3f, 4)) << "off the lift";
    EXPECT_GT(PlayerAt().y, -0.4f) << "on the far floor, not fallen";
    input.KeyEvent(Engine::KeyCode::W, true);
    ASSERT_TRUE(
        Until([&] { return !loads.empty() && loads.back() == "Epilogue"; }, 10, "the way out"));
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(CorridorLevelTest, AFallIntoTheGapWakesThePlayerAtTheLastGate) {
    Open("Corridor");
    Frames(2);
    Player().GetTransform().SetPosition({0, 0.05f, 39.0f});
    Frames(2);
    // Past the shuttle's edge into the gap while it waits: a fall.
    Player().GetTransform().SetPosition({1.6f, 0.05f, 39.5f});
    WalkTo(1.6f, 43.0f, 0.3f, 3);
    ASSERT_TRUE(Until([&] { return PlayerAt().y > -0.1f && PlayerAt().z < 40.0f; }, 5,
                      "the wake at the gate"));
    EXPECT_GT(PlayerAt().z, 37.0f) << "at the last gate, not at the start";
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
