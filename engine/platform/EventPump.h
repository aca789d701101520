#pragma once
// Turns the platform's queued events into PlatformListener calls, once per frame, on the main
// thread. Touch positions arrive from the platform as fractions of the window; mouse positions
// in window units; both become drawable pixels from the bottom-left corner. Game controllers
// are opened as they are plugged in (those present at start arrive as plugged in too) and
// closed as they go.

#include <glm/glm.hpp>
#include <map>

#include "engine/platform/PlatformListener.h"

union SDL_Event;
struct _SDL_GameController;

namespace Engine {

class EventPump {
public:
    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The window's size in window units and in drawable pixels (they differ on dense displays).
    // Kept current by resize events; the app sets it once after making the window.
    void SetWindowSize(glm::ivec2 windowUnits, glm::ivec2 pixels);

    // Hands every queued event to the listener; false once a quit was requested.
    bool Pump(PlatformListener& listener);
    // One event (Pump's step; tests feed events through it).
    void Dispatch(const SDL_Event& event, PlatformListener& listener);
    bool QuitRequested() const { return _quit; }
    std::size_t ControllerCount() const { return _controllers.size(); }

private:
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromFraction(float x, float y) const;

    glm::vec2 _windowUnits{1280.0f, 720.0f};
    glm::vec2 _pixels{1280.0f, 720.0f};
    bool _quit = false;
    bool _ready = false;
    bool _controllersReady = false;
    std::map<int, _SDL_GameController*> _controllers;  // by joystick instance id
};

}  // namespace Engine
