/*
 * Converts between screen pixels and canvas units from two sizes kept in the current Services: the
 * reference size and the surface's pixels. Scale derives from both on each call, so a change to
 * either shows in the next conversion.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Services.h"

namespace Engine {

namespace {
struct CanvasState {
    glm::vec2 reference{1920.0f, 1080.0f};
    glm::vec2 pixels{0.0f};  // zero: not told yet
};
CanvasState& State() { return Services::Current().Get<CanvasState>(); }

bool Usable(glm::vec2 v) {
    return v.x > 0.0f && v.y > 0.0f && std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

glm::vec2 UiCanvas::ReferenceSize() { return State().reference; }

void UiCanvas::SetReferenceSize(glm::vec2 size) {
    if (Usable(size)) State().reference = size;
}

void UiCanvas::SetScreenPixels(glm::vec2 pixels) {
    State().pixels = Usable(pixels) ? pixels : glm::vec2(0.0f);
}

glm::vec2 UiCanvas::ScreenPixels() {
    const CanvasState& state = State();
    return Usable(state.pixels) ? state.pixels : state.reference;
}

float UiCanvas::Scale() {
    glm::vec2 pixels = ScreenPixels();
    glm::vec2 reference = State().reference;
    // The smaller ratio fits both sides: 2560 x 1080 against 1920 x 1080 gives min(1.33, 1) = 1,
    // so Size() is 2560 x 1080.
    return std::min(pixels.x / reference.x, pixels.y / reference.y);
}

glm::vec2 UiCanvas::Size() { return ScreenPixels() / Scale(); }

glm::vec2 UiCanvas::FromScreenPixels(glm::vec2 pixels) {
    glm::vec2 screen = ScreenPixels();
    // The y flip happens in pixels, before dividing, because screen.y is in pixels.
    return glm::vec2(pixels.x, screen.y - pixels.y) / Scale();
}

glm::vec2 UiCanvas::ToTopLeftPixels(glm::vec2 canvas) { return canvas * Scale(); }

}  // namespace Engine
