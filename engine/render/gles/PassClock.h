#pragma once
// Where a drawn frame's time goes, pass by pass. With DUSKROOM_PASS_TIMES set in the environment
// (for the render benchmark, which then reports each pass), each Mark waits for the driver
// (glFinish) and books the time since the previous mark to its pass, so the figures are the
// drawing's and not the queueing's; unset, a mark costs one test. Waiting between passes keeps the
// driver from overlapping them, so a frame measured so is a little slower than one that is not.
//
// Process-wide: two renderers (the scene's backend and the overlay) draw a frame's passes, and
// the benchmark reads them from outside the game's run.

#include <array>

namespace Engine {

enum class RenderPass { Shadows, Opaque, Sprites, CameraPass, FinalPass, Overlay, Count };

class PassClock {
public:
    using Times = std::array<double, static_cast<std::size_t>(RenderPass::Count)>;

    static bool Enabled();
    // Waits for the driver and starts the frame's clock: what was drawn before is no pass's.
    static void Start();
    // Waits for the driver and books the time since the last mark (or start) to `pass`; starts
    // the clock when the frame has not started it.
    static void Mark(RenderPass pass);
    // Milliseconds per pass since the last call; the clock stops until the next start.
    static Times TakeFrame();
    static const char* Name(RenderPass pass);
};

}  // namespace Engine
