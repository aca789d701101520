#ifndef __EMSCRIPTEN__  // the browser's version is web/WebMainLoop.cpp
#include "engine/platform/MainLoop.h"

#include <SDL2/SDL.h>

namespace Engine {

void MainLoop::Run(const std::function<bool()>& frame) {
    while (frame()) {
    }
}

void MainLoop::Idle(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

}  // namespace Engine
#endif
