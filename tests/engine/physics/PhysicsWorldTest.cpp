/*
 * Checks the physics world through ray casts, trigger events and stepping, on boxes placed in a
 * scene world. Queries read the poses of the last step or SyncTransforms call, so tests that move
 * a transform run a frame before they expect the new place. Trigger events are likewise delivered
 * by a step, and the handlers write them to one shared log whose exact order is compared. The last
 * tests cover colliders that exist before the system is added and shapes that are refused.
 */
#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using PhysicsTest::TriggerLog;
using ::testing::ElementsAre;

namespace {

class Raycasts : public PhysicsFixture {};

// The farther box is created first, so the answer cannot come from creation order. The near box is
// 1 deep and centred at z = 5, which puts its front face at 4.5, with the normal pointing back at
// the ray.
TEST_F(Raycasts, ReturnTheClosestHitWithPointNormalAndDistance) {
    Box("Far", {0, 0, 10}, {4, 4, 1});
    SceneObject& nearBox = Box("Near", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &nearBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}

// The face at 4.5 lies between the two limits, 4.4 and 4.6. The direction of length 7 shows that
// the limit is in world units, not multiples of the direction. A zero direction cannot be
// normalised and counts as a miss.
TEST_F(Raycasts, StopAtTheMaximumDistanceAndIgnoreADirectionOfZeroLength) {
    Box("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, ~0u, hit));
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 7}, 4.6f, ~0u, hit)) << "direction is normalised";
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, ~0u, hit));
}

TEST_F(Raycasts, SeeOnlyTheLayersOfTheMask) {
    Box("Default", {0, 0, 2}, {4, 4, 1}, 0);
    SceneObject& active = Box("Active", {0, 0, 4}, {4, 4, 1}, 7);
    Box("IgnoreRaycast", {0, 0, 6}, {4, 4, 1}, 2);
    RaycastHit hit;
    // A mask has one bit per layer: 128 is 1 << 7, so only layer 7 is seen and the nearer box on
    // layer 0 is passed through.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 128u, hit));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &active);
    // Beyond the first two boxes only layer 2 is left; the mask -5 is every layer but 2.
    EXPECT_TRUE(physics.Raycast({0, 0, 5}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_FALSE(physics.Raycast({0, 0, 5}, {0, 0, 1}, 100.0f, static_cast<uint32_t>(-5), hit));
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, static_cast<uint32_t>(-5), hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "Default");
    // Bit 31 is the highest layer of a 32-bit mask. No box is on it, so nothing may be hit.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1u << 31, hit));
}

TEST_F(Raycasts, HitTriggersUnlessAskedNotTo) {
    Box("Volume", {0, 0, 2}, {4, 4, 1}, 0, true);
    SceneObject& wall = Box("Wall", {0, 0, 4}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "Volume");
    // The trigger volume is nearer than the wall, so reaching the wall proves that the volume was
    // skipped rather than merely sorted behind it.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit, QueryTriggers::Ignore));
    EXPECT_EQ(&hit.collider->GetSceneObject(), &wall);
}

// Switching a collider or its object off and on shows in the next query without a step. Destroying
// is different: the test runs a frame before it expects the wall to be gone.
TEST_F(Raycasts, MissDisabledCollidersAndInactiveObjectsAndSeeThemAgainWhenBack) {
    SceneObject& wall = Box("Wall", {0, 0, 4}, {4, 4, 1});
    RaycastHit hit;
    wall.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    wall.GetComponent<Collider>()->SetEnabled(true);
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    wall.SetActive(false);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    wall.SetActive(true);
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    world.Destroy(wall);
    Frames(1);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
}

TEST_F(Raycasts, FollowMovedTransformsAfterTheStep) {
    SceneObject& wall = Box("Wall", {0, 0, 4}, {4, 4, 1});
    // Only the transform changes here. The physics pose stays at z = 4 until a step, hence a hit
    // at 3.5 first and at 8 - 0.5 = 7.5 after the frame.
    wall.GetTransform().SetPosition({0, 0, 8});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "a query between steps sees the last step's pose";
    Frames(1);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Rotation, scale and a parent's motion all carry over.
    SceneObject& parent = world.CreateObject("Parent");
    wall.SetParent(&parent);
    // Scaling the parent by 3 along z moves the wall's centre from 8 to 24 and makes its half
    // depth 1.5, so the face is at 22.5.
    parent.GetTransform().SetLocalScale({1, 1, 3});
    Frames(1);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~0u, hit));
    EXPECT_NEAR(hit.distance, 24.0f - 1.5f, 1e-2f);
}

