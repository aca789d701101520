/*
 * Steps whole worlds by fixed deltas and compares platforms with motion worked out by hand: travel
 * between two markers, turning, and the displacement handed to others. The last tests cover the
 * component that steps physics once a frame when the world does not do so itself. The final one
 * joins both, since a trigger riding on a platform is only right if the platform moves before
 * physics is stepped.
 */
#include <gmock/gmock.h>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/character/MovingPlatform.h"
#include "game/character/PhysicsSimulationUpdater.h"

using namespace Engine;
using Game::Character::MovingPlatform;
using Game::Character::PhysicsSimulationUpdater;

namespace {

class MovingPlatformTest : public ::testing::Test {
protected:
    // The two children serve as markers, placed in world space. Speeds are set after the component
    // is added but before any Step, so the first frame already uses them. Equal ends give a
    // platform that only turns.
    MovingPlatform& Make(glm::vec3 from, glm::vec3 to, float speed, float angularSpeed) {
        SceneObject& p = world.CreateObject("Platform");
        p.GetTransform().SetPosition(from);
        world.CreateObject("Start", &p).GetTransform().SetPosition(from);
        world.CreateObject("End", &p).GetTransform().SetPosition(to);
        auto& platform = p.AddComponent<MovingPlatform>();
        platform.speed = speed;
        platform.angularSpeed = angularSpeed;
        return platform;
    }
    World world;
};

TEST_F(MovingPlatformTest, OneLegOfThreeUnitsAtSpeedTwoTakesOneAndAHalfSeconds) {
    MovingPlatform& platform = Make({0, 0, 0}, {3, 0, 0}, 2, 0);
    // At 2 units a second a frame covers 1/30 of a unit: 89 frames reach 2.967, the 90th reaches 3
    // and reverses, and the 91st is back at 2.967. The first frame moves as well, so starting up
    // costs none.
    for (int frame = 1; frame <= 89; ++frame) world.Step(1.0 / 60.0);
    EXPECT_TRUE(platform.IsMovingForward());
    EXPECT_NEAR(platform.GetTransform().Position().x, 89 * 2.0f / 60.0f, 1e-4f);
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(platform.IsMovingForward()) << "reverses in the frame it arrives";
    EXPECT_NEAR(platform.GetTransform().Position().x, 3.0f, 1e-5f) << "never past the marker";
    world.Step(1.0 / 60.0);
    EXPECT_NEAR(platform.GetTransform().Position().x, 3.0f - 2.0f / 60.0f, 1e-4f);
    // The markers stay where they were while the platform moves.
    EXPECT_EQ(platform.GetSceneObject().Children().size(), 0u);
    // Found by its bare name because the platform has let go of its markers: End is now a root
    // object. As a child it would be carried along and never reached.
    EXPECT_EQ(world.Find("End")->GetTransform().Position(), glm::vec3(3, 0, 0));
}

TEST_F(MovingPlatformTest, TurnsAboutItsUpAtTheAngularSpeed) {
    MovingPlatform& platform = Make({0, 0, 0}, {0, 0, 0}, 2, 45);
    // 60 frames of 1/60 second at 45 degrees a second make 45 degrees. The tolerance leaves room
    // for rounding summed over the frames.
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60.0);
    EXPECT_NEAR(Math::Angle(platform.GetTransform().Rotation(), Math::AngleAxis(45, Math::Up)),
                0.0f, 0.05f);
}

