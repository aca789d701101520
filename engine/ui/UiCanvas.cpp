/*
 * Converts between screen pixels and canvas units using two file-wide values, the reference size
 * and the surface size last told, so all callers share one canvas. Scale, Size and both
 * conversions are worked out afresh on each call, so a new surface size counts at once.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
glm::vec2 g_reference{1920.0f, 1080.0f};
glm::vec2 g_pixels{0.0f};  // zero: not told yet

bool Usable(glm::vec2 v) {
    return v.x > 0.0f && v.y > 0.0f && std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

glm::vec2 UiCanvas::ReferenceSize() { return g_reference; }

void UiCanvas::SetReferenceSize(glm::vec2 size) {
    if (Usable(size)) g_reference = size;
}

void UiCanvas::SetScreenPixels(glm::vec2 pixels) {
    // An unusable size, such as 0 x 0, also drops the previous one, which puts ScreenPixels back
    // on the reference size and Scale on 1.
    g_pixels = Usable(pixels) ? pixels : glm::vec2(0.0f);
}

glm::vec2 UiCanvas::ScreenPixels() { return Usable(g_pixels) ? g_pixels : g_reference; }

float UiCanvas::Scale() {
    glm::vec2 pixels = ScreenPixels();
    // The smaller ratio keeps the whole reference area visible: 2560 x 1080 against 1920 x 1080
    // gives min(1.333, 1) = 1, and Size is then 2560 x 1080 units.
    return std::min(pixels.x / g_reference.x, pixels.y / g_reference.y);
}

glm::vec2 UiCanvas::Size() { return ScreenPixels() / Scale(); }

glm::vec2 UiCanvas::FromScreenPixels(glm::vec2 pixels) {
    glm::vec2 screen = ScreenPixels();
    return glm::vec2(pixels.x, screen.y - pixels.y) / Scale();
}

glm::vec2 UiCanvas::ToTopLeftPixels(glm::vec2 canvas) { return canvas * Scale(); }

}  // namespace Engine