TEST_F(Raycasts, FindSiblingsUnderTurnedScaledParentsWhereTheirTransformsPutThem) {
    // Siblings one after another under one parent, then one under another: each where its own
    // transform says, also after the parents move.
    SceneObject& field = world.CreateObject("Field");
    SceneObject& other = world.CreateObject("Other");
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(&Box("Column" + std::to_string(i), {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
        boxes.back()->SetParent(&field, false);
        // With the parent scaled by 2, the columns stand 6 units apart and are 1 wide, so a ray
        // straight down over one cannot strike its neighbour.
        boxes.back()->GetTransform().SetLocalPosition({static_cast<float>(i) * 3.0f, 0, 0});
    }
    boxes.push_back(&Box("Lone", {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
    boxes.back()->SetParent(&other, false);
    other.GetTransform().SetPosition({0, 0, 20});
    // The second turn changes only the parent; the children's local transforms are untouched. It
    // fails if a collider's pose is refreshed only when its own transform is written.
    for (int turn = 0; turn < 2; ++turn) {
        field.GetTransform().SetPosition({5.0f * turn, 1, -3});
        field.GetTransform().SetEulerAngles({0, 30.0f + 45.0f * turn, 0});
        field.GetTransform().SetLocalScale({2, 1, 2});
        Frames(1);
        for (SceneObject* box : boxes) {
            const glm::vec3 at = box->GetTransform().Position();
            RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(at + glm::vec3(0, 10, 0), {0, -1, 0}, 100.0f, ~0u, hit))
                << box->Name() << " turn " << turn;
            EXPECT_EQ(&hit.collider->GetSceneObject(), box) << turn;
            // The parent's y scale stays 1, so a column keeps its half height of 0.25 and the ray
            // from 10 above travels 9.75.
            EXPECT_NEAR(hit.distance, 10.0f - 0.25f, 1e-3f) << box->Name() << " turn " << turn;
        }
    }
}

// One shape to build and the distance at which the ray must meet it. The add function receives a
// fresh object and may also turn or scale it.
struct ShapeCase {
    const char* name;
    std::function<void(SceneObject&)> add;
    float expectedDistance;  // from (0, 0, -10) along +z to the shape at the origin
};

// The ray starts 10 in front of the origin, so an expected distance is 10 plus the z of the
// surface it meets: the sphere of radius 1.5 gives 8.5, and the triangle at z = 3 gives 13. In the
// last case, scale 2 moves the centre offset to z = 2 and makes the half depth 1, so the face is
// at z = 1 and the distance is 11.
TEST_F(Raycasts, HitEveryKindOfShape) {
    const std::vector<ShapeCase> cases = {
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().SetSize({2, 2, 2});
         },
         9.0f},
        {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>().SetRadius(1.5f); }, 8.5f},
        {"capsule lying along z",
         [](SceneObject& o) {
             // A capsule stands along y by default; turning it 90 degrees about x lays it along
             // the ray. Its total height of 4 then puts the tip at z = -2.
             o.GetTransform().SetRotation(Math::Euler(90, 0, 0));
             o.AddComponent<CapsuleCollider>().SetSize(0.5f, 4.0f);
         },
         8.0f},
        {"convex hull",
         [](SceneObject& o) {
             o.AddComponent<ConvexHullCollider>().SetPoints(
                 {{-1, -1, -2}, {1, -1, -2}, {0, 1, -2}, {0, 0, 2}});
         },
         8.0f},
        {"triangle mesh",
         [](SceneObject& o) {
             o.AddComponent<MeshCollider>().SetMesh({{-5, -5, 3}, {5, -5, 3}, {0, 5, 3}},
                                                    {0, 1, 2});
         },
         13.0f},
        {"box with centre offset and scale",
         [](SceneObject& o) {
             o.GetTransform().SetLocalScale({2, 2, 2});
             auto& b = o.AddComponent<BoxCollider>();
             b.SetSize({1, 1, 1});
             b.SetCenter({0, 0, 1});
         },
         11.0f},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = world.CreateObject(c.name);
        c.add(o);
        // No frame runs in this loop, so the new shape and its transform are brought into the
        // physics world by hand.
        physics.SyncTransforms();
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({0, 0, -10}, {0, 0, 1}, 100.0f, ~0u, hit));
        EXPECT_NEAR(hit.distance, c.expectedDistance, 0.02f);
        // A shape left active would stand in front of later ones: the box's face at z = -1 would
        // hide the triangle at z = 3.
        o.SetActive(false);
    }
}

