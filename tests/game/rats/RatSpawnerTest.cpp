// The rat swarm: release by rate after the delay, running the paths, circling the target, the
// second wave, and the kill that moves the game on to "Hexagons".

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/death/HeartBeat.h"
#include "game/rats/RatSpawner.h"
#include "tests/game/death/DeathFixture.h"
#include "tests/game/rats/RatFixture.h"

namespace {

using Game::Rats::RatSpawner;
using RatTest::ExpectNear;
using RatTest::PathObject;

constexpr double Dt = 0.125;

// `count` inactive rats "Rats/R0".. parked far away, and the spawner on "Spawner" releasing them
// toward `target`; `fields` adds to or overrides the spawner's fields.
std::vector<std::string> Swarm(int count, const std::string& target, const std::string& fields) {
    std::string rats, list;
    for (int i = 0; i < count; ++i) {
        const std::string name = "R" + std::to_string(i);
        rats += std::string(i ? ", " : "") + R"({ "name": ")" + name +
                R"(", "active": false, "position": [50, 50, 50] })";
        list += std::string(i ? ", " : "") + "\"Rats/" + name + "\"";
    }
    return {
        R"({ "name": "Rats", "children": [ )" + rats + " ] }",
        R"({ "name": "Spawner", "components": [ { "type": "RatSpawner", "fields": { "_rats": [ )" +
            list + R"( ], "_target": ")" + target + "\"" + (fields.empty() ? "" : ", " + fields) +
            " } } ] }"};
}

const char* const Heart = R"({ "name": "Heart", "components": [
    { "type": "AudioSource", "fields": { "_clip": "sounds/heartbeat.wav", "_loop": true } },
    { "type": "HeartBeat", "fields": { "HeartBeatSource": ".:AudioSource", "IncreaseTime": 1, "DecreaseTime": 1,
      "VolumeRange": { "_min": 0.5, "_max": 1 }, "PitchRange": { "_min": 1, "_max": 2 }, "DurationRange": { "_min": 1, "_max": 1 } } } ] })";

class RatSpawnerTest : public RatTest::RatFixture {
protected:
    RatSpawnerTest() { WriteClip("heartbeat", 0.5); }

    // A target at (0, 1, 0), the heart, a straight path "Along" from (0, 1, 8) toward it on whole
    // units (clockwise +1, the swarm's path unless `fields` names others) and the swarm.
    void LoadSwarm(int count, const std::string& fields,
                   const std::vector<std::string>& extra = {}) {
        std::vector<std::string> objects{
            R"({ "name": "Target", "position": [0, 1, 0] })", Heart,
            PathObject("Along", {{0, 1, 8}, {0, 1, 0}}, 9, R"("clockwise": 1)")};
        objects.insert(objects.end(), extra.begin(), extra.end());
        const std::string paths =
            fields.find("_splines") == std::string::npos ? R"("_splines": ["Along"], )" : "";
        for (const std::string& o : Swarm(count, "Target", paths + fields)) objects.push_back(o);
        Load(objects);
    }
    RatSpawner& Spawner() { return Get<RatSpawner>("Spawner"); }
    bool Released(int i) { return Object("Rats/R" + std::to_string(i)).ActiveSelf(); }
};

TEST_F(RatSpawnerTest, AfterItsDelayTheHeartRacesAndRatsGoAtTheRateButNeverTheLast) {
    // Defaults: a delay of 1.5 s; 2 rats a second.
    LoadSwarm(10, R"("_ratsPerSecond": 2, "_speed": 0.5, "_minRadius": 1, "_maxRadius": 1)");
    auto& heart = Get<Game::EndGame::HeartBeat>("Heart");
    std::vector<int> releaseFrames;
    for (int frame = 1; frame <= 100; ++frame) {
        const int before = Spawner().NextRat();
        world.Step(Dt);
        // Raised once, in the frame the delay runs out; its cycle is 3 s long.
        if (frame <= 20) {
            EXPECT_EQ(heart.IsRaised(), frame >= 12) << "frame " << frame;
        }
        for (int i = before; i < Spawner().NextRat(); ++i) releaseFrames.push_back(frame);
    }
    // The clock starts at -1 when the delay runs out (frame 12): the first rat 1 + 0.5 s after,
    // in the first frame past it, then one every 0.5 s.
    EXPECT_EQ(releaseFrames, (std::vector<int>{25, 29, 33, 37, 41, 45, 49, 53, 57}));
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Released(i)) << i;
    EXPECT_FALSE(Released(9)) << "the last rat stays where it is";
    EXPECT_EQ(PositionOf("Rats/R9"), glm::vec3(50, 50, 50));
    EXPECT_EQ(Spawner().ActiveRats().size() + Spawner().RotatingRats().size(), 9u);
}

