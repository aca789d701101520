/*
 * Keeps one running timestamp and adds the time between successive marks to per-pass totals. A
 * frame goes Start, a Mark after each pass, then TakeFrame, which hands over the totals and clears
 * them.
 */
#include "engine/render/gles/PassClock.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    // Read once, when the state is first used; later changes to the environment have no effect.
    bool enabled = std::getenv("DUSKROOM_PASS_TIMES") != nullptr;
    bool running = false;
    Clock::time_point last;
    PassClock::Times times{};
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

bool PassClock::Enabled() { return Current().enabled; }

void PassClock::Start() {
    State& s = Current();
    if (!s.enabled) return;
    glFinish();
    s.last = Clock::now();
    s.running = true;
}

void PassClock::Mark(RenderPass pass) {
    State& s = Current();
    if (!s.enabled) return;
    // With no earlier timestamp there is nothing to measure, so this pass's time is not booked.
    if (!s.running) {
        Start();
        return;
    }
    glFinish();
    const Clock::time_point now = Clock::now();
    // Adds, so a pass marked twice in a frame gets both spans.
    s.times[static_cast<std::size_t>(pass)] +=
        std::chrono::duration<double, std::milli>(now - s.last).count();
    s.last = now;
}

PassClock::Times PassClock::TakeFrame() {
    State& s = Current();
    const Times times = s.times;
    s.times = {};
    // Keeps the time between frames out of the next frame's first pass.
    s.running = false;
    return times;
}

const char* PassClock::Name(RenderPass pass) {
    switch (pass) {
        case RenderPass::Shadows:
            return "shadows";
        case RenderPass::Opaque:
            return "opaque";
        case RenderPass::Sprites:
            return "sprites";
        case RenderPass::CameraPass:
            return "camera_pass";
        case RenderPass::FinalPass:
            return "final";
        case RenderPass::Overlay:
            return "overlay";
        case RenderPass::Count:
            break;
    }
    return "?";
}

}  // namespace Engine
