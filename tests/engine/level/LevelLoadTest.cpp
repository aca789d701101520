// Replacing the running level: at the end of the frame, keeping what is marked to survive, and
// leaving everything as it was when the new level is bad.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "tests/engine/level/LevelTestComponents.h"

namespace {

using namespace Engine;
using namespace LevelTest;

class LevelLoadTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents(registry);
        world.SetLevelSource(&loader);
        ASSERT_EQ("", world.LoadLevelNow("Start"));
        Events().clear();
    }

    std::size_t Count(const std::string& event) const {
        return static_cast<std::size_t>(std::count(Events().begin(), Events().end(), event));
    }
    std::ptrdiff_t IndexOf(const std::string& event) const {
        auto it = std::find(Events().begin(), Events().end(), event);
        return it == Events().end() ? -1 : it - Events().begin();
    }

    ComponentRegistry registry;
    World world;
    LevelLoader loader{registry, DUSKROOM_FIXTURES_DIR "/levels"};
};

TEST_F(LevelLoadTest, LoadLevelReplacesTheLevelAtTheEndOfTheFrame) {
    Ref<SceneObject> room = world.Find("Room")->GetRef();
    Ref<SceneObject> keeper = world.Find("Keeper")->GetRef();
    world.Find("Room")->GetComponent<Tracker>()->_loadOnUpdate = "Good";

    world.Step(0.1);

    // Asked for in an update; every later step of that frame still ran in the old level.
    EXPECT_EQ(1u, Count("late Room/Door:Tracker in Start"));
    EXPECT_EQ("Good", world.ActiveLevelName());
    EXPECT_FALSE(room.IsValid());
    EXPECT_EQ(nullptr, world.Find("Room/Door"));
    ASSERT_TRUE(keeper.IsValid());
    EXPECT_EQ(keeper.Get(), world.Find("Keeper"));
    EXPECT_NE(nullptr, world.Find("Hall"));
    EXPECT_EQ(0u, Count("destroy Keeper:Tracker"));
    // The old level is gone before the new one is created.
    EXPECT_EQ(1u, Count("destroy Room:Tracker"));
    EXPECT_EQ(1u, Count("destroy Room/Door:Tracker"));
    EXPECT_LT(IndexOf("destroy Room/Door:Tracker"), IndexOf("create Hall:Probe"));

    // The kept object keeps stepping in the new level.
    world.Step(0.1);
    EXPECT_EQ(1u, Count("late Keeper:Tracker in Good"));
}

TEST_F(LevelLoadTest, LoadLevelNowInsideAFrameWaitsForTheEndOfTheFrame) {
    // Replacing at once would free components the frame is still walking.
    ScopedCapture capture;
    world.Find("Room")->GetComponent<Tracker>()->_loadNowOnUpdate = "Good";
    world.Step(0.1);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "inside a frame step"));
    EXPECT_EQ(1u, Count("late Room/Door:Tracker in Start"));
    EXPECT_EQ("Good", world.ActiveLevelName());
    EXPECT_EQ(nullptr, world.Find("Room"));
}

TEST_F(LevelLoadTest, NothingChangesBeforeTheFrameEnds) {
    world.LoadLevel("Good");
    EXPECT_EQ("Start", world.ActiveLevelName());
    EXPECT_NE(nullptr, world.Find("Room"));
    EXPECT_EQ(nullptr, world.Find("Hall"));
    world.Step(0.1);
    EXPECT_EQ("Good", world.ActiveLevelName());
}

TEST_F(LevelLoadTest, AFailingLoadLeavesTheRunningLevelAsItWasAndLogsOneError) {
    for (const std::string bad : {"Broken", "Nowhere", "../Start"}) {
        SCOPED_TRACE(bad);
        Events().clear();
        ScopedCapture capture;
        world.LoadLevel(bad);
        world.Step(0.1);

        EXPECT_EQ("Start", world.ActiveLevelName());
        EXPECT_NE(nullptr, world.Find("Room/Door"));
        EXPECT_NE(nullptr, world.Find("Keeper"));
        EXPECT_EQ(2u, world.Roots().size());
        EXPECT_TRUE(std::none_of(Events().begin(), Events().end(),
                                 [](const std::string& e) { return e.rfind("destroy", 0) == 0; }));
        auto errors = std::count_if(capture->entries.begin(), capture->entries.end(),
                                    [](const LogEntry& e) { return e.level >= LogLevel::Error; });
        EXPECT_EQ(1, errors);
        // The level keeps running.
        EXPECT_EQ(1u, Count("late Room/Door:Tracker in Start"));
    }
}

TEST_F(LevelLoadTest, TheFailureNamesFileObjectAndField) {
    ScopedCapture capture;
    EXPECT_NE("", world.LoadLevelNow("Broken"));
    ASSERT_EQ(1u, capture->entries.size());
    const std::string& text = capture->entries[0].text;
    EXPECT_NE(std::string::npos,
              text.find("Broken.json: object \"Room/Door\", component Probe, field \"_target\""))
        << text;
}

TEST_F(LevelLoadTest, LoadingTheSameLevelAgainBuildsItFresh) {
    Ref<SceneObject> oldRoom = world.Find("Room")->GetRef();
    world.LoadLevel("Start");
    world.Step(0.1);
    EXPECT_EQ("Start", world.ActiveLevelName());
    EXPECT_FALSE(oldRoom.IsValid());
    EXPECT_NE(nullptr, world.Find("Room"));
    EXPECT_EQ(1u, Count("create Room:Tracker"));
    // The kept one stays, and the level brings its own copy (bootstrap objects remove theirs).
    auto roots = world.Roots();
    EXPECT_EQ(2, std::count_if(roots.begin(), roots.end(),
                               [](auto& r) { return r->Name() == "Keeper"; }));
}

TEST_F(LevelLoadTest, LevelLoadedListenersHearOnlySuccessfulLoads) {
    std::vector<std::string> heard;
    world.levelLoaded.push_back(
        [&](const std::string& name) { heard.push_back(name + " " + world.ActiveLevelName()); });
    ScopedCapture capture;  // keeps the expected error off the console
    world.LoadLevel("Broken");
    world.Step(0.1);
    world.LoadLevel("Good");
    world.Step(0.1);
    EXPECT_EQ((std::vector<std::string>{"Good Good"}), heard);
}

}  // namespace
