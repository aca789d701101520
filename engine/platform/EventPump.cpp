/*
 * Starts SDL's event and game controller subsystems, then drains the SDL queue and translates the
 * events it handles into listener calls. Pump loops over Dispatch, which does the translation with
 * small helpers for buttons, axes and positions. The position math rests on the two sizes stored
 * by SetWindowSize, so a window of another size than the defaults needs that call before its first
 * pointer event; resize events repeat it. The controller map owns the open handles, and a quit
 * event sets a flag that nothing here clears.
 */
#include "engine/platform/EventPump.h"

#include <SDL2/SDL.h>

#include "engine/log/Log.h"

namespace Engine {

EventPump::EventPump() {
    // SDL counts the starts of a subsystem, so a successful start needs one matching quit; the two
    // flags tell the destructor which ones are owed.
    _ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!_ready)
        Log::Error(std::string("event pump: cannot start the platform's events: ") +
                   SDL_GetError());
    // Without controller support the game still plays by keyboard, mouse and touch.
    _controllersReady = _ready && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (_ready && !_controllersReady)
        Log::Warning(std::string("event pump: no game controllers: ") + SDL_GetError());
}

EventPump::~EventPump() {
    // The handles are closed while their subsystem still runs, and the subsystems are then quit in
    // the reverse order of their start.
    for (auto& [id, controller] : _controllers) SDL_GameControllerClose(controller);
    if (_controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_ready) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

static ControllerButton ToControllerButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return ControllerButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return ControllerButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return ControllerButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return ControllerButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return ControllerButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return ControllerButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return ControllerButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return ControllerButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return ControllerButton::DPadRight;
        // Buttons without a case still reach the listener, but as the same value, so it cannot
        // tell them apart.
        default:
            return ControllerButton::Other;
    }
}

