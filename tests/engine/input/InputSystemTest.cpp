/*
 * Feeds raw key, pointer and touch events to an InputSystem and checks what game code reads after
 * the next frame, through Input, the Joystick and the TouchPad. Events only collect until
 * world.Step, so a test sends them, calls Frame and then reads. The replay test records one world
 * and plays the file into a second one, expecting equal values frame by frame. The last test gives
 * ReplayReader broken text directly, without a world.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/input/ReplayReader.h"
#include "engine/input/TouchPad.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

using namespace Engine;

namespace {

// A 1000 x 500 pixel screen at 100 dots per inch: one inch is 100 pixels.
class InputTest : public ::testing::Test {
protected:
    // The screen size and density fix the numbers used below. The joystick radius is half an inch,
    // or 50 pixels, and the pad reads one unit for each inch, or 100 pixels, of drag.
    InputTest() {
        world.AddSystem(&input);
        input.SetScreen({1000, 500}, 100);
        SceneObject& ui = world.CreateObject("Controls");
        joystick = &ui.AddComponent<Joystick>();
        pad = &ui.AddComponent<TouchPad>();
    }
    // Input becomes visible to readers only through this step, so two calls in a row mean one
    // frame without new events.
    void Frame() { world.Step(1.0 / 60.0); }

    World world;
    InputSystem input;
    Joystick* joystick = nullptr;
    TouchPad* pad = nullptr;
};

TEST_F(InputTest, KeysAreHeldUntilReleasedAndDownOnlyOnTheFirstFrame) {
    input.KeyEvent(KeyCode::E, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
    input.KeyEvent(KeyCode::E, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
}

// Press and release both arrive before the step. If only the last state were sampled, the tap
// would be lost, so the press has to be held over for one frame and dropped in the next.
TEST_F(InputTest, ATapBetweenTwoFramesStillCountsForOneFrame) {
    input.KeyEvent(KeyCode::Space, true);
    input.KeyEvent(KeyCode::Space, false);
    input.PointerMoved({10, 20});
    input.PointerButton(0, true);
    input.PointerButton(0, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "Jump is Space";
    EXPECT_TRUE(Input::GetPointerButtonDown());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetPointerButton());
}

TEST_F(InputTest, NamedButtonsArePressedByTheirKeysOrDirectly) {
    input.SetButton("Jump", true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    input.SetButton("Jump", false);
    // A button with several keys is down when one of them is: Return alone presses "Use" while E
    // stays up. A name that was never defined reads as not pressed instead of failing.
    input.DefineButton("Use", {KeyCode::E, KeyCode::Return});
    input.KeyEvent(KeyCode::Return, true);
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Use"));
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
}

TEST_F(InputTest, TheJoystickFollowsWasdAndTheArrows) {
    struct Case {
        std::vector<KeyCode> keys;
        glm::vec2 axis;
    };
    // W and D together would give (1, 1), which has length 1.41. The axis is scaled back to length
    // one, so each part is the square root of 0.5, about 0.707, and diagonal movement is no faster
    // than straight.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{{KeyCode::W}, {0, 1}},
                          {{KeyCode::DownArrow}, {0, -1}},
                          {{KeyCode::A}, {-1, 0}},
                          {{KeyCode::W, KeyCode::D}, {d, d}},
                          {{KeyCode::W, KeyCode::S}, {0, 0}},
                          {{}, {0, 0}}};
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) input.KeyEvent(k, true);
        Frame();
        EXPECT_NEAR(joystick->Axis().x, c.axis.x, 1e-6f);
        EXPECT_NEAR(joystick->Axis().y, c.axis.y, 1e-6f);
        // No frame follows the release here. It takes effect in the Frame of the next case,
        // together with that case's presses, so a key left over from the previous case would spoil
        // the axis there.
        for (KeyCode k : c.keys) input.KeyEvent(k, false);
    }
}

TEST_F(InputTest, AFingerDrivesTheJoystickByItsOffsetOverTheRadius) {
    input.TouchBegan(1, {200, 200});
    Frame();
    EXPECT_EQ(joystick->Axis(), glm::vec2(0, 0)) << "the stick is centred where the finger lands";
    input.TouchMoved(1,
                     {225, 180});  // a quarter inch right, a fifth down; the radius is half an inch
    Frame();
    // The offset from the landing point is (25, -20) pixels. Divided by the 50 pixel radius it
    // gives (0.5, -0.4).
    EXPECT_NEAR(joystick->Axis().x, 0.5f, 1e-5f);
    EXPECT_NEAR(joystick->Axis().y, -0.4f, 1e-5f);
    // This is 200 pixels from the start, four times the radius, so without the clamp the axis
    // would read 4.
    input.TouchMoved(1, {400, 200});
    Frame();
    EXPECT_NEAR(joystick->Axis().x, 1.0f, 1e-5f) << "clamped to the rim";
    input.TouchEnded(1, {400, 200});
    Frame();
    EXPECT_EQ(joystick->Axis(), glm::vec2(0, 0));
}

TEST_F(InputTest, TwoFingersDriveTheJoystickAndThePadAtOnce) {
    input.TouchBegan(1, {100, 100});  // left half: the joystick's
    input.TouchBegan(2, {800, 100});  // right half: the pad's
    Frame();
    input.TouchMoved(1, {100, 150});
    input.TouchMoved(2, {850, 100});
    Frame();
    // The same 50 pixels mean different things to the two controls: a full radius for the stick,
    // which gives 1, and half an inch for the pad, which gives 0.5.
    EXPECT_NEAR(joystick->Axis().y, 1.0f, 1e-5f);
    EXPECT_NEAR(pad->Axis().x, 0.5f, 1e-5f) << "50 pixels at 100 dpi";
    EXPECT_NEAR(pad->Axis().y, 0.0f, 1e-5f);
    // A finger stays with its control even when it wanders into the other's area.
    input.TouchMoved(1, {700, 150});
    // The offset from the landing point is now (600, 50). Scaled to length one its x is about
    // 0.997, which is why the check is a bound and not an equality with 1.
    Frame();
    EXPECT_GT(joystick->Axis().x, 0.99f);
}

// A drag of 20 pixels at 100 dpi reads 0.2. The value survives two frames without a touch event
// and is zero in the third, while the finger is still down.
TEST_F(InputTest, ThePadKeepsTheLatestDragForTwoStillFramesThenZero) {
    input.TouchBegan(2, {800, 100});
    Frame();
    input.TouchMoved(2, {800, 120});
    Frame();
    EXPECT_NEAR(pad->Axis().y, 0.2f, 1e-5f);
    Frame();
    Frame();
    EXPECT_NEAR(pad->Axis().y, 0.2f, 1e-5f) << "two frames without motion";
    Frame();
    EXPECT_EQ(pad->Axis(), glm::vec2(0, 0));
}

TEST_F(InputTest, ThePadFadesTowardZeroAfterTheFingerLifts) {
    input.TouchBegan(2, {800, 100});
    Frame();
    input.TouchMoved(2, {900, 100});
    Frame();
    input.TouchEnded(2, {900, 100});
    Frame();
    float previous = pad->Axis().x;
    EXPECT_GT(previous, 0.0f);
    // The fade has to shrink in each of these frames and may not overshoot into negative values,
    // which would turn the view back.
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_LT(pad->Axis().x, previous);
        EXPECT_GE(pad->Axis().x, 0.0f);
        previous = pad->Axis().x;
    }
    // Two more seconds at 60 frames a second. The comparison after them is exact, so the fade has
    // to end at zero and not merely come close to it.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(pad->Axis(), glm::vec2(0, 0));
}

TEST_F(InputTest, TheMouseStandsInForFingersOnDesktop) {
    // Mouse motion is given as a delta, not a position, and is divided by the dpi like a drag: 30
    // pixels read 0.3. Unlike a finger's drag it is not held over still frames.
    input.MouseMotion({30, -10});
    Frame();
    EXPECT_NEAR(pad->Axis().x, 0.3f, 1e-5f);
    EXPECT_NEAR(pad->Axis().y, -0.1f, 1e-5f);
    Frame();
    EXPECT_EQ(pad->Axis(), glm::vec2(0, 0)) << "no motion, no turn";
    // The held primary button is a finger on the on-screen controls.
    input.PointerMoved({100, 100});
    input.PointerButton(0, true);
    Frame();
    input.PointerMoved({100, 125});
    Frame();
    // The pointer moved 25 pixels from where the button went down, which is half of the 50 pixel
    // radius.
    EXPECT_NEAR(joystick->Axis().y, 0.5f, 1e-5f);
    EXPECT_TRUE(Input::GetPointerButton());
    input.PointerButton(0, false);
    Frame();
    EXPECT_EQ(joystick->Axis(), glm::vec2(0, 0));
}

TEST_F(InputTest, ADisabledControlDropsItsFingerAndReadsZero) {
    input.TouchBegan(1, {100, 100});
    Frame();
    input.TouchMoved(1, {100, 150});
    Frame();
    joystick->SetEnabled(false);
    // Read before another frame runs: disabling clears the axis at once and does not wait for the
    // next step. The frame after it shows that the finger, never lifted, does not bring the value
    // back.
    EXPECT_EQ(joystick->Axis(), glm::vec2(0, 0));
    Frame();
    EXPECT_EQ(joystick->Axis(), glm::vec2(0, 0));
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST_F(InputTest, AReplayFeedsBackEveryRecordedFrame) {
    std::string path = TempPath("duskroom-input-test.replay");
    ASSERT_EQ(input.StartRecording(path), "");
    std::vector<glm::vec2> sticks, pads;
    std::vector<bool> jumps;
    input.TouchBegan(2, {800, 100});
    for (int i = 0; i < 30; ++i) {
        // W is held for four frames out of every seven, and Space is down only in frames 3, 13 and
        // 23. Together with the steady drag this gives the recording held, released and
        // single-frame input.
        input.KeyEvent(KeyCode::W, i % 7 < 4);
        input.KeyEvent(KeyCode::Space, i % 10 == 3);
        input.TouchMoved(2, {800.0f + i * 3.3f, 100.0f - i});
        Frame();
        sticks.push_back(joystick->Axis());
        pads.push_back(pad->Axis());
        jumps.push_back(Input::GetButtonDown("Jump"));
    }
    input.StopRecording();

    // The replay gets a world, controls and input system of its own, so nothing can carry over
    // from the recorded run except the file.
    World other;
    InputSystem replay;
    other.AddSystem(&replay);
    SceneObject& ui = other.CreateObject("Controls");
    auto& stick2 = ui.AddComponent<Joystick>();
    auto& pad2 = ui.AddComponent<TouchPad>();
    ASSERT_EQ(replay.StartReplay(path), "");
    replay.KeyEvent(KeyCode::S, true);  // live input is ignored while replaying
    for (int i = 0; i < 30; ++i) {
        other.Step(1.0 / 60.0);
        // The axes are compared exactly, without a tolerance. The recording therefore has to keep
        // each float without loss, and the controls have to compute the same result from it.
        EXPECT_EQ(stick2.Axis(), sticks[i]) << "frame " << i;
        EXPECT_EQ(pad2.Axis(), pads[i]) << "frame " << i;
        // Asked of the replay system itself and not through Input, because two input systems are
        // alive at this point.
        EXPECT_EQ(replay.GetButtonDown("Jump"), jumps[i]) << "frame " << i;
    }
    ScopedCapture capture;
    // This is step 31, one more than was recorded. The capture starts just before it, so the
    // message has to come from this step.
    other.Step(1.0 / 60.0);
    EXPECT_TRUE(capture->Contains(LogLevel::Information, "input replay ended after 30 frames"));
    EXPECT_EQ(stick2.Axis(), glm::vec2(0, 0)) << "after its end a replay feeds nothing";
    // S was pressed live during the replay and never released. It still reads as up, so live
    // events are dropped while replaying and not saved for later.
    EXPECT_FALSE(replay.GetKey(KeyCode::S));
    std::remove(path.c_str());
}

TEST(ReplayReader, RejectsMalformedFilesWithTheLineAndField) {
    const std::string header = "{\"format\":\"duskroom-input\",\"version\":1}\n";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "x.replay: empty replay file"},
        {"no header", "{\"keys\":[]}\n", "x.replay line 1: not a duskroom input replay"},
        {"future version", "{\"format\":\"duskroom-input\",\"version\":7}\n",
         "x.replay line 1: unsupported replay version"},
        {"broken JSON", header + "{\"keys\":[1,\n", "x.replay line 2: not valid JSON"},
        // Frames read before the fault are dropped whatever the fault.
        {"broken JSON after a frame", header + "{}\n{\"keys\":[1,\n",
         "x.replay line 3: not valid JSON"},
        {"a number too large after a frame", header + "{}\n{\"joystick\":[1e400,0]}\n",
         "x.replay line 3: not valid JSON"},
        {"bad key", header + "{}\n{\"keys\":[9999]}\n",
         "x.replay line 3: field \"keys\": 9999 is not a key code"},
        {"bad axis", header + "{\"joystick\":[1]}\n",
         "x.replay line 2: field \"joystick\": expected a list of 2 numbers"},
        {"bad flag", header + "{\"pointerHeld\":1}\n",
         "x.replay line 2: field \"pointerHeld\": expected true or false"},
        {"unknown field", header + "{\"jump\":true}\n", "x.replay line 2: unknown field \"jump\""},
        {"not an object", header + "[1,2]\n", "x.replay line 2: a frame is a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayReader reader;
        // Only the start is compared, which leaves room for further detail after the expected
        // text.
        EXPECT_THAT(reader.Parse("x.replay", c.text), ::testing::StartsWith(c.error));
        EXPECT_TRUE(reader.Frames().empty());
    }
    ReplayReader reader;
    // The blank line is skipped and the carriage return before the last newline is accepted, so
    // this text holds two frames. An empty object is a valid frame.
    EXPECT_EQ(reader.Parse("x.replay", header + "{}\n\n{\"joystick\":[0.5,-2]}\r\n"), "");
    ASSERT_EQ(reader.Frames().size(), 2u);
    EXPECT_EQ(reader.Frames()[1].joystick, glm::vec2(0.5f, -1.0f)) << "axes are clamped to -1..1";
    EXPECT_THAT(reader.Load("/nonexistent/dir/x.replay"), ::testing::HasSubstr("cannot open"));
}

}  // namespace
