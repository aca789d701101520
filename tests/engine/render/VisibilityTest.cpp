/*
 * Steps small worlds on the null backend and checks which renderers count as visible and when
 * their components are told. A step works out what the enabled cameras see, updates IsVisible and
 * calls OnBecameVisible on the components of objects that have just come into view. The tests read
 * this back through the recorder's call count and the backend's draw counts, which hold one number
 * per camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;
using RenderTest::RenderTestWorld;
using RenderTest::VisibleRecorder;

namespace {
// Fails in the callback, to show that the exception is logged and the object's other components
// are still called.
struct Throws : Component {
    void OnBecameVisible() override { throw std::runtime_error("visibility handler failed"); }
};
}  // namespace

TEST(Visibility, ARendererBehindTheCameraIsNotVisible) {
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    // The cameras look along +z unless turned, so z -5 is behind this one.
    MeshRenderer& box = t.AddBox("Box", {0, 0, -5});
    auto& recorder = box.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    t.Step();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(recorder.calls, 0);
    // One camera drew, and it drew nothing: a single entry of 0, not an empty list.
    EXPECT_EQ(t.backend.LastDrawCounts(), std::vector<std::size_t>{0});
}

TEST(Visibility, BecameVisibleIsSentOnceForEachTimeARendererComesIntoAnyView) {
    RenderTestWorld t;
    Camera& front = t.AddCamera("Front", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, -5});
    auto& recorder = box.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    ASSERT_EQ(recorder.calls, 0);

    // Moved in front of the camera: one call, and none while it stays in view.
    box.GetTransform().SetPosition({0, 0, 5});
    t.Step();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(box.IsVisible());
    t.Step();
    EXPECT_EQ(recorder.calls, 1);

    // A second camera that sees it too sends nothing more.
    t.AddCamera("Side", {-5, 0, 2}, {0, 90, 0});
    t.Step();
    EXPECT_EQ(recorder.calls, 1);
    // Side stands at x -5, z 2 and is turned to look along +x. The box at z 5 is 5 ahead of it and
    // 3 to the side, so both cameras draw it.
    EXPECT_EQ(t.backend.LastDrawCounts(), (std::vector<std::size_t>{1, 1}));

    // Out of the first view but still in the second: still seen, nothing sent.
    box.GetTransform().SetPosition({0, 0, -1});
    front.GetTransform().SetPosition({0, 0, 0});
    // At z -1 the box is behind Front but still 5 ahead of Side and 3 to its other side, so it has
    // not left view as a whole.
    t.Step();
    EXPECT_EQ(t.backend.LastDrawCounts(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(recorder.calls, 1);

    // Out of every view, then back: sent again.
    box.GetTransform().SetPosition({0, 100, -50});
    t.Step();
    EXPECT_FALSE(box.IsVisible());
    box.GetTransform().SetPosition({0, 0, 5});
    t.Step();
    EXPECT_EQ(recorder.calls, 2);
}

TEST(Visibility, ADisabledRendererOrCameraSeesNothingAndReenablingCountsAsComingBack) {
    RenderTestWorld t;
    Camera& camera = t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, 5});
    auto& recorder = box.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    ASSERT_EQ(recorder.calls, 1);

    // Being switched off ends the visible state just as leaving the view does, so the next frame
    // in view counts as a new arrival.
    box.SetEnabled(false);
    t.Step();
    EXPECT_FALSE(box.IsVisible());
    box.SetEnabled(true);
    t.Step();
    EXPECT_EQ(recorder.calls, 2);

    camera.SetEnabled(false);
    t.Step();
    EXPECT_FALSE(box.IsVisible());
    camera.SetEnabled(true);
    t.Step();
    EXPECT_EQ(recorder.calls, 3);
}

TEST(Visibility, RespectsTheCameraCullingMaskAndClipPlanes) {
    RenderTestWorld t;
    Camera& camera = t.AddCamera("Camera", {0, 0, 0});
    camera.SetFarClipPlane(20.0f);
    MeshRenderer& onLayer7 = t.AddBox("Active", {0, 0, 5});
    onLayer7.GetSceneObject().SetLayer(7);
    MeshRenderer& farAway = t.AddBox("Far", {0, 0, 30});
    // Clears only bit 7, so the layer alone hides the nearer box; the other is on a visible layer
    // but beyond the far plane at 20.
    camera.SetCullingMask(~(1 << 7));
    t.Step();
    EXPECT_FALSE(onLayer7.IsVisible());
    EXPECT_FALSE(farAway.IsVisible());
    // -1 has all bits set, which lets each layer through.
    camera.SetCullingMask(-1);
    farAway.GetTransform().SetLocalScale({1, 1, 25});  // now reaches back inside the far plane
    // A box one unit deep, scaled by 25 around z 30, spans 17.5 to 42.5 and so crosses the far
    // plane at 20.
    t.Step();
    EXPECT_TRUE(onLayer7.IsVisible());
    EXPECT_TRUE(farAway.IsVisible());
}

TEST(Visibility, EveryComponentOfTheObjectHearsItAndAFailingOneDoesNotStopTheOthers) {
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, 5});
    box.GetSceneObject().AddComponent<Throws>();
    // Added after the throwing component, so its call shows that the failure did not cut the round
    // short.
    auto& second = box.GetSceneObject().AddComponent<VisibleRecorder>();
    auto& other = t.AddBox("Other", {0, 0, -5}).GetSceneObject().AddComponent<VisibleRecorder>();
    ScopedCapture capture;
    t.Step();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(other.calls, 0) << "another object's components hear only their own renderer";
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "visibility handler failed"));
}

TEST(Visibility, AHandlerThatSwitchesOffAnotherSeenObjectStopsItsCall) {
    struct HidesOther : Component {
        // Must be set before the step that shows the object, since the callback uses it unchecked.
        SceneObject* other = nullptr;
        void OnBecameVisible() override { other->SetActive(false); }
    };
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& first = t.AddBox("First", {0, 0, 5});
    MeshRenderer& second = t.AddBox("Second", {1, 0, 5});
    // Both boxes are in view in the same frame. First's handler switches Second off before Second
    // has been told, so its pending call has to be dropped.
    first.GetSceneObject().AddComponent<HidesOther>().other = &second.GetSceneObject();
    auto& recorder = second.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_FALSE(second.IsVisible());
}

TEST(Visibility, ACameraWithNonsenseClipPlanesStillSeesWhatIsInFront) {
    RenderTestWorld t;
    Camera& camera = t.AddCamera("Camera", {0, 0, 0});
    // A near plane of 0, a far plane behind it and a zero angle would make a plain projection
    // divide by zero, so the camera has to replace them with usable values.
    camera.SetNearClipPlane(0.0f);
    camera.SetFarClipPlane(-1.0f);
    camera.SetFieldOfView(0.0f);
    MeshRenderer& box = t.AddBox("Box", {0, 0, 0.5f});
    t.Step();
    EXPECT_TRUE(box.IsVisible()) << "the box straddles the line of sight just ahead";
    // (100, 50) is the centre of the 200 x 100 screen. NaN is unequal to everything, itself
    // included, so it needs isnan.
    Ray ray = camera.ScreenPointToRay({100, 50});
    EXPECT_FALSE(std::isnan(ray.direction.z));
}