TEST_F(Raycasts, ThroughTheScreenCentreGoAlongTheCameraForward) {
    CameraView camera;
    camera.position = {0, 1, -5};
    camera.rotation = Math::Euler(0, 0, 0);
    Ray centre = ScreenPointToRay(camera, {400, 300}, {800, 600});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-4f);
    // The ray begins on the near plane, not at the eye. At the screen centre, the two are exactly
    // nearPlane apart.
    EXPECT_NEAR(glm::length(centre.origin - camera.position), camera.nearPlane, 1e-3f);
    // The right edge at mid height leans right by half the horizontal field of view.
    Ray right = ScreenPointToRay(camera, {800, 300}, {800, 600});
    // The field of view is given vertically. Half the horizontal angle follows from scaling its
    // tangent, not the angle itself, by the aspect of 4:3.
    float halfHorizontal =
        std::atan(std::tan(camera.verticalFov * 0.5f * Math::Deg2Rad) * (800.0f / 600.0f));
    // The angle is compared only once the camera's aspect agrees with the 800 by 600 screen.
    camera.aspect = 800.0f / 600.0f;
    right = ScreenPointToRay(camera, {800, 300}, {800, 600});
    EXPECT_GT(right.direction.x, 0.0f);
    EXPECT_NEAR(std::atan2(right.direction.x, right.direction.z), halfHorizontal, 1e-3f);
    Ray top = ScreenPointToRay(camera, {400, 600}, {800, 600});
    EXPECT_GT(top.direction.y, 0.0f) << "screen y points up";
    // The matrix form gives the same ray; a turned camera turns the ray.
    camera.rotation = Math::Euler(0, 90, 0);
    Ray turned = ScreenPointToRay(camera.View(), camera.Projection(), {400, 300}, {800, 600});
    EXPECT_NEAR(turned.direction.x, 1.0f, 1e-4f);
    Box("Target", {5, 1, -5}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast(turned, 10.0f, ~0u, hit));
}

// Tests with logged objects share one list, so it shows the order of delivery across objects as
// well as the events themselves. An entry reads receiver, event, other object.
class Triggers : public PhysicsFixture {
protected:
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    SceneObject& Logged(SceneObject& o) {
        o.AddComponent<TriggerLog>(log);
        return o;
    }
    // A side that counts as moving while it stands still, so overlaps at creation report.
    SceneObject& Kinematic(SceneObject& o) {
        // This marks only the colliders the object has at the time of the call, so a collider must
        // be added before it.
        for (Collider* c : o.GetComponents<Collider>()) c->SetKinematic(true);
        return o;
    }
};

// The player needs no kinematic mark here, because its transform changes before the steps that
// report. The trigger's own object is told first, then the other one.
TEST_F(Triggers, DeliverEnterAndExitToBothObjectsAfterTheStep) {
    Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    SceneObject& player = Logged(Box("Player", {5, 0, 0}, {1, 1, 1}));
    Frames(1);
    EXPECT_TRUE(log->empty());
    player.GetTransform().SetPosition({0.5f, 0, 0});
    EXPECT_TRUE(log->empty()) << "nothing until the step";
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player", "Player enter Zone"));
    log->clear();
    Frames(3);
    EXPECT_TRUE(log->empty()) << "staying inside is not an event";
    player.GetTransform().SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone exit Player", "Player exit Zone"));
}