TEST_F(RatSpawnerTest, ALongFrameReleasesSeveralRatsThatAllRunOnTheirPathThatFrame) {
    LoadSwarm(
        10,
        R"("_delay": 0.125, "_ratsPerSecond": 4, "_speed": 1.75, "_minRadius": 1, "_maxRadius": 1)");
    world.Step(Dt);
    EXPECT_EQ(Spawner().NextRat(), 0);
    // The release clock reaches 1.0 in one 2 s frame: three intervals of 0.25 are passed.
    world.Step(2.0);
    ASSERT_EQ(Spawner().NextRat(), 3);
    // 3.5 units run in that frame, over several segments of the path at once.
    for (int i = 0; i < 3; ++i)
        ExpectNear(PositionOf("Rats/R" + std::to_string(i)), {0, 1, 4.5f},
                   "rat " + std::to_string(i));
    world.Step(Dt);
    ExpectNear(PositionOf("Rats/R0"), {0, 1, 8 - 3.71875f}, "on at its speed");
    // Running toward -z: the back up, the nose (-y) ahead.
    ExpectNear(Object("Rats/R0").GetTransform().Forward(), {0, 1, 0}, "back up");
    ExpectNear(Object("Rats/R0").GetTransform().Up(), {0, 0, 1}, "nose ahead");
    EXPECT_EQ(Spawner().RotatingRats().size(), 0u);
}

TEST_F(RatSpawnerTest, ARatPastTheEndCirclesTheTargetFromThatFrameOnAtItsOwnRadius) {
    struct Case {
        float clockwise;
        glm::vec3 entry;  // offset from the target in the first circling frame, at radius 2
    };
    // No circling or rising speed: the entry pose as it is. A rat arriving at the target's height
    // starts at the lowest height.
    for (const Case& c : {Case{1, {-2, 0.5f, 0}}, Case{-1, {2, 0.5f, 0}}, Case{0, {0, 0.5f, 2}}}) {
        SCOPED_TRACE(c.clockwise);
        LoadSwarm(
            3,
            R"("_splines": ["Way"], "_delay": 0.125, "_ratsPerSecond": 8, "_speed": 4, "_minRadius": 2, "_maxRadius": 2,
                     "_minHeight": 0.5, "_maxHeight": 2)",
            {PathObject("Way", {{0, 1, 4}, {0, 1, 0}}, 5,
                        R"("clockwise": )" + std::to_string(c.clockwise))});
        Steps(12, Dt);  // released in frame 11, at the end of the 4 units in frame 18
        ASSERT_EQ(Spawner().NextRat(), 2);
        Steps(6, Dt);
        EXPECT_EQ(Spawner().RotatingRats().size(), 0u);
        ExpectNear(PositionOf("Rats/R0"), {0, 1, 0}, "the last sample of the path");
        world.Step(Dt);
        ASSERT_EQ(Spawner().RotatingRats().size(), 1u);
        ExpectNear(PositionOf("Rats/R0") - glm::vec3(0, 1, 0), c.entry, "the entry pose");
        // Its first look is from the target's centre outward.
        ExpectNear(Object("Rats/R0").GetTransform().Up(), -glm::normalize(c.entry),
                   "looking outward");
        Object("Target").GetTransform().SetPosition({5, 0, 5});
        world.Step(Dt);
        ExpectNear(PositionOf("Rats/R0") - glm::vec3(5, 0, 5), c.entry, "it follows the target");
    }
}

