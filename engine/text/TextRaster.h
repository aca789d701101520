#pragma once
// Draws a laid-out text on the CPU, sampling the atlas pages through the quads' UVs as the
// renderer does (nearest texel). For tests and debugging images; the game draws through the
// renderer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

namespace Engine {

// Rows top to bottom, channels 1 (coverage) or 4 (RGBA, straight alpha), tightly packed.
struct RasterImage {
    // Throws std::invalid_argument naming the field for a size below 1 or channels not 1 or 4.
    RasterImage(int width, int height, int channels);

    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(channels);
    }
    std::uint8_t* At(int x, int y) { return &pixels[Index(x, y)]; }
    const std::uint8_t* At(int x, int y) const { return &pixels[Index(x, y)]; }
};

struct RgbaColor {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

class TextRaster {
public:
    // Composites every quad over the image (source-over), moved by the offset and clipped to
    // the image. A one-channel image takes the coverage times the colour's alpha.
    static void Draw(const TextLayoutResult& layout, const GlyphAtlas& atlas, RasterImage& ioImage,
                     RgbaColor color = {}, int offsetX = 0, int offsetY = 0);
};

}  // namespace Engine
