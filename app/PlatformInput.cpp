/*
 * Turns platform events into calls on the input system and the overlay's pointer system. A press
 * is hit-tested once, when it starts; that answer is kept in `_mouseOnOverlay` or `_fingers` and
 * decides where the release goes, wherever it happens. `_locked` switches the mouse between two
 * paths: relative motion while locked, positions and buttons otherwise. Stick axes are stored raw
 * and sent on as whole sticks. The window is reached only through the callbacks, so the class also
 * runs without one.
 */
#include "app/PlatformInput.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenControl.h"
#include "engine/input/TouchPad.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPointerSystem.h"

namespace App {

using Engine::KeyCode;

KeyCode KeyFromPlatform(int key) {
    // Printable keys share their codes (lower-case ASCII) with the engine.
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == ' ' ||
        key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_TAB || key == SDLK_BACKSPACE)
        return static_cast<KeyCode>(key);
    if (key == SDLK_AC_BACK) return KeyCode::Escape;  // the phone's back gesture
    // Relies on the engine numbering F1 to F12 consecutively, as SDL does: SDLK_F3 is 2 past
    // SDLK_F1, so it becomes the engine's F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    // SDL builds the codes of arrows and modifiers from scancodes with a high bit set, far outside
    // ASCII, so they are matched by name and not cast.
    switch (key) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return KeyCode::None;
    }
}

PlatformInput::PlatformInput(Engine::World& world, Engine::InputSystem& input,
                             Engine::UiPointerSystem& pointer)
    : _world(world), _input(input), _pointer(pointer) {}

// Without a lock callback a request to lock turns into one to unlock, so `_locked` stays false and
// the mouse keeps working by position. The callback must stay set while the pointer is locked,
// because unlocking calls it too.
void PlatformInput::SetPointerLocked(bool locked) {
    if (!setPointerLock) locked = false;
    if (locked == _locked) return;
    // Set before the callback runs, so a nested call with the same value returns early.
    _locked = locked;
    setPointerLock(locked);
    // A drag in progress must not stay held across the switch.
    if (locked) _input.PointerButton(0, false);
}

// `dotsPerInch` is read here, so set it first; a later change reaches the input only with the next
// call.
void PlatformInput::SetScreen(int width, int height) {
    glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    _input.SetScreen(size, dotsPerInch);
    Engine::UiCanvas::SetScreenPixels(size);
}

bool PlatformInput::OnOverlay(glm::vec2 pixels) const {
    return Engine::UiPointerSystem::HitTest(_world, Engine::UiCanvas::FromScreenPixels(pixels)) !=
           nullptr;
}

// An element counts only if the control component sits on the same scene object. The answer is yes
// or no, so the first match is enough.
bool PlatformInput::OnDrawnControl(glm::vec2 pixels) const {
    glm::vec2 canvas = Engine::UiCanvas::FromScreenPixels(pixels);
    for (Engine::ScreenElement* element : Engine::ScreenElement::InDrawOrder(_world))
        if (element->GetSceneObject().GetComponent<Engine::OnScreenControl>() &&
            element->Contains(canvas))
            return true;
    return false;
}

// Auto-repeats trigger no shortcut and do not reach the input. A shortcut whose callback is unset
// is passed on as an ordinary key.
void PlatformInput::OnKey(const Engine::KeyEvent& event) {
    KeyCode key = KeyFromPlatform(event.keyCode);
    if (key == KeyCode::LeftAlt || key == KeyCode::RightAlt) _altHeld = event.down;
    if (event.down && !event.repeat) {
        if ((key == KeyCode::F11 || (key == KeyCode::Return && _altHeld)) && toggleFullscreen) {
            toggleFullscreen();
            return;  // Alt+Enter is not also a press of Enter
        }
        if (key == KeyCode::F12 && screenshot) {
            screenshot();
            return;
        }
        // No return here: the same Escape press also goes on to the input.
        if (key == KeyCode::Escape && _locked) SetPointerLocked(false);
    }
    if (key != KeyCode::None && !event.repeat) _input.KeyEvent(key, event.down);
}

void PlatformInput::OnMouseButton(const Engine::MouseButtonEvent& event) {
    if (event.button != Engine::PointerButton::Left) return;
    if (_locked) return;  // the camera has the mouse; the keyboard uses things
    glm::vec2 canvas = Engine::UiCanvas::FromScreenPixels(event.position);
    // The position goes first, so that a press or release takes effect where the mouse is now.
    _input.PointerMoved(event.position);
    if (event.down) {
        _mouseOnOverlay = OnOverlay(event.position);
        if (_mouseOnOverlay) {
            _pointer.PointerDown(canvas, 0);
        } else if (setPointerLock && LockWanted() && !OnDrawnControl(event.position)) {
            // The click is used up by locking: no press is sent to the input, and its release is
            // dropped by the `_locked` check above if the lock still holds.
            SetPointerLocked(true);
        } else {
            _input.PointerButton(0, true);
        }
    } else if (_mouseOnOverlay) {
        _pointer.PointerUp(canvas, 0);
        _mouseOnOverlay = false;
    } else {
        _input.PointerButton(0, false);
    }
}

void PlatformInput::OnMouseMove(const Engine::MouseMoveEvent& event) {
    if (_locked)
        _input.MouseMotion(event.delta);
    else
        _input.PointerMoved(event.position);
}

