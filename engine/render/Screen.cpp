#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/scene/Services.h"

namespace Engine {

namespace {
struct State {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
};
State& GetState() { return Services::Current().Get<State>(); }
}  // namespace

int Screen::Width() { return GetState().width; }
int Screen::Height() { return GetState().height; }
float Screen::Dpi() { return GetState().dpi; }
void Screen::SetSize(int width, int height) {
    // Each side is at least 1, so a 0 by 0 target reads as 1 by 1 and an aspect of width over
    // height never divides by zero.
    GetState().width = std::max(1, width);
    GetState().height = std::max(1, height);
}
void Screen::SetDpi(float dpi) { GetState().dpi = dpi > 0.0f ? dpi : 96.0f; }

}  // namespace Engine
