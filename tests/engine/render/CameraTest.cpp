/*
 * Checks how a camera turns screen pixels into world rays and back, how it gets its aspect ratio,
 * and which camera counts as the main one. Each test builds its own RenderTestWorld. Pixels count
 * from the bottom left, and an unturned camera looks along +z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;
using RenderTest::RenderTestWorld;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// 200 x 100 pixels, 90 degrees vertical: one unit ahead the view spans x in [-2, 2], y in [-1, 1].
Camera& WideCamera(RenderTestWorld& t, const glm::vec3& position, const glm::vec3& euler = {}) {
    Camera& camera = t.AddCamera("Camera", position, euler);
    camera.SetFieldOfView(90.0f);
    // A near plane away from zero lets the tests tell a ray that starts on it from one that starts
    // at the camera.
    camera.SetNearClipPlane(0.5f);
    return camera;
}

}  // namespace

TEST(CameraScreenPointToRay, GoesThroughTheWorkedPixels) {
    RenderTestWorld t;
    Camera& camera = WideCamera(t, {0, 0, 0});
    struct Case {
        glm::vec2 pixel;
        glm::vec3 ahead;  // camera-space point one unit ahead that the pixel shows
    } cases[] = {
        {{100, 50}, {0, 0, 1}},   // centre
        {{200, 100}, {2, 1, 1}},  // top-right corner
        {{0, 0}, {-2, -1, 1}},    // bottom-left corner
        {{150, 50}, {1, 0, 1}},   // halfway to the right edge
        {{100, 75}, {0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.pixel.x << "," << c.pixel.y);
        // Pixel 150, for example, is three quarters across the 200, halfway from the centre to the
        // right edge. The edge is at x 2 one unit ahead, so the ray passes through x 1.
        Ray ray = camera.ScreenPointToRay(c.pixel);
        ExpectNear(ray.direction, glm::normalize(c.ahead));
        ExpectNear(ray.origin, c.ahead * 0.5f);  // on the near plane, 0.5 ahead
    }
}

TEST(CameraScreenPointToRay, FollowsTheCameraPose) {
    RenderTestWorld t;
    // Turned 90 degrees about y, the camera looks along +x; its right is -z.
    Camera& camera = WideCamera(t, {1, 2, 3}, {0, 90, 0});
    Ray centre = camera.ScreenPointToRay({100, 50});
    ExpectNear(centre.direction, {1, 0, 0});
    // The camera's x of 1 plus the near distance of 0.5 along the view direction.
    ExpectNear(centre.origin, {1.5f, 2, 3});
    Ray right = camera.ScreenPointToRay({150, 50});
    ExpectNear(right.direction, glm::normalize(glm::vec3(1, 0, -1)));
}

TEST(CameraWorldToScreenPoint, IsTheInverseOfTheRay) {
    RenderTestWorld t;
    Camera& camera = WideCamera(t, {0, 0, 0});
    ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {100, 50, 5});
    // Dividing x and y by the depth of 2 gives (2, 1), the top-right corner of the view. The
    // returned z is the depth, not a pixel.
    ExpectNear(camera.WorldToScreenPoint({4, 2, 2}), {200, 100, 2});
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";

    Camera& turned = WideCamera(t, {1, 2, 3}, {20, 35, 10});
    for (glm::vec2 pixel : {glm::vec2(13, 77), glm::vec2(180, 5), glm::vec2(100, 50)}) {
        Ray ray = turned.ScreenPointToRay(pixel);
        // Any point on the ray should fall on the pixel it came from. The depth is not compared,
        // because 7 along a slanted ray is less than 7 ahead.
        glm::vec3 back = turned.WorldToScreenPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    }
}

TEST(CameraAspect, FollowsTheScreenUnlessSet) {
    RenderTestWorld t;
    Camera& camera = WideCamera(t, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    Screen::SetSize(300, 300);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
    // A set value wins over the screen's, which is 300 / 300 = 1 at this point.
    camera.SetAspect(1.5f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.5f);
}

TEST(CameraMain, IsTheFirstActiveEnabledCameraTaggedMainCamera) {
    RenderTestWorld t;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& untagged = t.AddCamera("Untagged", {0, 0, 0});
    EXPECT_EQ(Camera::Main(), nullptr);
    // This camera and the next carry the tag and come before the expected one, but each fails one
    // condition: this one is disabled, the next one's object is inactive.
    Camera& disabled = t.AddCamera("Disabled", {0, 0, 0});
    disabled.GetSceneObject().SetTag("MainCamera");
    disabled.SetEnabled(false);
    Camera& inactive = t.AddCamera("Inactive", {0, 0, 0});
    inactive.GetSceneObject().SetTag("MainCamera");
    inactive.GetSceneObject().SetActive(false);
    auto& parent = t.world.CreateObject("Rig");
    auto& child = t.world.CreateObject("Head", &parent);
    child.SetTag("MainCamera");
    Camera& main = child.AddComponent<Camera>();
    Camera& later = t.AddCamera("Later", {0, 0, 0});
    later.GetSceneObject().SetTag("MainCamera");

    EXPECT_EQ(Camera::Main(), &main);
    // Switching off the parent makes the tagged child inactive too, so the choice passes to the
    // next camera that qualifies.
    parent.SetActive(false);
    EXPECT_EQ(Camera::Main(), &later);
    (void)untagged;
}
