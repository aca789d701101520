/*
 * Steps the character controller through a small physics world frame by frame and checks its
 * position, facing, vertical speed and grounded colour. Tests set up boxes, the camera or a
 * platform, then hold or tap keys and run a counted number of frames, so the expected values
 * follow from speed and frame count at 60 frames a second. The first group covers ground, walls,
 * edges, jumps and ceilings; the second puts a moving or turning box under the character. A
 * resting character sits 0.02 above the surface, which is why y = 0.02 and y = 0.52 keep
 * returning.
 */
#include <gmock/gmock.h>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/character/MovingPlatform.h"
#include "tests/game/character/CharacterFixture.h"

using namespace Engine;
using CharacterTest::CharacterFixture;
using Game::Character::MovingPlatform;
using Game::Character::SimpleCharacterController;

namespace {

class Walking : public CharacterFixture {};

TEST_F(Walking, GoesWhereTheCameraLooksAtMoveSpeedAndTurnsThatWay) {
    Hold(KeyCode::W);
    Frames(60);
    EXPECT_NEAR(Position().z, 5.0f, 0.01f);
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Position().y, 0.02f, 0.01f);
    EXPECT_GT(glm::dot(Facing(), glm::vec3(0, 0, 1)), 0.9999f);
    // Turn the camera to look along +x: forward is now +x, and the turn takes 90 / 720 s.
    camera->GetTransform().SetRotation(Math::Euler(0, 90, 0));
    // A 90 degree turn at 12 degrees a frame takes 7.5 frames: after 4 frames (48 degrees) it is
    // still 42 short, and 4 more finish it.
    Frames(4);
    EXPECT_LT(glm::dot(Facing(), glm::vec3(1, 0, 0)), 0.99f)
        << "no snap: at most 12 degrees a frame";
    Frames(4);
    EXPECT_GT(glm::dot(Facing(), glm::vec3(1, 0, 0)), 0.9999f);
    // The walk takes the camera's new direction at once and at full speed while the body is still
    // turning: 8 * 5 / 60 = 0.67.
    EXPECT_NEAR(Position().x, 8 * 5 * Dt, 0.01f);
    // Released, it stops at once: there is no momentum on the ground.
    Hold(KeyCode::W, false);
    glm::vec3 before = Position();
    Frames(10);
    EXPECT_NEAR(glm::length(Position() - before), 0.0f, 1e-4f);
}

