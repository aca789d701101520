// The moving decorations at chosen times: spinning about world axes, swinging to and fro, the
// fan, turning toward a target, the laser's roll toward the camera, the sky following a target.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "game/effects/Fan.h"
#include "game/effects/LookAtLaser.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

using EffectsTest::Near;
using Engine::Math::AngleAxis;
using Engine::Math::Euler;

class MotionEffectsTest : public EffectsTest::EffectsFixture {
protected:
    void TearDown() override { EXPECT_EQ(Failures(), std::vector<std::string>{}); }
};

TEST_F(MotionEffectsTest, ARotatorTurnsAboutTheWorldAxesNotItsOwn) {
    // Pitched forward and a child of a turned parent: a turn about its own y would differ.
    Load({R"({ "name": "Base", "rotation": [0, 0, 30], "children": [
               { "name": "Wheel", "rotation": [90, 0, 0], "components": [
                 { "type": "Rotator", "fields": { "Rotation": [0, 90, 0] } } ] } ] })"});
    const glm::quat start = Object("Base/Wheel").GetTransform().Rotation();
    Steps(2, 0.5);  // 90 degrees
    EXPECT_TRUE(Near(Object("Base/Wheel").GetTransform().Rotation(),
                     AngleAxis(90, Engine::Math::Up) * start));
    Steps(6, 0.5);  // a full turn
    EXPECT_TRUE(Near(Object("Base/Wheel").GetTransform().Rotation(), start));
}

TEST_F(MotionEffectsTest, ARotatorMovesAnotherObjectWhenGivenOne) {
    Load(
        {R"({ "name": "Driver", "components": [ { "type": "Rotator", "fields": { "_transform": "Vane", "Rotation": [0, 0, -45] } } ] })",
         R"({ "name": "Vane" })"});
    Steps(4, 0.5);
    EXPECT_TRUE(
        Near(Object("Vane").GetTransform().Rotation(), AngleAxis(-90, Engine::Math::Forward)));
    EXPECT_TRUE(Near(Object("Driver").GetTransform().Rotation(), Engine::Math::Identity));
}

TEST_F(MotionEffectsTest, ToAndFroMoverIsAtTheMiddleAtWholePeriodsAtTheEndsInBetween) {
    // Left out, _from is where the object stands: (0, 1, 0).
    Load({R"({ "name": "Saw", "position": [0, 1, 0], "components": [
               { "type": "MoveFromTo", "fields": { "_to": [4, 1, 0], "_duration": 2 } } ] })"});
    struct Case {
        double time;
        glm::vec3 at;
    } cases[] = {{0.5, {4, 1, 0}}, {1.0, {2, 1, 0}}, {1.5, {0, 1, 0}},  {2.0, {2, 1, 0}},
                 {2.5, {4, 1, 0}}, {3.0, {2, 1, 0}}, {200.5, {4, 1, 0}}};
    double now = 0.0;
    for (auto& c : cases) {
        while (now + 1e-9 < c.time) {
            world.Step(0.25);
            now += 0.25;
        }
        EXPECT_TRUE(Near(PositionOf("Saw"), c.at, 1e-3f)) << "at " << c.time;
    }
}

TEST_F(MotionEffectsTest, ToAndFroMoverSwingsBetweenAuthoredPointsWherEverItWasPlaced) {
    Load({R"({ "name": "Pendulum", "position": [50, 50, 50], "components": [
               { "type": "MoveFromTo", "fields": { "_from": [0, 0, -1], "_to": [0, 0, 1], "_duration": 4 } } ] })"});
    Steps(3, 1.0);  // three quarters of a swing: at _from
    EXPECT_TRUE(Near(PositionOf("Pendulum"), {0, 0, -1}, 1e-3f));
    world.Step(0.5);  // sin(7/8 of a turn): a quarter of the way from _from
    const float share = (std::sin(3.5f * 2.0f * 3.14159265f / 4.0f) + 1.0f) * 0.5f;
    EXPECT_TRUE(Near(PositionOf("Pendulum"), {0, 0, -1 + 2 * share}, 1e-3f));
}

