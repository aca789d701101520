// On-screen buttons built from level text and clicked through the screen overlay's pointer
// routing, the way the player's finger reaches them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiPointerSystem.h"
#include "game/menu/CustomEventTrigger.h"
#include "game/menu/UIButton.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Game::UI::CustomEventTrigger;

// Two buttons side by side: Use at (10,10) and Other at (200,10), both 100 x 40.
std::string Button(const std::string& name, float x, const std::string& extra = "") {
    // The extra text lands inside the components array right after the UIButton, so it has to
    // begin with a comma. Left empty, the array closes there.
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "ScreenElement", "fields": { "_position": [)" +
           std::to_string(x) + R"(, 10], "_size": [100, 40] } },
        { "type": "UIButton" })" +
           extra + "] }";
}

// The inherited trace holds one word per callback call, so comparing it with a list checks which
// button answered, how often and in what order.
class UIButtonTest : public Tests::LevelFixture {
protected:
    UIButtonTest() { world.AddSystem(&pointer); }
    // The pointer system is a member here, while the world is not and outlives it. It has to leave
    // the world in this destructor, or the world would keep a pointer to a destroyed system.
    ~UIButtonTest() override { world.RemoveSystem(&pointer); }

    void LoadButtons() {
        Load({Button("Use", 10), Button("Other", 200)});
        Get<UIButton>("Use").SetOnClick([this] { trace.push_back("use"); });
        Get<UIButton>("Other").SetOnClick([this] { trace.push_back("other"); });
    }
    // One press and release, delivered in the next frame.
    std::vector<std::string> Click(glm::vec2 down, glm::vec2 up) {
        // Only the calls of this click are returned. They also stay in trace afterwards, which
        // matters to a test that goes on to call Press.
        trace.clear();
        pointer.PointerDown(down);
        pointer.PointerUp(up);
        world.Step(0.1);
        return trace;
    }
    std::vector<std::string> Tap(glm::vec2 at) { return Click(at, at); }

    Engine::UiPointerSystem pointer;
    // Use covers x 10 to 110 and Other x 200 to 300, both y 10 to 50. The third point misses both,
    // with x 150 in the gap and y 300 far outside.
    const glm::vec2 onUse{50, 30}, onOther{250, 30}, nowhere{150, 300};
};

using Calls = std::vector<std::string>;

TEST_F(UIButtonTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    LoadButtons();
    struct Case {
        const char* what;
        glm::vec2 down, up;
        Calls expected;
    } cases[] = {
        {"down and up on Use", onUse, onUse, {"use"}},
        {"down and up at two points of Use", {12, 12}, {108, 48}, {"use"}},
        {"down on Use, up beside it", onUse, nowhere, {}},
        {"down beside Use, up on it", nowhere, onUse, {}},
        {"down on Use, up on Other", onUse, onOther, {}},
        {"down on Other, up on Other", onOther, onOther, {"other"}},
    };
    // The cases run in order on one loaded level, so a press left over from a case without a click
    // would show up in the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Click(c.down, c.up), c.expected);
    }
}

TEST_F(UIButtonTest, TheButtonAddsItsOwnTriggerOrUsesTheAuthoredOne) {
    Load({Button("Plain", 10),
          R"({ "name": "Authored", "components": [
               { "type": "ScreenElement", "fields": { "_position": [200, 10], "_size": [100, 40] } },
               { "type": "CustomEventTrigger" },
               { "type": "UIButton", "fields": { "_eventTrigger": ".:CustomEventTrigger" } } ] })"});
    for (const char* name : {"Plain", "Authored"}) {
        SCOPED_TRACE(name);
        // Plain has no trigger in its text, so the one found was added by the button. Authored
        // brings its own, and a count of one shows that no second was added beside it.
        auto triggers = world.Find(name)->GetComponents<CustomEventTrigger>();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(Get<UIButton>(name).EventTrigger(), triggers[0]);
    }
    Get<UIButton>("Authored").SetOnClick([this] { trace.push_back("authored"); });
    // Authored sits at (200,10), the place Other has in the usual pair, so the same point hits it.
    EXPECT_EQ(Tap(onOther), Calls{"authored"});
}

TEST_F(UIButtonTest, OnlyAnActiveEnabledButtonCallsBack) {
    LoadButtons();
    UIButton& use = Get<UIButton>("Use");

    use.SetEnabled(false);
    EXPECT_EQ(Tap(onUse), Calls{}) << "disabled component";
    use.Press();
    // The tap before left trace empty, so an entry here could only come from Press.
    EXPECT_EQ(trace, Calls{}) << "Press follows the same rule";

    use.SetEnabled(true);
    world.Find("Use")->SetActive(false);
    EXPECT_EQ(Tap(onUse), Calls{}) << "hidden object";
    use.Press();
    EXPECT_EQ(trace, Calls{});

    world.Find("Use")->SetActive(true);
    EXPECT_EQ(Tap(onUse), Calls{"use"});
    // Press does not clear trace as Tap does. Without this the list would still hold the tap's
    // entry and read use twice.
    trace.clear();
    use.Press();
    EXPECT_EQ(trace, Calls{"use"}) << "Press on an enabled button clicks once";
}

