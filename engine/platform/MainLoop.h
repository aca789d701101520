#pragma once
// Runs the game's frames. On the desktop a plain loop; in a browser, whose page must never block,
// the browser's frame callback runs one frame at a time, and Run never returns to its caller.

#include <functional>

namespace Engine {

class MainLoop {
public:
    // Calls `frame` until it returns false. In a browser the caller's locals stay where they are
    // (the frames use them) and the code after the call does not run.
    static void Run(const std::function<bool()>& frame);
    // Waits up to `milliseconds` for a platform event while the game is paused; in a browser it
    // returns at once, the next frame callback being the wait.
    static void Idle(int milliseconds);
};

}  // namespace Engine