TEST_F(MovingPlatformTest, HandsOutTheSameMotionItAppliesWhoeverAsksFirst) {
    MovingPlatform& platform = Make({0, 0, 0}, {3, 0, 0}, 2, 30);
    world.Step(1.0 / 60.0);
    // Asked between frames as a character would be, early in the next one.
    struct Asker : Component {
        // Must be set before the first Step, as OnUpdate uses it unchecked.
        MovingPlatform* platform = nullptr;
        glm::vec3 dp{0};
        glm::quat dq{1, 0, 0, 0};
        void OnUpdate() override { platform->GetDisplacement(dp, dq); }
    };
    auto& asker = world.CreateObject("Asker").AddComponent<Asker>();
    asker.platform = &platform;
    world.Step(1.0 / 60.0);  // the asker starts
    glm::vec3 before = platform.GetTransform().Position();
    glm::quat turnBefore = platform.GetTransform().Rotation();
    // Twice as long as the earlier frames, so a displacement left over from the last one (2/60)
    // cannot pass for this frame's (2/30).
    world.Step(1.0 / 30.0);
    EXPECT_NEAR(asker.dp.x, 2.0f / 30.0f, 1e-6f);
    EXPECT_EQ(platform.GetTransform().Position(), before + asker.dp);
    // The turn is applied on the left of the old rotation, so a rider has to combine it in the
    // same order.
    EXPECT_NEAR(Math::Angle(platform.GetTransform().Rotation(), asker.dq * turnBefore), 0.0f,
                1e-3f);
    // Switched off, it keeps handing out the last motion it computed.
    glm::vec3 dp;
    glm::quat dq;
    platform.GetDisplacement(dp, dq);
    platform.SetEnabled(false);
    world.Step(1.0 / 60.0);
    glm::vec3 later;
    platform.GetDisplacement(later, dq);
    EXPECT_EQ(later, dp);
}

TEST_F(MovingPlatformTest, WithoutTwoMarkersItSaysSoAndStaysPut) {
    SceneObject& p = world.CreateObject("Lonely");
    world.CreateObject("OnlyMarker", &p);
    p.AddComponent<MovingPlatform>();
    // Opened before the first Step, which is when the platform looks for its markers and
    // complains.
    ScopedCapture capture;
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(
        capture->Contains(LogLevel::Error, "Lonely:MovingPlatform: needs two child objects"));
    EXPECT_EQ(p.GetTransform().Position(), glm::vec3(0));
}

TEST(PhysicsSimulationUpdater, StepsAHandSteppedWorldOnceAFrameAndNeverAtTimeScaleZero) {
    World world;
    PhysicsWorld physics;
    world.AddSystem(&physics);
    world.CreateObject("Stepper").AddComponent<PhysicsSimulationUpdater>();
    world.Step(0.1);
    EXPECT_EQ(physics.StepCount(), 1)
        << "automatic: the world steps itself, the updater does nothing";
    // From here on only the updater advances physics: two frames bring the count from 1 to 3 and
    // the time to 3 * 0.1 = 0.3.
    physics.SetAutoSimulation(false);
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(physics.StepCount(), 3);
    EXPECT_NEAR(physics.SimulatedTime(), 0.3, 1e-6);
    world.Step(0.0);
    EXPECT_EQ(physics.StepCount(), 4);
    EXPECT_NEAR(physics.SimulatedTime(), 0.30001, 1e-7) << "a zero delta steps by 0.00001";
    // A paused clock is not the same as a zero delta: at scale 0 no step is taken, while a zero
    // delta at scale 1 still took a tiny one.
    world.Clock().SetTimeScale(0.0f);
    world.Step(0.1);
    EXPECT_EQ(physics.StepCount(), 4);
}

TEST(PhysicsSimulationUpdater, MovesTriggersWithThePlatformsOfTheFrame) {
    // A trigger carried by a platform is where the platform went this frame when triggers run.
    World world;
    PhysicsWorld physics;
    // Physics must not step by itself here, so that the updater alone decides when triggers are
    // checked.
    physics.SetAutoSimulation(false);
    world.AddSystem(&physics);
    struct Count : Component {
        int enters = 0;
        void OnTriggerEnter(Collider&) override { ++enters; }
    };
    SceneObject& p = world.CreateObject("Platform");
    world.CreateObject("A", &p);
    world.CreateObject("B", &p).GetTransform().SetPosition({1, 0, 0});
    auto& box = p.AddComponent<BoxCollider>();
    box.SetSize({0.2f, 0.2f, 0.2f});
    box.SetTrigger(true);
    auto& count = p.AddComponent<Count>();
    auto& platform = p.AddComponent<MovingPlatform>();
    platform.speed = 60;  // one unit in one frame
    SceneObject& post = world.CreateObject("Post");
    post.GetTransform().SetPosition({1, 0, 0});
    post.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    world.CreateObject("Stepper").AddComponent<PhysicsSimulationUpdater>();
    // The platform goes from x = 0 to x = 1 and lands on the post. Both boxes are 0.2 wide, so at
    // the start they are 0.8 apart; a physics step taken before the move would count no enter.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(count.enters, 1);
}

}  // namespace
