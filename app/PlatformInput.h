#pragma once
// Feeds the platform's events to the game: keys, the mouse and touches to the input system, and
// presses on screen elements to the overlay's pointer routing.
//
// A press that lands on a screen element that takes the pointer belongs to the overlay until it
// lifts; every other press drives the on-screen controls (joystick, touch pad) and the pointer.
// With the pointer locked (desktop play) mouse motion turns the camera through the touch pad
// and mouse buttons do nothing else; Escape unlocks it. Unlocked, the mouse drags the drawn
// joystick and touch pad like a thumb, presses the overlay's buttons, and a click anywhere else
// locks the pointer again, in a played level only (one with a touch pad to look with, and no
// pause menu open): menus never lock it, so their first click works. F11 and Alt+Enter ask for
// full screen to be toggled, F12 for a screenshot. Losing the focus releases every key and the
// pointer. The phone's back gesture is Escape.
//
// Game controllers: the left stick walks and the right stick looks (through the on-screen
// controls), the south button is the use key (E), Start and Back are Escape, the pad's arrows
// are the arrow keys.

#include <functional>
#include <map>

#include "engine/input/KeyCode.h"
#include "engine/platform/PlatformListener.h"

namespace Engine {
class InputSystem;
class UiPointerSystem;
class World;
}  // namespace Engine

namespace App {

// The engine's key for a platform (SDL) key code; KeyCode::None for keys the game does not know.
Engine::KeyCode KeyFromPlatform(int platformKey);

class PlatformInput : public Engine::PlatformListener {
public:
    PlatformInput(Engine::World& world, Engine::InputSystem& input,
                  Engine::UiPointerSystem& pointer);

    std::function<void()> toggleFullscreen;
    std::function<void(bool)> setPointerLock;  // null: the platform cannot lock the pointer
    std::function<void(bool)> focusChanged;
    std::function<void()> screenshot;
    // Sticks nearer the centre than this read as centred (worn sticks do not rest at zero).
    static constexpr float DeadZone = 0.2f;
    float dotsPerInch = 96.0f;

    void SetPointerLocked(bool locked);
    bool PointerLocked() const { return _locked; }
    bool QuitRequested() const { return _quit; }
    // The drawable size in pixels: the input's screen and the overlay's canvas follow it.
    void SetScreen(int width, int height);

    void OnKey(const Engine::KeyEvent& event) override;
    void OnMouseButton(const Engine::MouseButtonEvent& event) override;
    void OnMouseMove(const Engine::MouseMoveEvent& event) override;
    void OnTouch(const Engine::TouchEvent& event) override;
    void OnResized(int width, int height) override { SetScreen(width, height); }
    void OnFocusChanged(bool focused) override;
    void OnQuitRequested() override { _quit = true; }
    void OnControllerAdded(int controller, const std::string& name) override;
    void OnControllerRemoved(int controller) override;
    void OnControllerButton(int controller, Engine::ControllerButton button, bool down) override;
    void OnControllerAxis(int controller, Engine::ControllerAxis axis, float value) override;
    // The level changed: a level with nothing to look at frees the pointer.
    void LevelChanged();

private:
    // Whether a press at `pixels` (bottom-left origin) lands on the overlay.
    bool OnOverlay(glm::vec2 pixels) const;
    // Whether `pixels` is on the drawn element of an on-screen control (joystick, touch pad).
    bool OnDrawnControl(glm::vec2 pixels) const;
    // Whether a click into the scene should lock the pointer now.
    bool LockWanted() const;
    void ApplySticks();

    Engine::World& _world;
    Engine::InputSystem& _input;
    Engine::UiPointerSystem& _pointer;
    bool _locked = false;
    bool _quit = false;
    bool _mouseOnOverlay = false;
    bool _altHeld = false;
    struct Finger {
        int id;
        bool onOverlay;
    };
    std::map<int64_t, Finger> _fingers;
    int _nextFinger = 1;
    glm::vec2 _leftStick{0.0f}, _rightStick{0.0f};
    std::map<Engine::ControllerButton, Engine::KeyCode> _heldByController;
};

}  // namespace App