// SDL counts stick y down; the engine counts it up, like the screen.
static void DispatchAxis(const SDL_ControllerAxisEvent& axis, PlatformListener& listener) {
    // The signed 16-bit range is lopsided, so each side has its own divisor: 32767 gives exactly 1
    // and -32768 exactly -1. Dividing both by 32767 would push the low end slightly past -1.
    float value = axis.value >= 0 ? axis.value / 32767.0f : axis.value / 32768.0f;
    switch (axis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            listener.OnControllerAxis(axis.which, ControllerAxis::LeftX, value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            // A stick pushed fully up reads -32768, which became -1 above and turns into 1 here.
            listener.OnControllerAxis(axis.which, ControllerAxis::LeftY, -value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            listener.OnControllerAxis(axis.which, ControllerAxis::RightX, value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            listener.OnControllerAxis(axis.which, ControllerAxis::RightY, -value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // SDL's triggers rest at 0 and rise to 32767, so the value runs from 0 to 1 and keeps
            // its sign.
            listener.OnControllerAxis(axis.which, ControllerAxis::LeftTrigger, value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            listener.OnControllerAxis(axis.which, ControllerAxis::RightTrigger, value);
            break;
        default:
            break;
    }
}

void EventPump::SetWindowSize(glm::ivec2 windowUnits, glm::ivec2 pixels) {
    // A size of zero is raised to 1, which keeps the divisions by _windowUnits finite.
    _windowUnits = glm::max(glm::vec2(windowUnits), glm::vec2(1.0f));
    _pixels = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
}

glm::vec2 EventPump::FromWindow(float x, float y) const {
    // With 1280x720 units on 2560x1440 pixels the scale is 2, so the point (100, 50) becomes (200,
    // 1440 - 100) = (200, 1340).
    glm::vec2 scale = _pixels / _windowUnits;
    return {x * scale.x, _pixels.y - y * scale.y};
}

glm::vec2 EventPump::FromFraction(float x, float y) const {
    // On a surface 1440 pixels high, a touch a quarter of the way down lands at 0.75 * 1440 = 1080
    // from the bottom.
    return {x * _pixels.x, (1.0f - y) * _pixels.y};
}

bool EventPump::Pump(PlatformListener& listener) {
    // Nothing is polled without the event subsystem, yet the result still follows the quit flag,
    // which a direct Dispatch call can set.
    if (!_ready) return !_quit;
    // The queue is emptied even after a quit event, so events queued behind it still reach the
    // listener.
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event, listener);
    return !_quit;
}

static PointerButton ToButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return PointerButton::Left;
        case SDL_BUTTON_RIGHT:
            return PointerButton::Right;
        case SDL_BUTTON_MIDDLE:
            return PointerButton::Middle;
        default:
            return PointerButton::Other;
    }
}

void EventPump::Dispatch(const SDL_Event& event, PlatformListener& listener) {
    switch (event.type) {
        case SDL_QUIT:
            _quit = true;
            listener.OnQuitRequested();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The keycode follows the keyboard layout, the scancode the physical key. A held key
            // sends further downs with the repeat flag set.
            listener.OnKey({static_cast<int>(event.key.keysym.sym),
                            static_cast<int>(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                            event.key.repeat != 0});
            break;
        case SDL_TEXTINPUT:
            // The text sits in the event's own buffer, so this pointer is good only as long as the
            // event.
            listener.OnTextInput(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; the touch events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            listener.OnMouseButton({ToButton(event.button.button),
                                    event.type == SDL_MOUSEBUTTONDOWN, event.button.clicks,
                                    FromWindow(static_cast<float>(event.button.x),
                                               static_cast<float>(event.button.y))});
            break;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // A movement needs the scale and the flipped y but not the window height that a
            // position is subtracted from: at scale 2, 3 units down become -6.
            glm::vec2 scale = _pixels / _windowUnits;
            listener.OnMouseMove(
                {FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                 glm::vec2(static_cast<float>(event.motion.xrel) * scale.x,
                           -static_cast<float>(event.motion.yrel) * scale.y)});
            break;
        }
        case SDL_MOUSEWHEEL: {
            // The precise amounts keep fractions of a notch that the integer fields lose. A
            // flipped wheel reports both axes with opposite sign, and the negation undoes that.
            glm::vec2 amount(event.wheel.preciseX, event.wheel.preciseY);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            listener.OnMouseWheel(amount);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchEvent touch;
            touch.finger = static_cast<int64_t>(event.tfinger.fingerId);
            touch.phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                       : TouchPhase::Moved;
            touch.position = FromFraction(event.tfinger.x, event.tfinger.y);
            // The delta is a fraction of the window too: 0.1 downwards on 720 pixels becomes -72.
            touch.delta = {event.tfinger.dx * _pixels.x, -event.tfinger.dy * _pixels.y};
            touch.pressure = event.tfinger.pressure;
            listener.OnTouch(touch);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // The event names the device index; every later event names the instance id.
            if (!_controllersReady) break;
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                Log::Warning(std::string("event pump: cannot open a game controller: ") +
                             SDL_GetError());
                break;
            }
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // Opening a device that is already open raises SDL's count on the same handle, so the
            // close only undoes this second open and the stored handle stays usable.
            if (_controllers.count(id)) {
                SDL_GameControllerClose(controller);  // opened at start and announced again
                break;
            }
            _controllers[id] = controller;
            // SDL returns null for a controller it has no name for, hence the fallback text.
            const char* name = SDL_GameControllerName(controller);
            listener.OnControllerAdded(id, name ? name : "game controller");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here the event carries the instance id, which is the map's key. A device that was
            // never stored is skipped, so the listener hears of a removal only after the matching
            // addition.
            auto it = _controllers.find(event.cdevice.which);
            if (it == _controllers.end()) break;
            SDL_GameControllerClose(it->second);
            _controllers.erase(it);
            listener.OnControllerRemoved(event.cdevice.which);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            listener.OnControllerButton(event.cbutton.which,
                                        ToControllerButton(event.cbutton.button),
                                        event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            DispatchAxis(event.caxis, listener);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // SDL sends this for any size change, whether made by the program or the user. The
                // RESIZED event that can accompany it falls to the default, which keeps one resize
                // from being reported twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Window units; without a dense display they are the pixels.
                    glm::vec2 scale = _pixels / _windowUnits;
                    glm::ivec2 units(event.window.data1, event.window.data2);
                    // An estimate from the old ratio, kept only if the window id finds no window:
                    // with 1280x720 units on 2560x1440 pixels, a new size of 800x600 gives
                    // 1600x1200. Otherwise the real drawable size overwrites it.
                    glm::ivec2 pixels = glm::ivec2(glm::vec2(units) * scale);
                    if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                        SDL_GL_GetDrawableSize(window, &pixels.x, &pixels.y);
                    // Stored before the listener is told, so positions converted from now on use
                    // the new size.
                    SetWindowSize(units, pixels);
                    listener.OnResized(pixels.x, pixels.y);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    listener.OnFocusChanged(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    listener.OnFocusChanged(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace Engine
