#pragma once
// The real length of each frame, as the loop hands it to the world. A frame that took long (a
// level built inside it, a hitch of the system) is counted as at most MaxDelta: one slow frame
// must not throw the character across the room or end a timed routine in one step. Time the loop
// knows it spent away from the game (a pause, a level load) is not counted at all.

#include <chrono>

namespace Engine {

class FrameTimer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr double MaxDelta = 0.1;

    // `firstDelta` is what the first frame counts, having no frame before it.
    explicit FrameTimer(double firstDelta) : _firstDelta(firstDelta) {}

    // Seconds since the previous frame began (or since the last Skip), at most MaxDelta.
    double Next(TimePoint now);
    // Time before `now` is not counted: the next frame begins here.
    void Skip(TimePoint now) { _last = now; }

private:
    double _firstDelta;
    bool _started = false;
    TimePoint _last{};
};

}  // namespace Engine
