// Worked numbers for the geometry conventions: left-handed, y up, z forward, x right; Euler
// angles turn about z, then x, then y.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Math.h"

namespace {

using namespace Engine;

constexpr float Tolerance = 1e-5f;

void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance = Tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
}

// The same rotation, either sign of the quaternion.
void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual,
                        float tolerance = 1e-5f) {
    EXPECT_NEAR(std::abs(glm::dot(expected, actual)), 1.0f, tolerance)
        << "expected (" << expected.w << ", " << expected.x << ", " << expected.y << ", "
        << expected.z << ") got (" << actual.w << ", " << actual.x << ", " << actual.y << ", "
        << actual.z << ")";
}

const glm::vec3 Back{0, 0, -1};
const glm::vec3 Left{-1, 0, 0};
const glm::vec3 Down{0, -1, 0};

TEST(MathEuler, SingleTurnsMoveTheAxesTheLeftHandedWay) {
    struct Case {
        glm::vec3 euler, direction, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Math::Forward, Math::Right},  // yaw right
        {{0, 90, 0}, Math::Right, Back},
        {{90, 0, 0}, Math::Forward, Down},  // pitch down
        {{90, 0, 0}, Math::Up, Math::Forward},
        {{0, 0, 90}, Math::Right, Math::Up},  // roll
        {{0, 0, 90}, Math::Up, Left},
        {{0, -90, 0}, Math::Forward, Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectNear(c.expected, Math::Euler(c.euler) * c.direction);
    }
}

TEST(MathEuler, TurnsAboutZThenXThenY) {
    // Right: x leaves it, then y takes it back. In y-then-x order it would end up.
    ExpectNear(Back, Math::Euler(90, 90, 0) * Math::Right);
    // Up: z takes it left, x leaves it, y takes left to forward.
    ExpectNear(Math::Forward, Math::Euler(90, 90, 90) * Math::Up);
}

TEST(MathEuler, MatchesTheMatrixWorkedOutByHand) {
    // R = Ry(45) * Rx(30) * Rz(60), entries written out from the products of the three
    // elementary matrices: cx = sqrt3/2, sx = 1/2, cy = sy = sqrt2/2, cz = 1/2, sz = sqrt3/2.
    const float r2 = std::sqrt(2.0f), r3 = std::sqrt(3.0f), r6 = std::sqrt(6.0f);
    const float rows[3][3] = {
        {r2 / 4 + r6 / 8, -r6 / 4 + r2 / 8, r6 / 4},  // cy*cz + sy*sx*sz, -cy*sz + sy*sx*cz, sy*cx
        {3.0f / 4, r3 / 4, -0.5f},                    // cx*sz, cx*cz, -sx
        {-r2 / 4 + r6 / 8, r6 / 4 + r2 / 8, r6 / 4},  // -sy*cz + cy*sx*sz, sy*sz + cy*sx*cz, cy*cx
    };
    glm::mat3 m = glm::mat3_cast(Math::Euler(30, 45, 60));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(rows[row][column], m[column][row], Tolerance)
                << "row " << row << " column " << column;
}

TEST(MathEuler, RoundTripsThroughToEuler) {
    const glm::vec3 cases[] = {{30, 45, 60},  {0, 0, 0},    {10, 200, 300},
                               {350, 1, 179}, {89, 10, 20}, {271, 5, 6}};
    for (const auto& euler : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << euler.x << ", " << euler.y << ", " << euler.z << ")");
        ExpectNear(euler, Math::ToEuler(Math::Euler(euler)), 2e-3f);
    }
}

TEST(MathEuler, ToEulerWrapsIntoZeroTo360) {
    ExpectNear({330, 270, 350}, Math::ToEuler(Math::Euler(-30, -90 + 360 * 2, -10)), 2e-3f);
}

TEST(MathEuler, ToEulerAtGimbalLockStillGivesTheSameRotation) {
    // At x = +-90 only y - z (or y + z) is defined: the angles may differ, the rotation may not.
    const glm::vec3 cases[] = {{90, 30, 0}, {90, 90, 90}, {270, 40, 10}, {90, 0, 45}};
    for (const auto& euler : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << euler.x << ", " << euler.y << ", " << euler.z << ")");
        glm::quat q = Math::Euler(euler);
        ExpectSameRotation(q, Math::Euler(Math::ToEuler(q)));
    }
}