TEST_F(MotionEffectsTest, AToAndFroMoverWithoutAPeriodStaysAndSaysWhy) {
    Load({R"({ "name": "Saw", "position": [1, 2, 3], "components": [
               { "type": "MoveFromTo", "fields": { "_to": [4, 1, 0], "_duration": 0 } } ] })"});
    Steps(3, 0.1);
    EXPECT_EQ(PositionOf("Saw"), glm::vec3(1, 2, 3));
    EXPECT_TRUE(capture->Contains(
        Engine::LogLevel::Error,
        "_duration must be above 0 (it is 0.000000); the object stays where it is"));
    capture->entries.clear();
}

TEST_F(MotionEffectsTest, AFanSpinsAboutItsLocalVerticalAtARandomSpeedDrawnWhenEnabled) {
    Load({R"({ "name": "Ceiling", "rotation": [0, 0, 180], "children": [
               { "name": "Fan", "rotation": [10, 30, 5], "components": [ { "type": "Fan" } ] },
               { "name": "Fan2", "components": [ { "type": "Fan" } ] } ] })"});
    auto& fan = Get<Game::Effects::Fan>("Ceiling/Fan");
    const float speed = fan.speed;
    EXPECT_GE(speed, 50.0f);
    EXPECT_LE(speed, 60.0f);
    EXPECT_NE(speed, Get<Game::Effects::Fan>("Ceiling/Fan2").speed) << "each fan draws its own";
    Steps(4, 0.25);
    EXPECT_TRUE(
        Near(Object("Ceiling/Fan").GetTransform().LocalRotation(), Euler(10, 30 - speed, 5)));
    Steps(36, 0.25);  // 10 seconds in all
    EXPECT_TRUE(Near(Object("Ceiling/Fan").GetTransform().LocalRotation(),
                     Euler(10, 30 - 10 * speed, 5), 0.1f));

    // Switched off and on again: it goes on from where it stands, at a new speed.
    const glm::quat stopped = Object("Ceiling/Fan").GetTransform().LocalRotation();
    fan.SetEnabled(false);
    Steps(4, 0.25);
    EXPECT_TRUE(Near(Object("Ceiling/Fan").GetTransform().LocalRotation(), stopped));
    fan.SetEnabled(true);
    EXPECT_NE(fan.speed, speed);
    Steps(2, 0.25);
    EXPECT_TRUE(Near(Object("Ceiling/Fan").GetTransform().LocalRotation(),
                     AngleAxis(-0.5f * fan.speed, Engine::Math::Up) * Euler(fan.startAngle), 0.1f))
        << "about the vertical of the space it stands in";
}

TEST_F(MotionEffectsTest, LookAtTurnsOnlyAboutTheVerticalToFaceTheTarget) {
    Load({R"({ "name": "Head", "position": [1, 0, 1], "rotation": [0, 0, 0], "components": [
               { "type": "LookAtBehaviour", "fields": { "_target": "Target" } } ] })",
          R"({ "name": "Target" })"});
    struct Case {
        glm::vec3 target;
        glm::vec3 facing;
    } cases[] = {{{4, 9, 4}, glm::normalize(glm::vec3(1, 0, 1))},
                 {{1, -5, -3}, {0, 0, -1}},
                 {{-2, 0.5f, 1}, {-1, 0, 0}},
                 {{1, 7, 1}, {-1, 0, 0}}};  // straight above: keeps the last facing
    for (auto& c : cases) {
        Object("Target").GetTransform().SetPosition(c.target);
        world.Step(0.1);
        EXPECT_TRUE(Near(Object("Head").GetTransform().Forward(), c.facing))
            << c.target.x << " " << c.target.z;
        EXPECT_TRUE(Near(Object("Head").GetTransform().Up(), Engine::Math::Up));
    }
}

// An emitter turned about y with a beam child; the main camera is the default target.
const std::string Emitter =
    R"({ "name": "Emitter", "position": [0, 1, 0], "rotation": [0, 30, 0], "children": [
    { "name": "Beam", "components": [ { "type": "LookAtLaser" } ] } ] })";