TEST_F(UIButtonTest, TheLatestClickCallbackWinsAndMayReplaceItselfWhileRunning) {
    Load({Button("Use", 10)});
    UIButton& use = Get<UIButton>("Use");
    EXPECT_EQ(Tap(onUse), Calls{}) << "no callback yet";

    use.SetOnClick([this] { trace.push_back("first"); });
    // This callback runs on the first tap and swaps itself out, so "third" is first heard on the
    // second tap.
    use.SetOnClick([this, &use] {
        trace.push_back("second");
        // Replacing the callback that is running must not free it under its own feet.
        use.SetOnClick([this] { trace.push_back("third"); });
    });
    EXPECT_EQ(Tap(onUse), Calls{"second"});
    EXPECT_EQ(Tap(onUse), Calls{"third"});
}

TEST_F(UIButtonTest, APointerPressAloneCallsNothing) {
    LoadButtons();
    // The press callback would write its own word if the pointer reached it. Trace is not cleared
    // between the two frames, so the last check covers both.
    Get<UIButton>("Use").SetOnPress([this] { trace.push_back("press"); });
    pointer.PointerDown(onUse);
    world.Step(0.1);
    EXPECT_EQ(trace, Calls{});
    pointer.PointerUp(onUse);
    world.Step(0.1);
    EXPECT_EQ(trace, Calls{"use"}) << "the release makes it a click";
}

// A routine that waits the given seconds of game time.
Engine::Routine Wait(double seconds) { co_await Engine::Seconds(seconds); }

TEST_F(UIButtonTest, EnableAfterIgnoresClicksUntilItsRoutineEnds) {
    LoadButtons();
    UIButton& use = Get<UIButton>("Use");
    use.EnableAfter(Wait(2.0));
    EXPECT_FALSE(use.Enabled());
    // Each click takes one 0.1 s frame; the wait is over in the frame that reaches 2 s.
    int ignored = 0;
    // Tap runs its frame before Enabled is read again, so the click in the very frame that ends
    // the wait is expected to be ignored too. The limit of 40 frames, 4 s, ends the loop if the
    // button never comes on.
    while (!use.Enabled() && ignored < 40) {
        EXPECT_EQ(Tap(onUse), Calls{});
        ++ignored;
    }
    // 2.0 s / 0.1 s gives 20 frames. One frame either way is allowed because sums of 0.1 are not
    // exact.
    EXPECT_NEAR(ignored, 20, 1);
    EXPECT_EQ(Tap(onUse), Calls{"use"});
}

TEST_F(UIButtonTest, HidingTheButtonDuringEnableAfterLeavesItOff) {
    LoadButtons();
    UIButton& use = Get<UIButton>("Use");
    use.EnableAfter(Wait(0.5));
    world.Find("Use")->SetActive(false);
    // One second passes while hidden, twice the 0.5 s wait, and another second after the object is
    // shown again. The button is still off, so the routine neither finished while hidden nor
    // picked up later.
    Steps(10, 0.1);
    world.Find("Use")->SetActive(true);
    Steps(10, 0.1);
    EXPECT_FALSE(use.Enabled());
    EXPECT_EQ(Tap(onUse), Calls{});
}

TEST_F(UIButtonTest, AClickSoundOutsideZeroToOneIsALevelError) {
    levels.texts["Test"] = Tests::LevelOf({Button("Use", 10, R"(,
        { "type": "UIButton", "fields": { "_clickSound": { "clip": null, "volume": 1.5 } } })")});
    // LoadLevelNow returns the error text, and an empty string means success. The text has to lead
    // an author to the spot: file, object, field and the key inside it.
    std::string error = world.LoadLevelNow("Test");
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Use"), std::string::npos) << error;
    EXPECT_NE(error.find("_clickSound"), std::string::npos) << error;
    EXPECT_NE(error.find("volume"), std::string::npos) << error;

    levels.texts["Test"] = Tests::LevelOf({R"({ "name": "Use", "components": [
        { "type": "UIButton", "fields": { "_clickSound": { "clip": null, "volume": 0.25 } } } ] })"});
    ASSERT_EQ(world.LoadLevelNow("Test"), "");
    // 0.25 has an exact float value, so plain equality is enough.
    EXPECT_EQ(Get<UIButton>("Use").ClickSound().volume, 0.25f);
}

}  // namespace
