/*
 * Checks which renderers get drawn and when their objects are told that they have come into view.
 * The tests place cameras and boxes in a world, step it, then read IsVisible, the recorder's call
 * count and the backend's draw counts, which hold one number per camera. Changes are made between
 * steps, and a step must follow before the results are read. A renderer counts as visible while at
 * least one camera sees it, and the call marks the passage from seen by none to seen by some. The
 * last test builds its world by hand because it needs live objects before the render system is
 * added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/log/Log.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;
using RenderTest::RenderTestWorld;
using RenderTest::VisibleRecorder;

namespace {
struct Throws : Component {
    void OnBecameVisible() override { throw std::runtime_error("visibility handler failed"); }
};
}  // namespace

TEST(Visibility, ARendererBehindTheCameraIsNotVisible) {
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, -5});
    auto& recorder = box.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    t.Step();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(recorder.calls, 0);
    // The camera still reports a draw count, and that count is zero; the list itself is not empty.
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
    EXPECT_EQ(t.backend.LastDrawCounts(), (std::vector<std::size_t>{1, 1}));

    // Out of the first view but still in the second: still seen, nothing sent.
    box.GetTransform().SetPosition({0, 0, -1});
    front.GetTransform().SetPosition({0, 0, 0});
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

// The count climbs 1, 2, 3: first sight, the box back on, the camera back on. The step after each
// switch-off gives a frame in which nothing sees the box, so the next sight is a new arrival.
TEST(Visibility, ADisabledRendererOrCameraSeesNothingAndReenablingCountsAsComingBack) {
    RenderTestWorld t;
    Camera& camera = t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, 5});
    auto& recorder = box.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    ASSERT_EQ(recorder.calls, 1);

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
    // Clears bit 7 alone. The near box is well inside the far plane, so only the mask can hide it,
    // while the other box at 30 is beyond the plane at 20.
    camera.SetCullingMask(~(1 << 7));
    t.Step();
    EXPECT_FALSE(onLayer7.IsVisible());
    EXPECT_FALSE(farAway.IsVisible());
    // All bits set, so no layer is masked out.
    camera.SetCullingMask(-1);
    farAway.GetTransform().SetLocalScale({1, 1, 25});  // now reaches back inside the far plane
    t.Step();
    EXPECT_TRUE(onLayer7.IsVisible());
    EXPECT_TRUE(farAway.IsVisible());
}

TEST(Visibility, EveryComponentOfTheObjectHearsItAndAFailingOneDoesNotStopTheOthers) {
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& box = t.AddBox("Box", {0, 0, 5});
    // Added ahead of the recorder, so the failure happens before the recorder's turn when
    // components are called in the order they were added.
    box.GetSceneObject().AddComponent<Throws>();
    auto& second = box.GetSceneObject().AddComponent<VisibleRecorder>();
    auto& other = t.AddBox("Other", {0, 0, -5}).GetSceneObject().AddComponent<VisibleRecorder>();
    ScopedCapture capture;
    t.Step();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(other.calls, 0) << "another object's components hear only their own renderer";
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "visibility handler failed"));
}

// Both boxes come into view in the same step, so whether an object may still be called has to be
// checked at its turn and not only when the list of newcomers is made. The outcome rests on First
// being called before Second; the other way round the recorder would already have its one call.
TEST(Visibility, AHandlerThatSwitchesOffAnotherSeenObjectStopsItsCall) {
    struct HidesOther : Component {
        SceneObject* other = nullptr;
        void OnBecameVisible() override { other->SetActive(false); }
    };
    RenderTestWorld t;
    t.AddCamera("Camera", {0, 0, 0});
    MeshRenderer& first = t.AddBox("First", {0, 0, 5});
    MeshRenderer& second = t.AddBox("Second", {1, 0, 5});
    first.GetSceneObject().AddComponent<HidesOther>().other = &second.GetSceneObject();
    auto& recorder = second.GetSceneObject().AddComponent<VisibleRecorder>();
    t.Step();
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_FALSE(second.IsVisible());
}

TEST(Visibility, ACameraWithNonsenseClipPlanesStillSeesWhatIsInFront) {
    RenderTestWorld t;
    Camera& camera = t.AddCamera("Camera", {0, 0, 0});
    camera.SetNearClipPlane(0.0f);
    camera.SetFarClipPlane(-1.0f);
    camera.SetFieldOfView(0.0f);
    MeshRenderer& box = t.AddBox("Box", {0, 0, 0.5f});
    t.Step();
    EXPECT_TRUE(box.IsVisible()) << "the box straddles the line of sight just ahead";
    // A field of view of zero must not turn into a NaN direction, which would spread through
    // whatever is computed from the ray.
    Ray ray = camera.ScreenPointToRay({100, 50});
    EXPECT_FALSE(std::isnan(ray.direction.z));
}

// Renderers and cameras join the render system while live, so what is drawn follows every way of
// going live or not: made before the system was added, switched off with a parent, switched back
// on, destroyed, and moved with a parent (the kept world bounds follow the parent).
TEST(Visibility, WhatIsDrawnFollowsEveryWayOfComingAndGoing) {
    World world;
    Screen::SetSize(200, 100);
    auto& cameraObject = world.CreateObject("Camera");
    cameraObject.AddComponent<Camera>();
    auto& holder = world.CreateObject("Holder");
    holder.GetTransform().SetPosition({0, 0, 5});
    world.CreateObject("Box", &holder).AddComponent<MeshRenderer>();
    world.CreateObject("Other").AddComponent<MeshRenderer>().GetTransform().SetPosition({1, 0, 6});
    world.Step(1.0 / 60.0);  // everything is live before the system comes

    NullRenderBackend backend{{200, 100}};
    RenderSystem render{backend};
    world.AddSystem(&render);
    // The cases run in order on one world, and each starts from what the one before left behind.
    // The expected counts therefore go 2, 1, 2, 1, 2, 1, 2 and a case can't be moved or dropped
    // alone.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::size_t drawn;
    };
    // Looked up once and used by the "destroyed" case; the reference is dead after that case has
    // been stepped.
    SceneObject& other = *world.Find("Other");
    const Case cases[] = {
        {"live before the system was added", [] {}, 2},
        {"parent switched off", [&] { holder.SetActive(false); }, 1},
        {"parent switched on", [&] { holder.SetActive(true); }, 2},
        {"parent moved behind the camera",
         [&] {
             holder.GetTransform().SetPosition({0, 0, -5});
         },
         1},
        {"parent moved back",
         [&] {
             holder.GetTransform().SetPosition({0, 0, 5});
         },
         2},
        {"destroyed", [&] { world.Destroy(other); }, 1},
        {"a renderer added",
         [&] {
             world.CreateObject("New").AddComponent<MeshRenderer>().GetTransform().SetPosition(
                 {0, 1, 4});
         },
         2},
    };
    for (const Case& c : cases) {
        c.change();
        // Destruction lands at the end of a frame, so the first step may still draw the object and
        // the second shows the settled result.
        world.Step(1.0 / 60.0);
        world.Step(1.0 / 60.0);
        EXPECT_EQ(backend.LastDrawCounts(), std::vector<std::size_t>{c.drawn}) << c.name;
    }
    // The render system and its backend are declared after the world and so are destroyed before
    // it. Removing the system here keeps the world from holding a pointer to a dead one.
    world.RemoveSystem(&render);
}