void PlatformInput::OnTouch(const Engine::TouchEvent& event) {
    switch (event.phase) {
        case Engine::TouchPhase::Began: {
            // Ids count up from 1 and are not reused when a finger lifts: the first touch gets 1,
            // the next 2. Id 0 belongs to the mouse, so the overlay can tell them apart.
            Finger finger{_nextFinger++, OnOverlay(event.position)};
            _fingers[event.finger] = finger;
            if (finger.onOverlay)
                _pointer.PointerDown(Engine::UiCanvas::FromScreenPixels(event.position), finger.id);
            else
                _input.TouchBegan(finger.id, event.position);
            break;
        }
        case Engine::TouchPhase::Moved: {
            auto it = _fingers.find(event.finger);
            // Moves of an overlay finger are dropped, as are those of a finger whose start was not
            // seen.
            if (it != _fingers.end() && !it->second.onOverlay)
                _input.TouchMoved(it->second.id, event.position);
            break;
        }
        case Engine::TouchPhase::Ended: {
            auto it = _fingers.find(event.finger);
            if (it == _fingers.end()) break;
            if (it->second.onOverlay)
                _pointer.PointerUp(Engine::UiCanvas::FromScreenPixels(event.position),
                                   it->second.id);
            else
                _input.TouchEnded(it->second.id, event.position);
            _fingers.erase(it);
            break;
        }
    }
}

bool PlatformInput::LockWanted() const {
    return !_input.Blocked() && _world.FindComponent<Engine::TouchPad>() != nullptr;
}

// Only ever unlocks; locking again waits for a click.
void PlatformInput::LevelChanged() {
    if (_locked && !LockWanted()) SetPointerLocked(false);
}

// Works on the stick's length, so the direction is kept. With a dead zone of 0.2, (0.6, 0) gives
// (0.6 - 0.2) / 0.8 = 0.5, so (0.5, 0). A corner such as (1, 1) is cut to length 1. A centred
// stick returns before the division by its length.
static glm::vec2 DeadZoned(glm::vec2 stick) {
    float length = glm::length(stick);
    if (length < PlatformInput::DeadZone) return glm::vec2(0.0f);
    // Rescaled so that movement starts from zero just outside the dead zone.
    float scaled =
        std::min(1.0f, (length - PlatformInput::DeadZone) / (1.0f - PlatformInput::DeadZone));
    return stick / length * scaled;
}

void PlatformInput::ApplySticks() {
    _input.SetStick(Engine::InputSystem::Stick::Left, DeadZoned(_leftStick));
    _input.SetStick(Engine::InputSystem::Stick::Right, DeadZoned(_rightStick));
}

void PlatformInput::OnControllerAdded(int, const std::string& name) {
    Engine::Log::Information("game controller connected: " + name);
}

void PlatformInput::OnControllerRemoved(int) {
    // What the controller held must not stay held once it is gone.
    for (auto& [button, key] : _heldByController) _input.KeyEvent(key, false);
    _heldByController.clear();
    // A controller that is gone sends no more axis events, so the centred sticks are applied at
    // once.
    _leftStick = _rightStick = glm::vec2(0.0f);
    ApplySticks();
    Engine::Log::Information("game controller disconnected");
}

void PlatformInput::OnControllerButton(int, Engine::ControllerButton button, bool down) {
    using B = Engine::ControllerButton;
    KeyCode key = KeyCode::None;
    switch (button) {
        case B::South:
            key = KeyCode::E;
            break;
        case B::Start:
        case B::Back:
            key = KeyCode::Escape;
            break;
        case B::DPadUp:
            key = KeyCode::UpArrow;
            break;
        case B::DPadDown:
            key = KeyCode::DownArrow;
            break;
        case B::DPadLeft:
            key = KeyCode::LeftArrow;
            break;
        case B::DPadRight:
            key = KeyCode::RightArrow;
            break;
        default:
            // Leaves before the held map is touched, so unmapped buttons are neither recorded nor
            // sent.
            return;
    }
    if (down)
        _heldByController[button] = key;
    else
        _heldByController.erase(button);
    // Straight to the input: a controller is not the keyboard, so key bindings do not move it.
    _input.ControllerKey(key, down);
}

void PlatformInput::OnControllerAxis(int, Engine::ControllerAxis axis, float value) {
    using A = Engine::ControllerAxis;
    switch (axis) {
        case A::LeftX:
            _leftStick.x = value;
            break;
        case A::LeftY:
            _leftStick.y = value;
            break;
        case A::RightX:
            _rightStick.x = value;
            break;
        case A::RightY:
            _rightStick.y = value;
            break;
        default:
            return;
    }
    // One event carries one axis, but the dead zone needs both: x = 0.15 alone reads as centred,
    // while x = y = 0.15 has length 0.21 and passes.
    ApplySticks();
}

void PlatformInput::OnFocusChanged(bool focused) {
    // Keys held when the focus went stay held otherwise: the release goes to another window.
    if (!focused) {
        // Releases each code whether held or not, since no list of held keyboard keys is kept
        // here.
        for (int k = 1; k < Engine::KeyCodeCount; ++k)
            _input.KeyEvent(static_cast<KeyCode>(k), false);
        _input.PointerButton(0, false);
        SetPointerLocked(false);
    }
    // Called last, so the listener finds the input already released. Regaining the focus does not
    // restore the lock.
    if (focusChanged) focusChanged(focused);
}

}  // namespace App