// A pair starts only if one side moves. The CapsuleMover makes the player count as moving while it
// stands still; the crate counts only in the step after its transform changes, and the load when
// its parent carries it. Once started, a pair needs no further motion to last.
TEST_F(Triggers, OnlyPairsWithAMovingSideStartAndAStartedPairLastsWhileTheyOverlap) {
    Logged(Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true));
    Box("Floor", {0, -2, 0}, {10, 1, 10});  // touches the volume from the first frame
    SceneObject& crate = Box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    SceneObject& player = world.CreateObject("Player");
    player.GetTransform().SetPosition({0.5f, 0, 0});
    player.AddComponent<CapsuleMover>();
    player.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    SceneObject& cart = world.CreateObject("Cart");
    cart.GetTransform().SetPosition({8, 0, 0});
    Box("Load", {8, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, false, &cart);
    Frames(2);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player"))
        << "standing still, floor and crate stay quiet";

    log->clear();
    crate.GetTransform().SetPosition({0.2f, 0, 0});  // moved by the game
    cart.GetTransform().SetPosition({1, 0, 0});      // carries its child in
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone enter Crate", "Zone enter Load"));
    log->clear();
    Frames(3);
    EXPECT_TRUE(log->empty()) << "at rest again inside: no exit";
    crate.GetTransform().SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone exit Crate"));

    // A volume switched on around resting things still finds only the moving side.
    log->clear();
    world.Find("Zone")->GetComponent<Collider>()->SetEnabled(false);
    Frames(1);
    world.Find("Zone")->GetComponent<Collider>()->SetEnabled(true);
    // Switching the volume off produced exits for the player and the load, which are dropped here.
    // The load is now at rest inside, so only the player may enter again.
    log->clear();
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player"));
}

// B is created before A, so an order by name would fail. In the second frame both boxes leave B
// and enter A within one step, and the two exits must come before the enters.
TEST_F(Triggers, ComeInAFixedOrderExitsFirst) {
    Logged(Box("B", {0, 0, 0}, {2, 2, 2}, 0, true));
    Logged(Box("A", {10, 0, 0}, {2, 2, 2}, 0, true));
    SceneObject& one = Kinematic(Box("One", {0, 0, 0}, {0.5f, 0.5f, 0.5f}));
    SceneObject& two = Kinematic(Box("Two", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}));
    Frames(1);
    // Triggers in creation order, then the other collider in creation order.
    EXPECT_THAT(*log, ElementsAre("B enter One", "B enter Two"));
    log->clear();
    one.GetTransform().SetPosition({10, 0, 0});
    two.GetTransform().SetPosition({10, 0.5f, 0});
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("B exit One", "B exit Two", "A enter One", "A enter Two"));
}

TEST_F(Triggers, ATriggerDoesNotPairWithAnotherTriggerOrItsOwnObject) {
    Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    SceneObject& other = Logged(Box("OtherZone", {0, 0, 0}, {2, 2, 2}, 0, true));
    other.AddComponent<BoxCollider>();  // solid, but on the trigger's own object
    // This must follow the adding of the solid box so that the box is marked too; without a moving
    // side, no pair would start.
    Kinematic(other);
    Frames(2);
    EXPECT_THAT(*log, ElementsAre("Zone enter OtherZone", "OtherZone enter Zone"))
        << "only the solid box of OtherZone pairs with Zone";
}

// Disabling a collider, deactivating its object and disabling the trigger volume all end the pair
// in the next step, with a single exit. The player is kinematic, so it enters again when switched
// back on although it has not moved.
TEST_F(Triggers, DisabledColliderOrInactiveObjectExitsAndEntersNothing) {
    Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    SceneObject& player = Kinematic(Box("Player", {0, 0, 0}, {1, 1, 1}));
    Frames(1);
    log->clear();
    player.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_TRUE(log->empty()) << "the exit comes with the step";
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone exit Player"));
    log->clear();
    Frames(2);
    EXPECT_TRUE(log->empty());
    player.GetComponent<Collider>()->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player"));
    log->clear();
    player.SetActive(false);
    Frames(2);
    EXPECT_THAT(*log, ElementsAre("Zone exit Player"));
    log->clear();
    // A disabled trigger volume lets go of what it held too.
    player.SetActive(true);
    Frames(1);
    log->clear();
    world.Find("Zone")->GetComponent<Collider>()->SetEnabled(false);
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone exit Player"));
}

TEST_F(Triggers, ADestroyedColliderExitsWhileItsObjectStillExists) {
    Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    SceneObject& player = Kinematic(Logged(Box("Player", {0, 0, 0}, {1, 1, 1})));
    Frames(1);
    log->clear();
    world.Destroy(player);
    Frames(1);
    // The exit still carries the player's name, so the object is readable while the handler runs.
    // The player has a log too, but being destroyed it gets no exit of its own.
    EXPECT_THAT(*log, ElementsAre("Zone exit Player"));
    log->clear();
    Frames(2);
    EXPECT_TRUE(log->empty()) << "no second exit once it is gone";
}

// Destroys the other object from inside its enter handler.
class DestroyOnEnter : public Component {
public:
    void OnTriggerEnter(Collider& other) override { GetWorld().Destroy(other.GetSceneObject()); }
};

