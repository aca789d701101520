#pragma once
// Turns the platform's queued events into PlatformListener calls, once per frame, on the main
// thread. Touch positions arrive from the platform as fractions of the window; mouse positions
// in window units; both become drawable pixels from the bottom-left corner.

#include <glm/glm.hpp>

#include "engine/platform/PlatformListener.h"

union SDL_Event;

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

private:
    glm::vec2 FromWindow(float x, float y) const;
    glm::vec2 FromFraction(float x, float y) const;

    glm::vec2 _windowUnits{1280.0f, 720.0f};
    glm::vec2 _pixels{1280.0f, 720.0f};
    bool _quit = false;
    bool _ready = false;
};

}  // namespace Engine
