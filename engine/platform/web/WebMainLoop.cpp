#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/MainLoop.h"

namespace Engine {

namespace {
void OneFrame(void* frame) {
    static bool shown = false;
    bool more = (*static_cast<std::function<bool()>*>(frame))();
    if (!shown) {
        // The page takes its loading screen down and notes the time.
        shown = true;
        EM_ASM({
            if (Module.duskroomFirstFrame) Module.duskroomFirstFrame();
        });
    }
    if (more) return;
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.duskroomEnded) Module.duskroomEnded();
    });
}
}  // namespace

void MainLoop::Run(const std::function<bool()>& frame) {
    // Kept for the page's lifetime. Unwinding out of here leaves the caller's stack in place, so
    // what the frame refers to stays valid.
    auto* kept = new std::function<bool()>(frame);
    // 0 frames per second: the browser's animation frames, at the display's rate.
    emscripten_set_main_loop_arg(OneFrame, kept, 0, 1);
}

void MainLoop::Idle(int) {}

}  // namespace Engine
#endif
