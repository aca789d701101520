/*
 * Feeds hand-made SDL events to the event pump and checks what its listener receives: key codes,
 * mouse and touch positions in pixels with y pointing up, window sizes and quit requests. Most
 * events go straight to Dispatch; the quit goes through SDL's own queue and is read by Pump. Where
 * positions matter, SetWindowSize comes first, since it supplies the scale.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/EventPump.h"

using namespace Engine;

namespace {

// Keeps a copy of each event in a list per kind, so tests can check them after dispatching. Order
// is kept within a kind but not between kinds.
struct Recorder : PlatformListener {
    std::vector<KeyEvent> keys;
    std::vector<MouseButtonEvent> buttons;
    std::vector<MouseMoveEvent> moves;
    std::vector<TouchEvent> touches;
    std::vector<glm::ivec2> resizes;
    int quits = 0;
    void OnKey(const KeyEvent& e) override { keys.push_back(e); }
    void OnMouseButton(const MouseButtonEvent& e) override { buttons.push_back(e); }
    void OnMouseMove(const MouseMoveEvent& e) override { moves.push_back(e); }
    void OnTouch(const TouchEvent& e) override { touches.push_back(e); }
    void OnResized(int w, int h) override { resizes.emplace_back(w, h); }
    void OnQuitRequested() override { ++quits; }
};

SDL_Event Blank(Uint32 type) {
    SDL_Event e;
    // Zeroing gives the fields a test leaves alone, such as repeat and which, a known value. The
    // type is written afterwards because the zeroing would erase it.
    SDL_zero(e);
    e.type = type;
    return e;
}

}  // namespace

TEST(EventPump, ForwardsKeysWithTheirCodes) {
    EventPump pump;
    Recorder r;
    SDL_Event down = Blank(SDL_KEYDOWN);
    down.key.keysym.sym = SDLK_e;
    down.key.keysym.scancode = SDL_SCANCODE_E;
    SDL_Event held = down;
    held.key.repeat = 1;
    SDL_Event up = Blank(SDL_KEYUP);
    up.key.keysym.sym = SDLK_SPACE;
    for (auto& e : {down, held, up}) pump.Dispatch(e, r);
    ASSERT_EQ(r.keys.size(), 3u);
    // SDL's key code for a printable key is its character, so it can be compared with a plain
    // letter.
    EXPECT_EQ(r.keys[0].keyCode, 'e');
    EXPECT_EQ(r.keys[0].scanCode, SDL_SCANCODE_E);
    EXPECT_TRUE(r.keys[0].down);
    EXPECT_FALSE(r.keys[0].repeat);
    EXPECT_TRUE(r.keys[1].repeat);
    EXPECT_EQ(r.keys[2].keyCode, ' ');
    EXPECT_FALSE(r.keys[2].down);
}

TEST(EventPump, MousePositionsBecomePixelsFromTheBottomLeft) {
    EventPump pump;
    pump.SetWindowSize({400, 300}, {800, 600});  // a dense display: two pixels per window unit
    Recorder r;
    SDL_Event press = Blank(SDL_MOUSEBUTTONDOWN);
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 1;
    press.button.x = 100;
    press.button.y = 50;
    SDL_Event move = Blank(SDL_MOUSEMOTION);
    move.motion.x = 10;
    move.motion.y = 290;
    move.motion.xrel = 3;
    move.motion.yrel = 4;  // downwards on the screen
    SDL_Event synthetic = press;
    // SDL marks the mouse events it makes from touches with this id. The finger event already
    // reports the touch, so this one must be dropped.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    for (auto& e : {press, move, synthetic}) pump.Dispatch(e, r);

    ASSERT_EQ(r.buttons.size(), 1u) << "mouse events made from touches are not doubled";
    EXPECT_EQ(r.buttons[0].button, PointerButton::Left);
    EXPECT_TRUE(r.buttons[0].down);
    // x is 100 * 2 = 200. y is flipped before scaling: (300 - 50) * 2 = 500.
    EXPECT_EQ(r.buttons[0].position, glm::vec2(200, 500));
    ASSERT_EQ(r.moves.size(), 1u);
    EXPECT_EQ(r.moves[0].position, glm::vec2(20, 20));
    // A delta is only scaled and has its y sign turned, with no window height involved: 3 * 2 = 6
    // and 4 * 2 = 8 downwards, so -8.
    EXPECT_EQ(r.moves[0].delta, glm::vec2(6, -8));
}

TEST(EventPump, TouchesCarryTheirFingerPhaseAndPixelPosition) {
    EventPump pump;
    // Window and pixel sizes are equal here, so only the conversion from SDL's 0 to 1 finger range
    // is at work.
    pump.SetWindowSize({1000, 500}, {1000, 500});
    Recorder r;
    SDL_Event down = Blank(SDL_FINGERDOWN);
    down.tfinger.fingerId = 7;
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.2f;
    down.tfinger.pressure = 0.5f;
    SDL_Event move = down;
    move.type = SDL_FINGERMOTION;
    move.tfinger.dx = 0.1f;
    move.tfinger.dy = 0.1f;
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    for (auto& e : {down, move, up}) pump.Dispatch(e, r);
    ASSERT_EQ(r.touches.size(), 3u);
    EXPECT_EQ(r.touches[0].finger, 7);
    EXPECT_EQ(r.touches[0].phase, TouchPhase::Began);
    // 0.25 * 1000 = 250, and with y counted from the bottom (1 - 0.2) * 500 = 400. The delta below
    // turns 0.1 into 100 and -50 in the same way.
    EXPECT_EQ(r.touches[0].position, glm::vec2(250, 400));
    EXPECT_FLOAT_EQ(r.touches[0].pressure, 0.5f);
    EXPECT_EQ(r.touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(r.touches[1].delta, glm::vec2(100, -50));
    EXPECT_EQ(r.touches[2].phase, TouchPhase::Ended);
}

TEST(EventPump, AQueuedQuitEndsThePumpAndResizesAreReported) {
    EventPump pump;
    Recorder r;
    SDL_Event resize = Blank(SDL_WINDOWEVENT);
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this window event SDL puts the new width in data1 and the height in data2.
    resize.window.data1 = 640;
    resize.window.data2 = 480;
    pump.Dispatch(resize, r);
    EXPECT_EQ(r.resizes, std::vector<glm::ivec2>{glm::ivec2(640, 480)});

    SDL_Event quit = Blank(SDL_QUIT);
    // SDL_PushEvent returns 1 only when the event was really queued; 0 means a filter dropped it.
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    // A false return tells the caller to stop. The listener hears of the quit too, and the pump
    // remembers it afterwards.
    EXPECT_FALSE(pump.Pump(r));
    EXPECT_EQ(r.quits, 1);
    EXPECT_TRUE(pump.QuitRequested());
}