TEST_F(RatSpawnerTest, CirclingRatsGoRoundAtTheirRadiusAndRiseAndSinkBetweenTheHeights) {
    LoadSwarm(
        3, R"("_delay": 0.125, "_ratsPerSecond": 8, "_speed": 40, "_minRadius": 1, "_maxRadius": 3,
                    "_minHeight": 0.5, "_maxHeight": 2, "_circularSpeed": 1.5, "_verticalSpeed": 2)");
    Steps(20, Dt);
    const auto& rotating = Spawner().RotatingRats();
    ASSERT_EQ(rotating.size(), 2u);
    EXPECT_NE(rotating[0].Radius, rotating[1].Radius) << "each rat draws its radius";
    float lowest = 10, highest = -10;
    for (int frame = 0; frame < 80; ++frame) {
        std::vector<float> angles;
        for (const auto& rat : rotating) {
            const glm::vec3 offset = rat.Rat.Get()->GetTransform().Position() - glm::vec3(0, 1, 0);
            EXPECT_GE(rat.Radius, 1.0f);
            EXPECT_LE(rat.Radius, 3.0f);
            EXPECT_NEAR(std::hypot(offset.x, offset.z), rat.Radius, 1e-4f);
            EXPECT_GE(offset.y, 0.5f - 1e-4f);
            EXPECT_LE(offset.y, 2.0f + 1e-4f);
            lowest = std::min(lowest, offset.y);
            highest = std::max(highest, offset.y);
            angles.push_back(std::atan2(offset.x, offset.z));
        }
        world.Step(Dt);
        // Clockwise +1 turns the angle down by 1.5 rad/s.
        for (std::size_t i = 0; i < rotating.size(); ++i) {
            const glm::vec3 offset =
                rotating[i].Rat.Get()->GetTransform().Position() - glm::vec3(0, 1, 0);
            float turned =
                std::remainder(std::atan2(offset.x, offset.z) - angles[i], 2.0f * 3.14159265f);
            EXPECT_NEAR(turned, -1.5f * Dt, 1e-4f);
        }
    }
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(highest, 1.9f);
}

TEST_F(RatSpawnerTest, RatsOfAPathWithNoSenseOfTurnStayInFrontOfTheTargetAndOnlyRiseAndSink) {
    LoadSwarm(
        3,
        R"("_splines": ["Straight"], "_delay": 0.125, "_ratsPerSecond": 8, "_speed": 40, "_minRadius": 2,
                    "_maxRadius": 2, "_minHeight": 0.5, "_maxHeight": 2, "_circularSpeed": 3, "_verticalSpeed": 2)",
        {PathObject("Straight", {{4, 1, 4}, {0, 1, 0}}, 5)});
    Steps(14, Dt);
    ASSERT_EQ(Spawner().RotatingRats().size(), 2u);
    float lowest = 10, highest = -10;
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(Dt);
        const glm::vec3 offset = PositionOf("Rats/R0") - glm::vec3(0, 1, 0);
        EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
        EXPECT_NEAR(offset.z, 2.0f, 1e-5f);
        lowest = std::min(lowest, offset.y);
        highest = std::max(highest, offset.y);
    }
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(highest, 1.9f);
}

TEST_F(RatSpawnerTest, TheSecondWaveAddsItsPathsOnceAndSlowsTheRate) {
    LoadSwarm(
        40,
        R"("_delay": 0.125, "_delayToSecondWaveTime": 2, "_delaySplines": ["Late"], "_ratsPerSecond": 2,
                     "_speed": 0.1)",
        {PathObject("Late", {{8, 1, 0}, {0, 1, 0}}, 9, R"("clockwise": -1)")});
    const auto* late = &Get<Game::Rats::Spline>("Late");
    Steps(16, Dt);
    EXPECT_EQ(Spawner().RatsPerSecond(), 2.0f);
    EXPECT_EQ(Spawner().PathCount(), 1u);
    const std::size_t before = Spawner().ActiveRats().size();
    for (const auto& rat : Spawner().ActiveRats()) EXPECT_NE(rat.Spline.Get(), late);
    world.Step(Dt);
    EXPECT_FLOAT_EQ(Spawner().RatsPerSecond(), 1.4f);
    EXPECT_EQ(Spawner().PathCount(), 2u);
    Steps(160, Dt);
    EXPECT_FLOAT_EQ(Spawner().RatsPerSecond(), 1.4f) << "once only";
    EXPECT_EQ(Spawner().PathCount(), 2u);
    int onLate = 0;
    for (std::size_t i = before; i < Spawner().ActiveRats().size(); ++i)
        onLate += Spawner().ActiveRats()[i].Spline.Get() == late;
    EXPECT_GT(onLate, 0) << "rats released after the wave take its paths too";
    // 1.4 a second over the 20 s after the wave.
    EXPECT_NEAR(static_cast<double>(Spawner().NextRat() - before), 1.4 * 20.0, 1.5);
}