TEST_F(Walking, StandsStillWithTheJoystickReleased) {
    // An odd starting angle makes any turn toward the camera's heading visible.
    player->GetTransform().SetRotation(Math::Euler(0, 33, 0));
    glm::quat facing = player->GetTransform().Rotation();
    Frames(30);
    EXPECT_NEAR(glm::length(Position() - glm::vec3(0, 0.02f, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(Math::Angle(player->GetTransform().Rotation(), facing), 0.0f, 1e-3f);
    // Exactly zero: gravity must not build up on the ground, where 30 frames of 25 / 60 would add
    // up to -12.5 before the limit.
    EXPECT_EQ(controller->verticalSpeed, 0.0f);
    EXPECT_EQ(controller->GroundedIndicatorColor(), glm::vec4(0, 1, 0, 1));
}

TEST_F(Walking, TheIndicatorsOwnMaterialShowsGroundedAndAirborneAndTheSharedOneIsUntouched) {
    // The shared material starts without a _Color, so one found on it at the end would mean the
    // colour was written to the wrong material.
    auto shared = std::make_shared<Engine::Material>();
    auto& indicator = player->AddComponent<Engine::MeshRenderer>();
    indicator.SetSharedMaterial(shared);
    controller->groundedIndicator = indicator.GetRefAs<Engine::MeshRenderer>();
    const int color = Engine::ShaderProperty::Id("_Color");

    Frames(2);
    EXPECT_EQ(indicator.GetMaterial()->GetColor(color), glm::vec4(0, 1, 0, 1));
    TapJump();
    // Two frames, because the first one after a jump still shows the state from before it.
    Frames(2);
    EXPECT_EQ(indicator.GetMaterial()->GetColor(color), glm::vec4(0, 0, 1, 1));
    EXPECT_NE(indicator.GetMaterial(), shared);
    EXPECT_FALSE(shared->HasColor(color));
}

TEST_F(Walking, SlidesAlongAWall) {
    Box("Wall", {2, 2, 0}, {1, 4, 40});  // face at x = 1.5
    Hold(KeyCode::W);
    Hold(KeyCode::D);
    Frames(60);
    EXPECT_NEAR(Position().x, 1.0f - mover->SkinWidth(), 0.01f);
    // Both keys together give one diagonal of speed 5, so z grows by 5 * 0.707 = 3.54 in a second.
    EXPECT_GT(Position().z, 3.4f) << "the forward part of the walk goes on along the wall";
    EXPECT_NEAR(Position().y, 0.02f, 0.01f);
}

TEST_F(Walking, ClimbsAStepAndNotAWall) {
    Box("Step", {0, 0.125f, 4}, {10, 0.25f, 2});  // 0.25 high, from z = 3 to 5
    Box("Ledge", {0, 0.5f, 10}, {10, 1.0f, 2});   // 1 high, from z = 9
    Hold(KeyCode::W);
    Frames(48);  // to z = 4
    EXPECT_NEAR(Position().y, 0.25f + mover->SkinWidth(), 0.01f);
    EXPECT_NEAR(Position().z, 4.0f, 0.02f);
    // Unhindered, 90 frames would cover 7.5 units and end at z = 11.5. The character comes down
    // from the step on the way and is stopped by the ledge.
    Frames(90);
    EXPECT_NEAR(Position().z, 9.0f - 0.5f - mover->SkinWidth(), 0.02f);
    EXPECT_NEAR(Position().y, 0.02f, 0.01f);
}

TEST_F(Walking, OffAnEdgeKeepsTheGroundForTheGraceTimeThenFallsNoFasterThan12) {
    floor->SetActive(false);
    Box("Ledge", {0, -0.5f, 0}, {10, 1, 10});   // ends at z = 5
    // Its top is at y = -40. The edge comes after about a second of walking, and the two seconds
    // left drop at most 24, so the fall does not end within the loop.
    Box("Pit", {0, -40.5f, 0}, {100, 1, 100});  // far below
    Hold(KeyCode::W);
    std::vector<bool> groundAtStart;
    std::vector<float> speeds;
    for (int i = 0; i < 180; ++i) {
        // The ground is sampled before the step and the speed after it, so index i pairs what a
        // frame began with and the speed it ended with.
        groundAtStart.push_back(GroundUnder());
        world.Step(Dt);
        speeds.push_back(controller->verticalSpeed);
    }
    auto lost =
        std::find(groundAtStart.begin(), groundAtStart.end(), false) - groundAtStart.begin();
    // If the ground is never lost, find gives 180; stopping here keeps the reads up to lost + 2
    // inside the vector.
    ASSERT_LT(lost + 2, 180);
    EXPECT_EQ(speeds[lost], 0.0f)
        << "the first frame without ground is within 0.02 s of the last with it";
    // The second frame without ground is 0.033 s after the last with it, past the grace time, so
    // gravity starts: -25 / 60 = -0.417.
    EXPECT_NEAR(speeds[lost + 1], -25.0f * Dt, 1e-4f);
    EXPECT_NEAR(speeds[lost + 2], -50.0f * Dt, 1e-4f);
    EXPECT_EQ(speeds.back(), SimpleCharacterController::minVerticalSpeed);
    float y = Position().y;
    Frames(1);
    EXPECT_NEAR(Position().y - y, -12.0f * Dt, 1e-4f);
}

TEST_F(Walking, AJumpRisesAtJumpSpeedMinusGravityAndIsIgnoredInTheAir) {
    Frames(2);
    TapJump();
    Frames(1);
    // Gravity already acts in the jump's own frame: 8 - 0.417 = 7.583, which lifts the character
    // by 0.126.
    EXPECT_NEAR(controller->verticalSpeed, 8.0f - 25.0f * Dt, 1e-4f);
    EXPECT_EQ(controller->GroundedIndicatorColor(), glm::vec4(0, 1, 0, 1))
        << "the state before the jump";
    EXPECT_GT(Position().y, 0.1f);
    Frames(1);
    EXPECT_NEAR(controller->verticalSpeed, 8.0f - 50.0f * Dt, 1e-4f);
    EXPECT_EQ(controller->GroundedIndicatorColor(), glm::vec4(0, 0, 1, 1));
    // After 22 frames the speed is 8 - 22 * 0.417 = -1.17: past the top and falling, but still
    // about 1.2 up.
    Frames(20);
    TapJump();
    float before = controller->verticalSpeed;
    Frames(1);
    EXPECT_NEAR(controller->verticalSpeed, before - 25.0f * Dt, 1e-4f) << "no jump from the air";
    // It lands, and the speed is held at zero on the ground.
    Frames(60);
    EXPECT_EQ(controller->verticalSpeed, 0.0f);
    EXPECT_NEAR(Position().y, 0.02f, 0.01f);
}

TEST_F(Walking, AJumpIntoACeilingTurnsIntoAQuarterSpeedFall) {
    Box("Ceiling", {0, 2.6f, 0}, {10, 1, 10});  // underside at 2.1, just over the head
    Frames(2);
    TapJump();
    Frames(1);
    float rising = controller->verticalSpeed;
    ASSERT_NEAR(rising, 8.0f - 25.0f * Dt, 1e-4f);
    // An ASSERT, because the next line reads the first contact.
    ASSERT_FALSE(controller->MoveContacts().empty());
    EXPECT_LT(controller->MoveContacts()[0].normal.y, -0.99f) << "the move met the ceiling";
    Frames(1);
    // The contact takes effect one frame later: 7.583 turns into -1.896, and that frame's gravity
    // brings it to -2.313.
    EXPECT_NEAR(controller->verticalSpeed, -0.25f * rising - 25.0f * Dt, 1e-4f);
}

TEST_F(Walking, LooksNowhereWhenTheCameraLooksStraightDown) {
    // Looking straight down, the camera's forward has no horizontal part, so W gives no direction
    // to walk in.
    camera->GetTransform().SetRotation(Math::Euler(90, 0, 0));
    Hold(KeyCode::W);
    Frames(30);
    EXPECT_NEAR(glm::length(Position() - glm::vec3(0, 0.02f, 0)), 0.0f, 1e-3f);
}

TEST_F(Walking, ASwitchedOffControllerMakesNoStepAndKeepsItsState) {
    Frames(2);
    TapJump();
    Frames(3);
    // Taken in mid-jump, at 8 - 3 * 0.417 = 6.75, so that a kept state differs from a resting one.
    float speed = controller->verticalSpeed;
    glm::vec3 at = Position();
    controller->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(controller->verticalSpeed, speed);
    EXPECT_EQ(Position(), at);
    controller->SetEnabled(true);
    Frames(1);
    EXPECT_LT(controller->verticalSpeed, speed);
}

TEST_F(Walking, ReportsAMissingMainCamera) {
    camera->SetTag("Untagged");
    ScopedCapture capture;
    Frames(1);
    EXPECT_TRUE(capture->Contains(LogLevel::Error,
                                  "Player:SimpleCharacterController: there is no main camera"));
}

// A platform centred at (10, y, 10) whose top is y = 0.5, with both markers at its centre so
// that it only turns.
class OnAPlatform : public CharacterFixture {
protected:
    MovingPlatform& Platform(float angularSpeed, float speed, glm::vec3 from, glm::vec3 to,
                             SceneObject* parent = nullptr) {
        SceneObject& p = Box("Platform", {10, 0.25f, 10}, {6, 0.5f, 6}, parent);
        // The markers are created under the platform but placed in world space: from and to are
        // not offsets from it.
        SceneObject& a = world.CreateObject("Start", &p);
        SceneObject& b = world.CreateObject("End", &p);
        a.GetTransform().SetPosition(from);
        b.GetTransform().SetPosition(to);
        auto& platform = p.AddComponent<MovingPlatform>();
        platform.angularSpeed = angularSpeed;
        platform.speed = speed;
        return platform;
    }
};

TEST_F(OnAPlatform, ATurningPlatformCarriesTheCharacterAroundItsCentre) {
    struct Case {
        const char* name;
        bool upsideDown;  // the platform's parent turned over: its up points down
    };
    for (Case c : {Case{"upright", false}, Case{"axis against the character's up", true}}) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = nullptr;
        if (c.upsideDown) {
            parent = &world.CreateObject("Flipped");
            parent->GetTransform().SetPosition({10, 0.25f, 10});
            parent->GetTransform().SetRotation(Math::Euler(0, 0, 180));
        }
        MovingPlatform& platform = Platform(90, 0, {10, 0.25f, 10}, {10, 0.25f, 10}, parent);
        player->GetTransform().SetPosition({12, 0.52f, 10});
        player->GetTransform().SetRotation(Math::Identity);
        Frames(60);
        // One second at 90 degrees a second is a quarter turn about the platform's own up. From x
        // = 12, z = 10 it ends at (10, 8) when upright and at (10, 12) when upside down.
        glm::quat turn = Math::AngleAxis(90.0f, platform.UpDirection());
        glm::vec3 expected = glm::vec3(10, 0, 10) + turn * glm::vec3(2, 0, 0);
        EXPECT_NEAR(Position().x, expected.x, 0.03f);
        EXPECT_NEAR(Position().z, expected.z, 0.03f);
        EXPECT_NEAR(Position().y, 0.52f, 0.01f);
        EXPECT_GT(glm::dot(Facing(), turn * glm::vec3(0, 0, 1)), 0.999f)
            << "it turns with the platform";
        // The markers went to the platform's parent when it started.
        world.Destroy(parent ? *parent : platform.GetSceneObject());
        // Without a parent the markers have become roots and outlive the platform, so they are
        // removed by name before the next case makes its own.
        if (!parent) {
            world.Destroy(*world.Find("Start"));
            world.Destroy(*world.Find("End"));
        }
        Frames(1);
    }
}

TEST_F(OnAPlatform, TheCharacterMovesByExactlyThePlatformsMotionOfTheFrame) {
    MovingPlatform& platform = Platform(0, 2, {7, 0.25f, 10}, {13, 0.25f, 10});
    player->GetTransform().SetPosition({10, 0.52f, 10});
    Frames(1);
    // 30 frames at 2 units a second cover 1 of the 6 units between the markers, so no turn at an
    // end disturbs the steady motion.
    for (int i = 0; i < 30; ++i) {
        float platformX = platform.GetTransform().Position().x;
        float playerX = Position().x;
        Frames(1);
        EXPECT_NEAR(Position().x - playerX, platform.GetTransform().Position().x - platformX,
                    1e-5f);
        EXPECT_NEAR(Position().x - playerX, 2.0f * Dt, 1e-5f);
    }
}

TEST_F(OnAPlatform, NoPlatformMotionDuringTheGraceWithoutGroundThisFrame) {
    MovingPlatform& platform = Platform(0, 2, {7, 0.25f, 10}, {13, 0.25f, 10});
    player->GetTransform().SetPosition({10, 0.52f, 10});
    Frames(2);
    // Lift the character just out of the detector's reach: grounded by grace, but no ground.
    player->GetTransform().SetPosition(Position() + glm::vec3(0, 0.2f, 0));
    float playerX = Position().x;
    Frames(1);
    EXPECT_EQ(controller->verticalSpeed, 0.0f) << "still within the grace time";
    // Carried along, it would have moved 2 / 60 = 0.033, far over the tolerance.
    EXPECT_NEAR(Position().x, playerX, 1e-5f);
    (void)platform;
}

}  // namespace
