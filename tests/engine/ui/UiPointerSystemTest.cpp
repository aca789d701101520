/*
 * Checks how presses and releases given in screen coordinates reach listeners on UI elements:
 * which element is hit, which object hears of it, and when a release also counts as a click. A
 * test builds elements in a Screen, feeds points to the pointer system and steps the world,
 * because events wait for the next frame. Recorders append object and event names to one shared
 * list, so an expected list fixes both the receivers and their order. An empty list covers a point
 * outside everything as well as a press that was caught and kept silent.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UiPointerSystem.h"

using Engine::FadeGroup;
using Engine::PointerEvent;
using Engine::SceneObject;
using Engine::ScreenElement;

namespace {

// Writes "<object>:<event>" for every pointer event it hears.
class Recorder : public Engine::Component, public Engine::PointerListener {
public:
    // Must be set before the first event, since Note writes through it unchecked. Screen::Element
    // points it at the list its Screen owns.
    std::vector<std::string>* heard = nullptr;
    // The throw comes before Note, so a failing click leaves no entry, while down and up are still
    // recorded.
    bool failOnClick = false;
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override {
        if (failOnClick) throw std::runtime_error("click handler failed");
        Note("click");
    }

private:
    void Note(const char* what) { heard->push_back(GetSceneObject().Name() + ":" + what); }
};

// Recorders keep the address of heard, so a Screen has to stay where it was built for as long as
// its objects may hear events.
struct Screen {
    Engine::World world;
    Engine::UiPointerSystem pointer;
    std::vector<std::string> heard;

    Screen() { world.AddSystem(&pointer); }
    // Members are destroyed in reverse order, pointer before world, so the system is taken out
    // first and the world is not left holding one that is gone.
    ~Screen() { world.RemoveSystem(&pointer); }

    SceneObject& Element(const std::string& name, glm::vec2 position, glm::vec2 size,
                         SceneObject* parent = nullptr, int order = 0, bool listener = true) {
        SceneObject& o = world.CreateObject(name, parent);
        auto& e = o.AddComponent<ScreenElement>();
        e.SetPosition(position);
        e.SetSize(size);
        e.SetOrder(order);
        if (listener) o.AddComponent<Recorder>().heard = &heard;
        return o;
    }
    std::vector<std::string> Tap(glm::vec2 at) { return Press(at, at); }
    // Both halves of the gesture are queued before the single Step, so one frame delivers down, up
    // and a possible click. Clearing first keeps the result to this gesture alone.
    std::vector<std::string> Press(glm::vec2 down, glm::vec2 up, int pointerId = 0) {
        heard.clear();
        pointer.PointerDown(down, pointerId);
        pointer.PointerUp(up, pointerId);
        world.Step(0.016);
        return heard;
    }
};

using Events = std::vector<std::string>;

}  // namespace

TEST(UiPointer, TheTopmostElementUnderThePointerGetsThePress) {
    Screen s;
    // Panel (0,0 100x100) with a Button at (10,10) inside it; Later (60,60 20x20) drawn after
    // Panel; Popup (order 5, 20..50) above every other root though created first among them.
    SceneObject& popup = s.Element("Popup", {20, 20}, {30, 30}, nullptr, 5);
    SceneObject& panel = s.Element("Panel", {0, 0}, {100, 100});
    s.Element("Button", {10, 10}, {30, 30}, &panel);
    s.Element("Later", {60, 60}, {20, 20});
    (void)popup;
    // Right edges are already outside: x = 40 is past the button's 10 + 30, and (100,50) misses
    // the panel for the same reason. The button's edge is tested at y = 15 to keep clear of Popup,
    // which starts at 20.
    struct Case {
        glm::vec2 at;
        const char* expected;  // "" for nobody
    } cases[] = {
        {{5, 5}, "Panel"},                             // the panel alone
        {{12, 12}, "Button"},                          // a child is above its parent
        {{39.9f, 15}, "Button"}, {{40, 15}, "Panel"},  // right edge excluded
        {{25, 25}, "Popup"},                           // higher order above the button
        {{65, 65}, "Later"},                           // a later sibling above an earlier one
        {{99, 99}, "Panel"},     {{100, 50}, ""},      // outside everything
        {{-1, 5}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        Events expected;
        if (*c.expected)
            expected = {std::string(c.expected) + ":down", std::string(c.expected) + ":up",
                        std::string(c.expected) + ":click"};
        EXPECT_EQ(s.Tap(c.at), expected);
    }
}

TEST(UiPointer, ChildrenArePlacedFromTheirParentElement) {
    Screen s;
    SceneObject& panel = s.Element("Panel", {200, 100}, {300, 300}, nullptr, 0, false);
    SceneObject& holder = s.world.CreateObject("Holder", &panel);  // no element: adds nothing
    // Offsets add up past the holder: 200 + 10 and 100 + 20 put the button at (210,120), so
    // (215,125) hits it. Once the panel moves to (0,0), the button starts at (10,20) and answers
    // at (15,25).
    s.Element("Button", {10, 20}, {50, 50}, &holder);
    EXPECT_EQ(s.Tap({215, 125}), (Events{"Button:down", "Button:up", "Button:click"}));
    EXPECT_EQ(s.Tap({15, 25}), Events{});
    panel.GetComponent<ScreenElement>()->SetPosition({0, 0});
    EXPECT_EQ(s.Tap({15, 25}), (Events{"Button:down", "Button:up", "Button:click"}));
}

TEST(UiPointer, AFadeGroupThatLetsInputThroughMakesItsSubtreeTransparent) {
    Screen s;
    s.Element("Below", {0, 0}, {100, 100});
    SceneObject& overlay = s.Element("Overlay", {0, 0}, {100, 100});
    s.Element("Cover", {0, 0}, {100, 100}, &overlay);
    EXPECT_EQ(s.Tap({50, 50}).front(), "Cover:down");

    auto& group = overlay.AddComponent<FadeGroup>();
    group.SetBlocksInput(false);
    EXPECT_EQ(s.Tap({50, 50}), (Events{"Below:down", "Below:up", "Below:click"}));
    // A disabled group has no say.
    group.SetEnabled(false);
    EXPECT_EQ(s.Tap({50, 50}).front(), "Cover:down");
    // Nor does an element that does not take the pointer.
    group.SetEnabled(true);
    group.SetBlocksInput(true);
    // The flag is cleared on both elements, since each of them covers the point (50,50).
    overlay.GetComponent<ScreenElement>()->SetReceivesPointer(false);
    overlay.FindChild("Cover")->GetComponent<ScreenElement>()->SetReceivesPointer(false);
    EXPECT_EQ(s.Tap({50, 50}).front(), "Below:down");
}

TEST(UiPointer, ANonInteractableGroupCatchesThePressAndTellsNobody) {
    Screen s;
    s.Element("Below", {0, 0}, {100, 100});
    SceneObject& menu = s.Element("Menu", {0, 0}, {100, 100});
    s.Element("NewGame", {10, 10}, {80, 20}, &menu);
    auto& group = menu.AddComponent<FadeGroup>();
    // Unlike a group that lets input through, this one still stops the press: Below lies under the
    // same points and hears nothing either.
    group.SetInteractable(false);
    EXPECT_EQ(s.Tap({50, 20}), Events{});
    EXPECT_EQ(s.Tap({50, 80}), Events{});  // the menu itself is inside the group too
    group.SetInteractable(true);
    EXPECT_EQ(s.Tap({50, 20}), (Events{"NewGame:down", "NewGame:up", "NewGame:click"}));
}

TEST(UiPointer, AClickNeedsPressAndReleaseOnTheSameElement) {
    Screen s;
    s.Element("A", {0, 0}, {50, 50});
    s.Element("B", {50, 0}, {50, 50});
    EXPECT_EQ(s.Press({10, 10}, {60, 10}), (Events{"A:down", "A:up"}));
    EXPECT_EQ(s.Press({10, 10}, {200, 200}), (Events{"A:down", "A:up"}));
    EXPECT_EQ(s.Press({200, 200}, {10, 10}), Events{});  // released on A, pressed on nothing
    // Two fingers: each release is matched with its own press.
    s.heard.clear();
    s.pointer.PointerDown({10, 10}, 1);
    s.pointer.PointerDown({60, 10}, 2);
    // Finger 2 pressed B and lets go over A, so B gets its up without a click. Finger 1 pressed
    // and releases on A, which gives the single click.
    s.pointer.PointerUp({10, 10}, 2);
    s.pointer.PointerUp({10, 10}, 1);
    s.world.Step(0.016);
    EXPECT_EQ(s.heard, (Events{"A:down", "B:down", "B:up", "A:up", "A:click"}));
}

TEST(UiPointer, APressedElementThatGoesAwayBeforeTheReleaseIsNotClicked) {
    struct Case {
        const char* change;
    } cases[] = {{"deactivate"}, {"destroy"}, {"not interactable"}, {"listener disabled"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Screen s;
        SceneObject& button = s.Element("Button", {0, 0}, {50, 50});
        s.pointer.PointerDown({10, 10});
        s.world.Step(0.016);
        EXPECT_EQ(s.heard, Events{"Button:down"});
        std::string change = c.change;
        if (change == "deactivate") button.SetActive(false);
        if (change == "destroy") s.world.Destroy(button);
        // The group appears after the press was accepted, so whether the button may be told has to
        // be decided anew for the release.
        if (change == "not interactable") button.AddComponent<FadeGroup>().SetInteractable(false);
        if (change == "listener disabled") button.GetComponent<Recorder>()->SetEnabled(false);
        s.world.Step(0.016);
        s.heard.clear();
        s.pointer.PointerUp({10, 10});
        s.world.Step(0.016);
        EXPECT_EQ(s.heard, Events{});
    }
}

TEST(UiPointer, APressOnAnElementWithoutListenersGoesToTheNearestAncestorWithOne) {
    Screen s;
    SceneObject& button = s.Element("Button", {0, 0}, {100, 40});
    s.Element("Label", {5, 5}, {90, 30}, &button, 0, false);
    s.Element("Icon", {0, 0}, {10, 10}, &button, 0, false);
    // (50,20) is on Label, and (2,2) is on Icon but not on Label, which starts at 5. Both lead up
    // to Button, so press and release count as the same element although different ones were hit.
    EXPECT_EQ(s.Press({50, 20}, {2, 2}), (Events{"Button:down", "Button:up", "Button:click"}));
    // An element with no listener anywhere above it swallows the press.
    s.Element("Blank", {0, 0}, {100, 100}, nullptr, 1, false);
    // Blank has order 1 against Button's 0, so it is hit first. The search for a listener goes up
    // its own ancestors, not on to the button underneath.
    EXPECT_EQ(s.Tap({50, 20}), Events{});
}

TEST(UiPointer, EventsAreHandedOutInTheNextFrame) {
    Screen s;
    s.Element("Button", {0, 0}, {50, 50});
    s.pointer.PointerDown({10, 10});
    s.pointer.PointerUp({10, 10});
    EXPECT_TRUE(s.heard.empty());
    s.world.Step(0.016);
    EXPECT_EQ(s.heard, (Events{"Button:down", "Button:up", "Button:click"}));
    s.heard.clear();
    s.world.Step(0.016);
    EXPECT_TRUE(s.heard.empty());
}

TEST(UiPointer, AFailingListenerIsLoggedAndTheOthersStillHear) {
    Screen s;
    SceneObject& button = s.Element("Button", {0, 0}, {50, 50});
    button.GetComponent<Recorder>()->failOnClick = true;
    // A second recorder on the same object makes down and up appear twice, but click once, because
    // the first recorder throws before it writes.
    button.AddComponent<Recorder>().heard = &s.heard;
    Engine::ScopedCapture log;
    EXPECT_EQ(s.Tap({10, 10}),
              (Events{"Button:down", "Button:down", "Button:up", "Button:up", "Button:click"}));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "click handler failed"));
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log->entries.empty());
    EXPECT_NE(log->entries.back().contextPath.find("Button"), std::string::npos);
}

TEST(UiPointer, InactiveAndDisabledElementsAreNotHit) {
    Screen s;
    s.Element("Below", {0, 0}, {100, 100});
    SceneObject& top = s.Element("Top", {0, 0}, {100, 100});
    top.SetActive(false);
    EXPECT_EQ(s.Tap({5, 5}).front(), "Below:down");
    top.SetActive(true);
    top.GetComponent<ScreenElement>()->SetEnabled(false);
    EXPECT_EQ(s.Tap({5, 5}).front(), "Below:down");
    top.GetComponent<ScreenElement>()->SetEnabled(true);
    EXPECT_EQ(s.Tap({5, 5}).front(), "Top:down");
}
