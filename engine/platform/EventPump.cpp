/*
 * Drains SDL's event queue and hands each event on as a listener call, with positions and
 * movements turned into drawable pixels. SDL counts y downwards from the top, so positions are
 * subtracted from the height and movements change sign. Both conversions rest on the two sizes
 * stored by SetWindowSize, which a resize event renews through the same method. A quit event sets
 * a flag that stays set, so Pump returns false from then on.
 */
#include "engine/platform/EventPump.h"

#include <SDL2/SDL.h>

#include "engine/log/Log.h"

namespace Engine {

EventPump::EventPump() {
    // SDL counts how often a subsystem is started, so _ready records whether the destructor owes a
    // matching quit.
    _ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!_ready)
        Log::Error(std::string("event pump: cannot start the platform's events: ") +
                   SDL_GetError());
}

EventPump::~EventPump() {
    if (_ready) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void EventPump::SetWindowSize(glm::ivec2 windowUnits, glm::ivec2 pixels) {
    // At least 1 each way: the conversions divide by the window size, and a size of 0 would turn
    // positions into infinities or NaN.
    _windowUnits = glm::max(glm::vec2(windowUnits), glm::vec2(1.0f));
    _pixels = glm::max(glm::vec2(pixels), glm::vec2(1.0f));
}

glm::vec2 EventPump::FromWindow(float x, float y) const {
    // With 1280x720 units on 2560x1440 pixels the scale is 2, so (100, 50) becomes (200, 1440 -
    // 100) = (200, 1340).
    glm::vec2 scale = _pixels / _windowUnits;
    return {x * scale.x, _pixels.y - y * scale.y};
}

glm::vec2 EventPump::FromFraction(float x, float y) const {
    // On 1280x720 pixels (0.25, 0.25) becomes (320, 540): a quarter down from the top is three
    // quarters up from the bottom.
    return {x * _pixels.x, (1.0f - y) * _pixels.y};
}

bool EventPump::Pump(PlatformListener& listener) {
    // Without the event subsystem nothing is polled, yet the result stays true, so a loop running
    // on it goes on until Dispatch is handed a quit.
    if (!_ready) return !_quit;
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
            // The flag is set first, so QuitRequested already answers true inside this call.
            // Events queued behind the quit are still delivered.
            listener.OnQuitRequested();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The key symbol follows the keyboard layout, the scancode the key's physical place. A
            // held key arrives as further presses with the last value true.
            listener.OnKey({static_cast<int>(event.key.keysym.sym),
                            static_cast<int>(event.key.keysym.scancode), event.type == SDL_KEYDOWN,
                            event.key.repeat != 0});
            break;
        case SDL_TEXTINPUT:
            // The UTF-8 text lives inside the event, so a listener that wants it after the call
            // has to copy it.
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
            glm::vec2 scale = _pixels / _windowUnits;
            // The movement is a difference, so it is scaled and its y negated without involving
            // the height: 10 units down at scale 2 gives -20.
            listener.OnMouseMove(
                {FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                 glm::vec2(static_cast<float>(event.motion.xrel) * scale.x,
                           -static_cast<float>(event.motion.yrel) * scale.y)});
            break;
        }
        case SDL_MOUSEWHEEL: {
            glm::vec2 amount(event.wheel.preciseX, event.wheel.preciseY);
            // With reversed scrolling SDL sends the amounts already negated and marks them
            // flipped; negating again gives listeners one direction on every setup.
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
            // Movement comes as a fraction of the window too: dy 0.1 on 720 pixels is -72.
            touch.delta = {event.tfinger.dx * _pixels.x, -event.tfinger.dy * _pixels.y};
            touch.pressure = event.tfinger.pressure;
            listener.OnTouch(touch);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Window units; without a dense display they are the pixels.
                    glm::vec2 scale = _pixels / _windowUnits;
                    glm::ivec2 units(event.window.data1, event.window.data2);
                    // An estimate from the old ratio, kept only if the window can't be found by
                    // its id: at scale 2, 800x600 units give 1600x1200.
                    glm::ivec2 pixels = glm::ivec2(glm::vec2(units) * scale);
                    if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                        SDL_GL_GetDrawableSize(window, &pixels.x, &pixels.y);
                    // Stored before the listener hears of it, so events dispatched from then on
                    // are converted with the new size.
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
