/*
 * Drives a CapsuleMover and a GroundDetector on one character through small scenes of boxes, then
 * checks where it ends up. The fixture builds the floor and the character, a test adds its
 * obstacles, and motion goes through Move directly or through Walk, which splits it into
 * frame-sized parts. Contacts land in one shared vector that Move refills. No frame runs here, so
 * tests that turn or reuse boxes call SyncTransforms before moving.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/GroundDetector.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

// A 2-unit capsule of radius 0.5 standing on a floor whose top is y = 0.
class CapsuleMoverTest : public PhysicsFixture {
protected:
    // The floor box is 1 thick and centred at y = -0.5, which puts its top at 0. The character's
    // position is the bottom of its capsule, so 0.02 leaves just the skin gap above the floor.
    CapsuleMoverTest() {
        floor = &Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        character = &world.CreateObject("Character");
        character->GetTransform().SetPosition({0, 0.02f, 0});
        mover = &character->AddComponent<CapsuleMover>();
        detector = &character->AddComponent<GroundDetector>();
        contacts.reserve(10);
    }

    // Moves in `steps` equal parts, as frames would.
    void Walk(glm::vec3 total, int steps = 20) {
        // Since Move refills the list, contacts holds only the last part's contacts after a walk.
        for (int i = 0; i < steps; ++i) mover->Move(total / float(steps), contacts);
    }
    glm::vec3 Position() const { return character->GetTransform().Position(); }

    SceneObject* floor = nullptr;
    SceneObject* character = nullptr;
    CapsuleMover* mover = nullptr;
    GroundDetector* detector = nullptr;
    std::vector<MoveContact> contacts;
};

TEST_F(CapsuleMoverTest, DetectsTheFloorUnderTheCapsule) {
    GroundHit ground;
    ASSERT_TRUE(detector->DetectGround(ground));
    EXPECT_EQ(&ground.collider->GetSceneObject(), floor);
    EXPECT_TRUE(ground.isOnFloor);
    EXPECT_NEAR(ground.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(ground.point.y, 0.0f, 1e-2f);
    character->GetTransform().SetPosition({0, 0.5f, 0});
    EXPECT_FALSE(detector->DetectGround(ground)) << "half a unit up is in the air";
}

// The capsule's radius is 0.5, so its axis stops at 1.5 - 0.5 = 1.0, less the skin width. The z
// part of the motion is not blocked and must arrive whole.
TEST_F(CapsuleMoverTest, SlidesAlongAWallItWalksInto) {
    SceneObject& wall = Box("Wall", {2, 2, 0}, {1, 4, 40});  // face at x = 1.5
    mover->Move({2, 0, 1}, contacts);
    glm::vec3 p = Position();
    EXPECT_NEAR(p.x, 1.0f - mover->SkinWidth(), 0.01f);
    EXPECT_NEAR(p.z, 1.0f, 0.03f) << "the blocked part of the motion slides along the wall";
    EXPECT_NEAR(p.y, 0.02f, 0.01f);
    ASSERT_EQ(contacts.size(), 2u) << "the wall, then the floor the walk lands on";
    EXPECT_EQ(&contacts[0].collider->GetSceneObject(), &wall);
    EXPECT_NEAR(contacts[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(&contacts[1].collider->GetSceneObject(), floor);
    // Pressing on keeps it there; the list is refilled, not appended to.
    mover->Move({1, 0, 0}, contacts);
    EXPECT_NEAR(Position().x, p.x, 0.01f);
    EXPECT_EQ(contacts.size(), 2u);
}

TEST_F(CapsuleMoverTest, StopsInACornerWithoutSlippingThrough) {
    Box("WallX", {2, 2, 0}, {1, 4, 40});
    Box("WallZ", {0, 2, 2}, {40, 4, 1});
    // Both faces lie at 1.5, so x and z each end near 1.5 - 0.5 - 0.02 = 0.98. Pushing on for many
    // parts would show any creep through the corner.
    Walk({3, 0, 3});
    EXPECT_NEAR(Position().x, 0.98f, 0.02f);
    EXPECT_NEAR(Position().z, 0.98f, 0.02f);
}

struct StepCase {
    const char* name;
    float stepHeight;  // of the obstacle
    bool climbs;
};

// The heights 0.28 and 0.45 bracket the mover's default step height without reading it. The
// obstacle spans x = 2 to 4, so a climbing walk of 3 ends on the middle of its top.
TEST_F(CapsuleMoverTest, ClimbsStepsUpToTheStepHeightOnly) {
    const StepCase cases[] = {
        {"low step", 0.2f, true}, {"step at the limit", 0.28f, true}, {"too high", 0.45f, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        character->GetTransform().SetPosition({0, 0.02f, 0});
        // Centring the box at half its height rests its underside on the floor, leaving stepHeight
        // as the rise to climb.
        SceneObject& step = Box("Step", {3, c.stepHeight * 0.5f, 0}, {2, c.stepHeight, 4});
        physics.SyncTransforms();
        Walk({3, 0, 0}, 30);
        if (c.climbs) {
            EXPECT_NEAR(Position().x, 3.0f, 0.01f);
            EXPECT_NEAR(Position().y, c.stepHeight + mover->SkinWidth(), 0.01f);
        } else {
            // The rounded bottom lets the capsule reach a little over a low face.
            EXPECT_LT(Position().x, 1.52f);
            EXPECT_NEAR(Position().y, 0.02f, 0.01f);
        }
        // The cases put their boxes in the same place, so the used one must be out of the way
        // before the next.
        step.SetActive(false);
    }
}

TEST_F(CapsuleMoverTest, WalksUpAndDownARampStayingOnIt) {
    // A 20-degree ramp rising toward +x.
    // Its surface meets the floor near x = 2.5.
    SceneObject& ramp = Box("Ramp", {4, 0, 0}, {8, 1, 4});
    // Turning about +z lifts the +x end. The top then passes through about (3.83, 0.47) and climbs
    // 0.36 per unit of x, giving roughly 0.53 at x = 4.
    ramp.GetTransform().SetRotation(Math::AngleAxis(20.0f, {0, 0, 1}));
    physics.SyncTransforms();
    character->GetTransform().SetPosition({-1, 0.02f, 0});
    // Find where the ramp's surface is along x.
    auto surfaceAt = [&](float x) {
        RaycastHit hit;
        EXPECT_TRUE(physics.Raycast({x, 10, 0}, {0, -1, 0}, 20, ~0u, hit));
        return hit.point.y;
    };
    Walk({5, 0, 0}, 60);
    EXPECT_NEAR(Position().x, 4.0f, 0.02f);
    EXPECT_GT(Position().y, 0.5f);
    // A round bottom touches a slope beside its lowest point, so that point hangs over the
    // surface: 0.5 * (1 / cos 20° - 1) is about 0.03, and the skin adds about 0.02. The tolerance
    // of 0.06 has to cover both.
    EXPECT_NEAR(Position().y, surfaceAt(4.0f), 0.06f) << "on the ramp, neither sunk nor floating";
    Walk({-1, 0, 0}, 12);
    EXPECT_NEAR(Position().y, surfaceAt(3.0f), 0.06f) << "walking down follows the slope";
    GroundHit ground;
    ASSERT_TRUE(detector->DetectGround(ground));
    EXPECT_TRUE(ground.isOnFloor);
    EXPECT_NEAR(ground.normal.y, std::cos(20 * Math::Deg2Rad), 1e-3f);
}

TEST_F(CapsuleMoverTest, SteepSlopesStopTheWalkUnlessClimbingIsOn) {
    SceneObject& slope = Box("Slope", {3, 0, 0}, {4, 1, 4});
    slope.GetTransform().SetRotation(Math::AngleAxis(65.0f, {0, 0, 1}));
    physics.SyncTransforms();
    Walk({2, 0, 0}, 20);
    float blockedY = Position().y;
    EXPECT_NEAR(blockedY, 0.02f, 0.02f) << "a 65-degree face is a wall for walking";
    // The same slope is then walked with the limit lifted, so the rise can only come from this
    // setting.
    mover->SetClimbSteepSlopes(true);
    Walk({1, 0, 0}, 20);
    EXPECT_GT(Position().y, blockedY + 0.3f);
}

TEST_F(CapsuleMoverTest, MovesFreelyOutOfWalkModeAndReportsTheCeiling) {
    SceneObject& ceiling = Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
    mover->SetWalkMode(false);
    mover->Move({0, 2, 0}, contacts);
    // The capsule is 2 tall, so under a ceiling at 3 its bottom stops at 3 - 2 = 1, less the skin,
    // though the move asked for 2.
    EXPECT_NEAR(Position().y, 1.0f - mover->SkinWidth(), 0.01f);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(&contacts[0].collider->GetSceneObject(), &ceiling);
    EXPECT_LT(glm::dot(contacts[0].normal, glm::vec3(0, 1, 0)), -0.99f);
    mover->Move({0, -3, 0}, contacts);
    EXPECT_NEAR(Position().y, mover->SkinWidth(), 0.01f) << "a fall stops on the floor";
    // Free moves over an edge do not stick to the ground: the floor ends at x = 20.
    character->GetTransform().SetPosition({19.0f, 0.02f, 0});
    mover->Move({3, 0, 0}, contacts);
    EXPECT_NEAR(Position().y, 0.02f, 1e-4f);
}

TEST_F(CapsuleMoverTest, WalkModeDropsOntoGroundWithinTheStepHeightButNotOffACliff) {
    Box("Lower", {30, -0.7f, 0}, {20, 1, 40});  // top at y = -0.2, beyond the floor's end at x = 20
    character->GetTransform().SetPosition({19.0f, 0.02f, 0});
    // The walk ends at x = 22, past the edge at 20. The drop of 0.2 is within the step height, so
    // the character is set down on the lower top.
    Walk({3, 0, 0}, 6);
    EXPECT_NEAR(Position().y, -0.2f + mover->SkinWidth(), 0.01f);
    character->GetTransform().SetPosition({39.0f, -0.18f, 0});  // the lower floor ends at x = 40
    Walk({3, 0, 0}, 6);
    EXPECT_NEAR(Position().x, 42.0f, 0.01f);
    EXPECT_NEAR(Position().y, -0.18f, 3e-3f)
        << "nothing within reach below: no snap, and no fall either";
}

TEST_F(CapsuleMoverTest, PushesOutOfAColliderItStartsIn) {
    // The crate's near face is at x = 0.3 and the capsule reaches 0.5. Even a move of zero must
    // resolve the overlap, by going back at least 0.2.
    Box("Crate", {0.8f, 1, 0}, {1, 2, 1});  // overlaps the capsule by 0.2
    mover->Move({0, 0, 0}, contacts);
    EXPECT_LE(Position().x, -0.2f + 1e-3f);
    EXPECT_TRUE(glm::length(physics.CapsulePenetration(mover->Shape(), mover->CapsuleCenter(),
                                                       character->GetTransform().Rotation(), ~0u,
                                                       character)) < 1e-3f);
}

TEST_F(CapsuleMoverTest, FollowsTheCharactersTiltedUp) {
    // Gravity turned sideways: the character's up is +x and the "floor" is a wall at x = -0.5.
    Box("Side", {-1, 0, 0}, {1, 40, 40});
    // Turning by -90 degrees about z takes the up axis from +y to +x. Ground detection and walking
    // must then work along x, with the skin gap measured from the face at -0.5.
    character->GetTransform().SetRotation(Math::AngleAxis(-90.0f, {0, 0, 1}));
    character->GetTransform().SetPosition({-0.5f + 0.02f, 0, 0});
    ASSERT_NEAR(character->GetTransform().Up().x, 1.0f, 1e-5f);
    GroundHit ground;
    ASSERT_TRUE(detector->DetectGround(ground));
    EXPECT_EQ(ground.collider->GetSceneObject().Name(), "Side");
    EXPECT_TRUE(ground.isOnFloor);
    Walk({0, 0, 2}, 10);
    EXPECT_NEAR(Position().x, -0.48f, 0.01f);
    EXPECT_NEAR(Position().z, 2.0f, 0.01f);
}

}  // namespace
