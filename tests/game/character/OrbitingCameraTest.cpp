/*
 * Steps a small world at 60 frames a second and checks where an orbiting camera ends up around its
 * target. Drags enter as mouse motion, reach the camera through the touch pad and come out as
 * changes of yRot and xRot, while the slider sets how many degrees a drag is worth. The camera
 * takes up its controls in the first stepped frame, so the tests step once before they measure
 * what a drag does.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/input/TouchPad.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/character/OrbitingCamera.h"

using namespace Engine;
using Game::Character::OrbitingCamera;

namespace {

// The touch pad is fed by mouse motion at 100 dots per inch: 10 pixels is 0.1 on the axis.
class OrbitingCameraTest : public ::testing::Test {
protected:
    OrbitingCameraTest() {
        world.AddSystem(&input);
        input.SetScreen({1000, 500}, 100);
        SceneObject& ui = world.CreateObject("UI");
        pad = &ui.AddComponent<TouchPad>();
        slider = &ui.AddComponent<Slider>();
        slider->SetRange(10, 300);
        label = &ui.AddComponent<TextLabel>();
        target = &world.CreateObject("Player");
        target->GetTransform().SetPosition({1, 2, 3});
        cameraObject = &world.CreateObject("Camera");
        camera = &cameraObject->AddComponent<OrbitingCamera>();
        camera->target = target->GetRef();
        camera->SetControls(pad->GetRefAs<TouchPad>(), slider->GetRefAs<Slider>(),
                            label->GetRefAs<TextLabel>());
    }
    // The motion has to be queued before the step that is to use it. A zero drag sends no event at
    // all, as if the mouse were not touched.
    void Frame(glm::vec2 dragPixels = {0, 0}) {
        if (dragPixels != glm::vec2(0)) input.MouseMotion(dragPixels);
        world.Step(1.0 / 60.0);
    }

    World world;
    InputSystem input;
    TouchPad* pad = nullptr;
    Slider* slider = nullptr;
    TextLabel* label = nullptr;
    SceneObject* target = nullptr;
    SceneObject* cameraObject = nullptr;
    OrbitingCamera* camera = nullptr;
};

TEST_F(OrbitingCameraTest, AtPitch20AndDistance5ItSitsAboveAndBehindLookingDown20Degrees) {
    Frame();
    glm::vec3 offset = cameraObject->GetTransform().Position() - target->GetTransform().Position();
    EXPECT_NEAR(glm::length(offset), 5.0f, 1e-4f);
    // At pitch 20 the distance of 5 splits into 5 * sin 20 = 1.71 up and 5 * cos 20 = 4.70 back
    // along -z.
    EXPECT_NEAR(offset.y, 5.0f * std::sin(20 * Math::Deg2Rad), 1e-4f);
    EXPECT_NEAR(offset.z, -5.0f * std::cos(20 * Math::Deg2Rad), 1e-4f);
    EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
    glm::vec3 forward = cameraObject->GetTransform().Forward();
    EXPECT_NEAR(std::asin(-forward.y) * Math::Rad2Deg, 20.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(forward, -glm::normalize(offset)), 1.0f, 1e-5f)
        << "it looks at the target";
}

TEST_F(OrbitingCameraTest, AFastSwipeTurnsAtMost20DegreesAFrameAfterSmoothing) {
    Frame();
    float yaw = camera->yRot;
    Frame({5000, 0});  // 50 inches in one frame
    // 5000 pixels are 50 on the axis, clamped to 0.2. Smoothing adds a fifth of the previous
    // value, still 0 here, so the turn is 0.16 * 100 = 16 degrees.
    EXPECT_NEAR(camera->yRot - yaw, 0.8f * 0.2f * 100.0f, 1e-3f)
        << "clamped to 0.2, then 80% of it";
    // Each frame mixes 0.8 * 0.2 with a fifth of the last value: 0.16, 0.192, 0.1984 and so on.
    // The turn climbs towards 20 degrees and cannot pass it.
    for (int i = 0; i < 10; ++i) {
        yaw = camera->yRot;
        Frame({5000, 0});
        EXPECT_LE(camera->yRot - yaw, 20.0f + 1e-3f);
    }
    EXPECT_NEAR(camera->yRot - yaw, 20.0f, 0.01f);
    // The finger stops: a fifth of the last value still coasts into the next frame.
    yaw = camera->yRot;
    // Read before the step, which overwrites it. Near 0.2 by now, it gives a coast of about 0.2 *
    // 0.2 * 100 = 4 degrees.
    float last = camera->prevAxisX;
    Frame();
    EXPECT_NEAR(camera->yRot - yaw, 0.2f * last * 100.0f, 1e-3f);
}

TEST_F(OrbitingCameraTest, PitchStaysBetweenMinXRotationAnd65) {
    Frame();
    // Thirty frames push well past the limit, so the pitch rests on the limit itself and can be
    // compared exactly.
    for (int i = 0; i < 30; ++i) Frame({0, 1000});  // dragging up lowers the pitch
    EXPECT_EQ(camera->xRot, -30.0f);
    for (int i = 0; i < 30; ++i) Frame({0, -1000});
    EXPECT_EQ(camera->xRot, 65.0f);
    // The lower limit is read while running, so a change takes effect without a restart.
    camera->minXRotation = -10.0f;
    for (int i = 0; i < 30; ++i) Frame({0, 1000});
    EXPECT_EQ(camera->xRot, -10.0f);
}

TEST_F(OrbitingCameraTest, AnglesWrittenFromOutsideGiveExactlyTheirPose) {
    Frame();
    camera->yRot = 720.0f + 90.0f;  // never wrapped; the pose is that of 90
    camera->xRot = 0.0f;
    Frame();
    glm::vec3 offset = cameraObject->GetTransform().Position() - target->GetTransform().Position();
    // A yaw of 90 turns the offset from -z to -x, and pitch 0 leaves no height: (-5, 0, 0).
    EXPECT_NEAR(offset.x, -5.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 0.0f, 1e-3f);
    EXPECT_EQ(camera->yRot, 810.0f);
    // Switched off it stays put; switched on it snaps back to the angles and the target.
    camera->SetEnabled(false);
    target->GetTransform().SetPosition({50, 0, 0});
    Frame();
    // Still 5 behind the old target at x = 1, that is -4. Once enabled, a single frame brings it
    // to 50 - 5 = 45, with no glide in between.
    EXPECT_NEAR(cameraObject->GetTransform().Position().x, 1.0f - 5.0f, 1e-3f);
    camera->SetEnabled(true);
    Frame();
    EXPECT_NEAR(cameraObject->GetTransform().Position().x, 45.0f, 1e-3f);
}

TEST_F(OrbitingCameraTest, OrbitsInItsParentsFrameOrAboutTheTargetsUp) {
    // No parent: about the target's up. Tip the target onto its side (its up along +x).
    target->GetTransform().SetRotation(Math::AngleAxis(-90, Math::Forward));
    // Pitch 65 puts sin 65 = 0.906 of the unit offset along the orbit's up. Measured on x, this
    // tells the target's up from the world's.
    camera->xRot = 65.0f;
    Frame();
    glm::vec3 offset = cameraObject->GetTransform().Position() - target->GetTransform().Position();
    EXPECT_NEAR(glm::normalize(offset).x, std::sin(65 * Math::Deg2Rad), 1e-4f)
        << "height is along the target's up";
    // With a parent, the parent's rotation is the frame whatever the target's up.
    SceneObject& rig = world.CreateObject("Rig");
    // The target still lies on its side, so a height of -1.71 on y can only come from the parent.
    rig.GetTransform().SetRotation(Math::AngleAxis(180, Math::Forward));  // upside down
    cameraObject->SetParent(&rig);
    camera->xRot = 20.0f;
    Frame();
    offset = cameraObject->GetTransform().Position() - target->GetTransform().Position();
    EXPECT_NEAR(offset.y, -5.0f * std::sin(20 * Math::Deg2Rad), 1e-3f) << "tilted with its parent";
}

TEST_F(OrbitingCameraTest, TheSliderSetsTheSensitivityAndTheLabelShowsIt) {
    struct Watcher {
        std::vector<float> seen;
    };
    // The slider outlives this test body, so the listener shares ownership of the record instead
    // of pointing at a local.
    auto watcher = std::make_shared<Watcher>();
    slider->AddValueChangedListener([watcher](float v) { watcher->seen.push_back(v); });
    Frame();
    EXPECT_EQ(slider->Value(), 100.0f);
    EXPECT_THAT(watcher->seen, ::testing::ElementsAre(100.0f))
        << "listeners already there hear the start value";
    EXPECT_EQ(label->Text(), "100");
    // No frame runs before the checks: the camera and the label have to follow within SetValue
    // itself.
    slider->SetValue(57.5f);
    EXPECT_EQ(camera->Sensitivity(), 57.5f);
    EXPECT_EQ(label->Text(), "57.5");
    float yaw = camera->yRot;
    Frame({5000, 0});
    EXPECT_NEAR(camera->yRot - yaw, 0.16f * 57.5f, 1e-3f);
    slider->SetValue(1000.0f);
    EXPECT_EQ(camera->Sensitivity(), 300.0f) << "the slider's range holds";
    world.Destroy(*cameraObject);
    Frame();
    // The one listener left is the watcher added above.
    EXPECT_EQ(slider->ListenerCount(), 1u) << "a destroyed camera leaves the slider";
}

}  // namespace
