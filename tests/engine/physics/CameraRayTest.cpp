// A camera component's screen ray goes straight into a physics ray cast: the camera and the
// physics service share one Ray type.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

class CameraRays : public PhysicsTest::PhysicsFixture {};

TEST_F(CameraRays, AScreenRayFromACameraComponentHitsWhatIsDrawnUnderThePixel) {
    Engine::Screen::SetSize(800, 600);
    Engine::SceneObject& eye = world.CreateObject("Eye");
    auto& camera = eye.AddComponent<Engine::Camera>();
    Box("Left", {-2, 0, 6}, {1, 1, 1});
    Box("Right", {2, 0, 6}, {1, 1, 1});
    Engine::RaycastHit hit;
    glm::vec3 right = camera.WorldToScreenPoint({2, 0, 5.5f});
    ASSERT_TRUE(physics.Raycast(camera.ScreenPointToRay({right.x, right.y}), 100.0f, ~0u, hit));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "Right");
    EXPECT_FALSE(physics.Raycast(camera.ScreenPointToRay({400, 300}), 100.0f, ~0u, hit)) << "between the boxes";
}

}  // namespace