// Destruction is requested in the middle of delivery. The player still receives its own enter, the
// zone gets the matching exit in the same frame, and afterwards only the zone's collider is
// counted.
TEST_F(Triggers, AHandlerThatDestroysTheOtherSideLeavesTheWorldSound) {
    SceneObject& zone = Logged(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    zone.AddComponent<DestroyOnEnter>();
    Kinematic(Logged(Box("Player", {0, 0, 0}, {1, 1, 1})));
    Frames(1);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player", "Player enter Zone", "Zone exit Player"));
    Frames(2);
    EXPECT_EQ(world.Find("Player"), nullptr);
    EXPECT_EQ(physics.ColliderCount(), 1u);
}

// The throwing component and the logging one sit on the same object, the throwing one added first.
// Its exception must end up in the log without keeping the event from the second.
TEST_F(Triggers, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    struct Throws : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("handler broke"); }
    };
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone.AddComponent<Throws>();
    Logged(zone);
    Kinematic(Box("Player", {0, 0, 0}, {1, 1, 1}));
    ScopedCapture capture;
    Frames(1);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "handler broke"));
    EXPECT_THAT(*log, ElementsAre("Zone enter Player"));
}

class Stepping : public PhysicsFixture {};

// One frame makes one step of the frame's length: three frames of 0.25 give 0.75 simulated
// seconds. At time scale 0, frames still run but add no step.
TEST_F(Stepping, AutomaticStepsFollowTheFrameAndStopAtTimeScaleZero) {
    Frames(3, 0.25);
    EXPECT_EQ(physics.StepCount(), 3);
    EXPECT_NEAR(physics.SimulatedTime(), 0.75, 1e-9);
    world.Clock().SetTimeScale(0.0f);
    Frames(2);
    EXPECT_EQ(physics.StepCount(), 3);
}

TEST_F(Stepping, ManualWorldsStepOnlyWhenAsked) {
    physics.SetAutoSimulation(false);
    auto log = std::make_shared<std::vector<std::string>>();
    Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true).AddComponent<TriggerLog>(log);
    Box("Player", {0, 0, 0}, {1, 1, 1}).GetComponent<Collider>()->SetKinematic(true);
    Frames(3);
    EXPECT_EQ(physics.StepCount(), 0);
    EXPECT_TRUE(log->empty());
    // A manual step also delivers the trigger events, with no frame needed.
    physics.Simulate(0.1f);
    EXPECT_THAT(*log, ElementsAre("Zone enter Player"));
}

TEST_F(Stepping, GravityCanBeReadAndSet) {
    EXPECT_EQ(physics.Gravity(), glm::vec3(0, -9.81f, 0));
    physics.SetGravity({0, 0, 9.81f});
    EXPECT_EQ(physics.Gravity(), glm::vec3(0, 0, 9.81f));
}

TEST(PhysicsWorldLifetime, CollidersMadeBeforeTheSystemJoinAtItsFirstFrame) {
    World world;
    SceneObject& wall = world.CreateObject("Wall");
    wall.AddComponent<BoxCollider>();
    PhysicsWorld physics;
    world.AddSystem(&physics);
    // Adding the system does not yet collect the existing colliders; the wall is counted only
    // after the first world step.
    EXPECT_EQ(physics.ColliderCount(), 0u);
    world.Step(0.1);
    EXPECT_EQ(physics.ColliderCount(), 1u);
    // The physics world is declared after the scene world and so is destroyed first. It must be
    // removed before then, or the scene world would be left with a pointer to a dead object.
    world.RemoveSystem(&physics);
}

TEST(PhysicsWorldLifetime, BadShapesAreReportedWithTheObjectAndField) {
    World world;
    PhysicsWorld physics;
    world.AddSystem(&physics);
    ScopedCapture capture;
    SceneObject& o = world.CreateObject("Broken");
    // Two vertices allow only the indices 0 and 1, so the third index, 2, is the one reported. The
    // messages appear without a frame being run, and neither shape is counted.
    o.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    o.AddComponent<BoxCollider>().SetSize({1, 0, 1});
    EXPECT_TRUE(capture->Contains(LogLevel::Error,
                                  "Broken:MeshCollider: field _indices[2] = 2 is not a vertex"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Error, "Broken:BoxCollider: field _size must be positive"));
    EXPECT_EQ(physics.ColliderCount(), 0u);
    world.RemoveSystem(&physics);
}

}  // namespace