TEST_F(RatSpawnerTest, WithoutARateOrPathsNothingIsReleasedAndTheLevelIsTold) {
    LoadSwarm(5, R"("_delay": 0.125, "_ratsPerSecond": 0)");
    Steps(40, Dt);
    EXPECT_EQ(Spawner().NextRat(), 0);
    LoadSwarm(5, R"("_delay": 0.125, "_ratsPerSecond": 3, "_splines": [])");
    Steps(40, Dt);
    EXPECT_EQ(Spawner().NextRat(), 0);
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Error, "Spawner:RatSpawner: field _splines is empty"));
    EXPECT_EQ(ExceptionCount(), 0);
}

class RatSwarmDeathTest : public DeathTest::DeathFixture {
protected:
    // The death room with a receiver, a path from in front of the player to the player, and the
    // swarm of `count` rats released fast after the wake-up.
    void LoadSwarm(int count) {
        std::vector<std::string> extra{
            DeathTest::Receiver("A"),
            PathObject("Way", {{1, 0, 6}}, 5, R"("_endTarget": "Player", "clockwise": 1)")};
        for (const std::string& o :
             Swarm(count, "Player",
                   R"("_splines": ["Way"], "_delay": 2, "_ratsPerSecond": 4, "_speed": 4,
                                             "_minRadius": 1, "_maxRadius": 1.5, "_minHeight": 0.2, "_maxHeight": 1,
                                             "_circularSpeed": 2, "_verticalSpeed": 1)"))
            extra.push_back(o);
        LoadRoom(DeathTest::Timing{}, extra);
    }
    RatSpawner& Spawner() { return Get<RatSpawner>("Spawner"); }
};

TEST_F(RatSwarmDeathTest, ThePlayerDiesForTheRatsOnceMoreThanSeventyPercentCircle) {
    struct Case {
        int rats;
        int circlingAtKill;  // 0: never
    };
    // Only count - 1 rats ever run, so three or fewer never kill.
    for (const Case& c : {Case{10, 8}, Case{4, 3}, Case{20, 15}, Case{3, 0}}) {
        SCOPED_TRACE(c.rats);
        trace.clear();
        LoadSwarm(c.rats);
        int killFrame = 0;
        std::size_t circlingBefore = 0, circlingAtKill = 0;
        for (int frame = 1; frame <= 200 && !killFrame; ++frame) {
            world.Step(Dt);
            if (Spawner().IsDead()) {
                killFrame = frame;
                circlingAtKill = circlingBefore;
            }
            circlingBefore = Spawner().RotatingRats().size();
        }
        if (c.circlingAtKill == 0) {
            EXPECT_EQ(killFrame, 0);
            EXPECT_EQ(circlingBefore, static_cast<std::size_t>(c.rats - 1))
                << "all that run are circling";
            EXPECT_TRUE(trace.empty());
            continue;
        }
        ASSERT_NE(killFrame, 0);
        // The test is made in the frame after the count was passed, before the rats move.
        EXPECT_EQ(circlingAtKill, static_cast<std::size_t>(c.circlingAtKill));
        Steps(24, Dt);
        EXPECT_EQ(trace, (std::vector<std::string>{"A Rats"})) << "one death, for the rats";
        EXPECT_EQ(Alpha("Black"), 1.0f) << "no wake-up after the rats";
    }
}

TEST_F(RatSwarmDeathTest, HexagonsOpensFourSecondsAfterTheKill) {
    Define("Hexagons", {R"({ "name": "Hall" })"});
    LoadSwarm(10);
    int killFrame = 0;
    for (int frame = 1; frame <= 200 && !killFrame; ++frame) {
        world.Step(Dt);
        if (Spawner().IsDead()) killFrame = frame;
    }
    ASSERT_NE(killFrame, 0);
    Steps(31, Dt);
    EXPECT_EQ(world.ActiveLevelName(), "Test") << "3.875 s after";
    world.Step(Dt);
    EXPECT_EQ(world.ActiveLevelName(), "Hexagons") << "4 s after";
    EXPECT_NE(world.Find("Hall"), nullptr);
    EXPECT_EQ(ExceptionCount(), 0);
}

}  // namespace