TEST(MathAngleAxis, TurnsClockwiseLookingAlongTheAxis) {
    ExpectNear(Math::Right, Math::AngleAxis(90, Math::Up) * Math::Forward);
    ExpectNear(Math::Right,
               Math::AngleAxis(90, {0, 5, 0}) * Math::Forward);  // axis length does not matter
    ExpectNear(Math::Up, Math::AngleAxis(-90, Math::Right) * Math::Forward);
}

TEST(MathAngleAxis, ZeroAxisIsTheIdentityNotNaN) {
    glm::quat q = Math::AngleAxis(45, glm::vec3(0));
    ExpectSameRotation(Math::Identity, q);
}

TEST(MathLookRotation, PointsForwardAlongTheGivenDirectionWithUpKeptUp) {
    glm::quat q = Math::LookRotation(Math::Right, Math::Up);
    ExpectNear(Math::Right, q * Math::Forward);
    ExpectNear(Math::Up, q * Math::Up);
    ExpectNear(Back, q * Math::Right);
    ExpectSameRotation(Math::Euler(0, 90, 0), q);
}

TEST(MathLookRotation, UpIsMadePerpendicularToForward) {
    glm::vec3 forward = glm::normalize(glm::vec3(1, 0, 1));
    glm::quat q = Math::LookRotation(forward * 3.0f, {0, 1, 1});
    ExpectNear(forward, q * Math::Forward);
    glm::vec3 up = q * Math::Up;
    EXPECT_NEAR(0.0f, glm::dot(up, forward), Tolerance);
    EXPECT_GT(glm::dot(up, glm::vec3(0, 1, 1)), 0.0f);
    // Roll given by up: looking forward with up = right rolls the head 90 degrees.
    ExpectNear(Math::Right, Math::LookRotation(Math::Forward, Math::Right) * Math::Up);
}

TEST(MathLookRotation, DegenerateInputsGiveAUsableRotation) {
    ExpectSameRotation(Math::Identity, Math::LookRotation(glm::vec3(0)));
    // Straight up with up = up: tilt back, right stays right.
    glm::quat q = Math::LookRotation(Math::Up, Math::Up);
    ExpectNear(Math::Up, q * Math::Forward);
    ExpectNear(Math::Right, q * Math::Right);
    ExpectSameRotation(Math::Euler(-90, 0, 0), q);
    ExpectNear(Down, Math::LookRotation(Down, glm::vec3(0)) * Math::Forward);
}

TEST(MathFromToRotation, TakesOneDirectionOntoTheOther) {
    struct Case {
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {Math::Forward, Math::Up},  {Math::Forward, {3, 0, 0}},
        {{1, 2, 3}, {-2, 0.5f, 1}}, {Math::Forward, Back},  // opposite: any half turn will do
        {Math::Right, Left},        {Math::Up, Math::Up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.from.x << "," << c.from.y << "," << c.from.z << ") -> (" << c.to.x
                     << "," << c.to.y << "," << c.to.z << ")");
        glm::quat q = Math::FromToRotation(c.from, c.to);
        ExpectNear(glm::normalize(c.to), q * glm::normalize(c.from));
    }
    // The shortest turn: forward to right is a quarter turn about up, nothing else.
    ExpectSameRotation(Math::AngleAxis(90, Math::Up),
                       Math::FromToRotation(Math::Forward, Math::Right));
    ExpectSameRotation(Math::Identity, Math::FromToRotation(glm::vec3(0), Math::Up));
}

TEST(MathNlerp, InterpolatesAlongTheShorterArcWithClampedT) {
    glm::quat a = Math::Identity, b = Math::AngleAxis(90, Math::Up);
    ExpectSameRotation(Math::AngleAxis(45, Math::Up), Math::Nlerp(a, b, 0.5f));
    ExpectSameRotation(Math::AngleAxis(45, Math::Up),
                       Math::Nlerp(a, -b, 0.5f));  // same rotation, other sign
    ExpectSameRotation(b, Math::Nlerp(a, b, 3.0f));
    ExpectSameRotation(a, Math::Nlerp(a, b, -1.0f));
    EXPECT_NEAR(1.0f, glm::length(Math::Nlerp(a, b, 0.3f)), Tolerance);
}