const std::string MainCamera =
    R"({ "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })";

TEST_F(MotionEffectsTest, TheLaserLiesAlongItsSourceAndRollsItsFaceTowardTheCamera) {
    Load({Emitter, MainCamera});
    const Engine::Transform& source = Object("Emitter").GetTransform();
    const glm::vec3 right = source.Right(), up = source.Up(), forward = source.Forward();
    for (float degrees : {0.0f, 40.0f, 90.0f, 135.0f, -60.0f, 179.0f}) {
        SCOPED_TRACE(degrees);
        const float r = Engine::Math::Deg2Rad * degrees;
        // Somewhere along the beam, off to the side at `degrees` from the source's right.
        const glm::vec3 side = std::cos(r) * right + std::sin(r) * up;
        Object("Camera").GetTransform().SetPosition(source.Position() + forward * 7.0f +
                                                    side * 3.0f);
        world.Step(0.1);
        const Engine::Transform& beam = Object("Emitter/Beam").GetTransform();
        EXPECT_NEAR(Get<Game::Effects::LookAtLaser>("Emitter/Beam").RollAngle(), degrees, 0.01f);
        EXPECT_TRUE(Near(beam.Right(), forward))
            << "the beam's length lies along the source's forward";
        EXPECT_TRUE(Near(-beam.Forward(), side)) << "its face turns to the camera";
    }
}

TEST_F(MotionEffectsTest, WithTheCameraAlongTheSourcesRightTheBeamKeepsTheOffsetAlone) {
    Load({Emitter, MainCamera});
    const Engine::Transform& source = Object("Emitter").GetTransform();
    Object("Camera").GetTransform().SetPosition(source.Position() + source.Right() * 5.0f);
    world.Step(0.1);
    auto& laser = Get<Game::Effects::LookAtLaser>("Emitter/Beam");
    EXPECT_NEAR(laser.RollAngle(), 0.0f, 1e-3f);
    EXPECT_TRUE(Near(Object("Emitter/Beam").GetTransform().LocalRotation(), laser.OffsetRotation));
    EXPECT_TRUE(Near(laser.OffsetRotation, Euler(0, -90, 0)));
}

TEST_F(MotionEffectsTest, TheLaserFacesAnAuthoredTargetFromAnAuthoredSource) {
    Load({MainCamera, R"({ "name": "Rig", "rotation": [0, 0, 0], "children": [
               { "name": "Beam", "components": [ { "type": "LookAtLaser", "fields": { "_source": "Gun", "_target": "Eye" } } ] } ] })",
          R"({ "name": "Gun", "rotation": [0, 90, 0] })",
          R"({ "name": "Eye", "position": [0, -2, 0] })"});
    Object("Camera").GetTransform().SetPosition({0, 5, 0});  // the camera is not the target here
    world.Step(0.1);
    // Gun faces +x; its right is -z; the eye straight below is a quarter turn the other way.
    EXPECT_NEAR(Get<Game::Effects::LookAtLaser>("Rig/Beam").RollAngle(), -90.0f, 0.01f);
}

TEST_F(MotionEffectsTest, TheSkyFollowsItsTargetAfterTheFramesUpdatesHaveMovedIt) {
    // The target is moved by an update in the same frame; the sky must land on where it ended.
    Load(
        {R"({ "name": "Player", "components": [
               { "type": "MoveFromTo", "fields": { "_from": [0, 0, 0], "_to": [10, 0, 0], "_duration": 4 } } ] })",
         R"({ "name": "Sky", "components": [ { "type": "SkyboxFollow", "fields": { "_target": "Player", "_offset": [0, 50, 0] } } ] })"});
    for (int i = 0; i < 5; ++i) {
        world.Step(0.3);
        EXPECT_TRUE(Near(PositionOf("Sky"), PositionOf("Player") + glm::vec3(0, 50, 0)));
    }
    EXPECT_GT(PositionOf("Player").x, 5.0f);
}

}  // namespace
