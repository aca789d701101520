#pragma once
// The overlay's coordinate space. Screen elements are authored against a reference resolution
// (1920 x 1080 by default) in pixels from the top-left corner, y down. The canvas scales that
// uniformly to fit the drawable surface, so nothing is cut off on any aspect ratio; the spare
// room on the long side widens the canvas, and anchored elements follow their screen edge into
// it. This is the one place where screen pixels (bottom-left origin, y up, as render and input
// count them) become canvas units.

#include <glm/glm.hpp>

namespace Engine {

class UiCanvas {
public:
    static glm::vec2 ReferenceSize();
    // Ignored unless both sides are positive.
    static void SetReferenceSize(glm::vec2 size);
    // The drawable surface in pixels. Before the first call the surface is the reference size.
    static void SetScreenPixels(glm::vec2 pixels);
    static glm::vec2 ScreenPixels();
    // Screen pixels per canvas unit.
    static float Scale();
    // The canvas in its own units: the reference size widened (or heightened) to the screen's
    // shape.
    static glm::vec2 Size();
    // A screen point (pixels, bottom-left origin, y up) in canvas units (top-left origin, y down).
    static glm::vec2 FromScreenPixels(glm::vec2 pixels);
    // Canvas units to screen pixels with the top-left origin the overlay draws with.
    static glm::vec2 ToTopLeftPixels(glm::vec2 canvas);
};

}  // namespace Engine