TEST(MathSignedAngle, IsPositiveTurningForwardToRightAboutUp) {
    struct Case {
        glm::vec3 from, to, axis;
        float expected;
    };
    const Case cases[] = {
        {Math::Forward, Math::Right, Math::Up, 90}, {Math::Forward, Left, Math::Up, -90},
        {Math::Forward, Math::Right, Down, -90},    {Math::Forward, {1, 0, 1}, Math::Up, 45},
        {Math::Up, Math::Forward, Math::Right, 90}, {Math::Forward, Math::Forward, Math::Up, 0},
        {Math::Forward, glm::vec3(0), Math::Up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected);
        EXPECT_NEAR(c.expected, Math::SignedAngle(c.from, c.to, c.axis), 1e-3f);
    }
    EXPECT_NEAR(180.0f, std::abs(Math::SignedAngle(Math::Forward, Back, Math::Up)), 1e-3f);
}

TEST(MathAngle, MeasuresSmallAnglesBetweenRotations) {
    EXPECT_NEAR(90.0f, Math::Angle(Math::Identity, Math::AngleAxis(90, Math::Up)), 1e-3f);
    EXPECT_NEAR(0.1f, Math::Angle(Math::Identity, Math::AngleAxis(0.1f, Math::Up)), 1e-3f);
    EXPECT_NEAR(0.05f, Math::Angle(Math::Euler(10, 20, 30), Math::Euler(10, 20.05f, 30)), 2e-3f);
    EXPECT_NEAR(170.0f, Math::Angle(Math::Identity, -Math::AngleAxis(170, Math::Right)), 1e-3f);
}

TEST(MathRotateTowards, StepsByAtMostTheMaximumAndLandsExactlyOnTheTarget) {
    glm::quat from = Math::Identity, to = Math::AngleAxis(90, Math::Up);
    glm::quat step = Math::RotateTowards(from, to, 30);
    ExpectSameRotation(Math::AngleAxis(30, Math::Up), step);
    EXPECT_EQ(to, Math::RotateTowards(from, to, 200));  // in reach: the target itself

    // 7 degrees a frame: never past the target, there after 13 frames.
    glm::quat current = from;
    for (int frame = 1; frame <= 13; ++frame) {
        current = Math::RotateTowards(current, to, 7);
        float remaining = Math::Angle(current, to);
        EXPECT_NEAR(std::max(0.0f, 90.0f - 7.0f * frame), remaining, 1e-2f) << "frame " << frame;
        EXPECT_LE(Math::Angle(from, current), 90.0f + 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(to, current);

    // A tiny step still moves: nothing below some threshold snaps to the target.
    glm::quat near = Math::AngleAxis(0.5f, Math::Up);
    EXPECT_NEAR(0.4f, Math::Angle(Math::RotateTowards(Math::Identity, near, 0.1f), near), 2e-3f);
}

TEST(MathRounding, RoundsHalfToEven) {
    struct Case {
        float value, expected;
    };
    const Case cases[] = {{0.5f, 0},
                          {1.5f, 2},
                          {2.5f, 2},
                          {3.5f, 4},
                          {-1.5f, -2},
                          {-2.5f, -2},
                          {-0.5f, 0},
                          {0.49999997f, 0},
                          {0.50000006f, 1},
                          {2.4f, 2},
                          {2.6f, 3},
                          {-2.6f, -3},
                          {8388609.0f, 8388609.0f},
                          {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Math::RoundToEven(c.value)) << c.value;
        EXPECT_EQ(static_cast<int>(c.expected), Math::RoundToEvenInt(c.value)) << c.value;
    }
    EXPECT_TRUE(std::signbit(Math::RoundToEven(-0.5f)));
    EXPECT_EQ(INT_MAX, Math::RoundToEvenInt(1e20f));
    EXPECT_EQ(INT_MIN, Math::RoundToEvenInt(-1e20f));
    EXPECT_EQ(0, Math::RoundToEvenInt(std::nanf("")));
}

TEST(MathAngles, DeltaAngleAndRepeatWrap) {
    EXPECT_FLOAT_EQ(-20.0f, Math::DeltaAngle(10, 350));
    EXPECT_FLOAT_EQ(20.0f, Math::DeltaAngle(350, 10));
    EXPECT_FLOAT_EQ(180.0f, Math::DeltaAngle(0, 180));
    EXPECT_FLOAT_EQ(180.0f, Math::DeltaAngle(0, -180));
    EXPECT_FLOAT_EQ(1.5f, Math::Repeat(-0.5f, 2.0f));
    EXPECT_FLOAT_EQ(0.0f, Math::Repeat(3.0f, 0.0f));
}

}  // namespace
