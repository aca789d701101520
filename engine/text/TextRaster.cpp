/*
 * Paints a finished layout into a plain pixel buffer on the CPU. Each quad is clipped to the
 * image, each remaining pixel is mapped back through the quad to one atlas texel, and that
 * coverage is blended with the colour. Quads are drawn in layout order, so later ones blend over
 * earlier ones. The atlas must be the one the layout was made with, since quads refer to its pages
 * by number.
 */
#include "engine/text/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

RasterImage::RasterImage(int width_, int height_, int channels_)
    : width(width_), height(height_), channels(channels_) {
    // Has to come before the allocation, where a negative size cast to size_t would become
    // enormous.
    if (width < 1 || height < 1) {
        throw std::invalid_argument("RasterImage: width and height must be at least 1, got " +
                                    std::to_string(width) + "x" + std::to_string(height));
    }
    // Composite treats whatever is not one channel as RGBA and touches pixel[3], so other counts
    // cannot be allowed.
    if (channels != 1 && channels != 4) {
        throw std::invalid_argument("RasterImage: channels must be 1 or 4, got " +
                                    std::to_string(channels));
    }
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                      static_cast<std::size_t>(channels),
                  0);
}

namespace {

// Rounds to nearest, so 0.5 becomes 127.5 and then 128; values outside 0..1 are clamped.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

void Composite(std::uint8_t* pixel, int channels, float coverage, RgbaColor color) {
    const float alpha = coverage * (static_cast<float>(color.a) / 255.0f);
    if (channels == 1) {
        const float destination = pixel[0] / 255.0f;
        // The colour's red, green and blue play no part here. Alpha 0.5 over a stored 0.5 gives
        // 0.75.
        pixel[0] = ToByte(alpha + destination * (1.0f - alpha));
        return;
    }
    const float destinationAlpha = pixel[3] / 255.0f;
    const float outAlpha = alpha + destinationAlpha * (1.0f - alpha);
    // Transparent over transparent leaves the pixel alone and avoids dividing by zero below.
    if (outAlpha <= 0.0f) {
        return;
    }
    const std::uint8_t source[3] = {color.r, color.g, color.b};
    for (int channel = 0; channel < 3; ++channel) {
        // Dividing by outAlpha keeps the colour straight rather than premultiplied: white at alpha
        // 0.5 over an empty pixel stays 255 and only the alpha drops to 128.
        const float mixed = (static_cast<float>(source[channel]) / 255.0f * alpha +
                             pixel[channel] / 255.0f * destinationAlpha * (1.0f - alpha)) /
                            outAlpha;
        pixel[channel] = ToByte(mixed);
    }
    pixel[3] = ToByte(outAlpha);
}

}  // namespace

void TextRaster::Draw(const TextLayoutResult& layout, const GlyphAtlas& atlas, RasterImage& ioImage,
                      RgbaColor color, int offsetX, int offsetY) {
    const float pageSize = static_cast<float>(atlas.PageSize());
    const int pageLimit = atlas.PageSize() - 1;
    for (const GlyphQuad& quad : layout.quads) {
        // Empty quads must be skipped, since their width and height are divisors below.
        if (quad.page < 0 || quad.page >= atlas.PageCount() || quad.x1 <= quad.x0 ||
            quad.y1 <= quad.y0) {
            continue;
        }
        const std::uint8_t* page = atlas.PagePixels(quad.page);
        const int left = static_cast<int>(std::floor(quad.x0)) + offsetX;
        const int top = static_cast<int>(std::floor(quad.y0)) + offsetY;
        const int right = static_cast<int>(std::ceil(quad.x1)) + offsetX;
        const int bottom = static_cast<int>(std::ceil(quad.y1)) + offsetY;
        // Nearest texel at each pixel centre, so a quad drawn at its natural size copies the
        // glyph exactly and a stretched one still samples inside its rectangle.
        for (int y = std::max(top, 0); y < std::min(bottom, ioImage.height); ++y) {
            // The offset is taken off again because the quad is in layout coordinates. For a 10
            // high quad at y0 8 whose glyph starts at page row 1, pixel 8 gives fy 0.05 and lands
            // at 1.5, which truncates to row 1.
            const float fy =
                (static_cast<float>(y - offsetY) + 0.5f - quad.y0) / (quad.y1 - quad.y0);
            const int texelY = std::clamp(
                static_cast<int>((quad.uv.v0 + fy * (quad.uv.v1 - quad.uv.v0)) * pageSize), 0,
                pageLimit);
            for (int x = std::max(left, 0); x < std::min(right, ioImage.width); ++x) {
                const float fx =
                    (static_cast<float>(x - offsetX) + 0.5f - quad.x0) / (quad.x1 - quad.x0);
                const int texelX = std::clamp(
                    static_cast<int>((quad.uv.u0 + fx * (quad.uv.u1 - quad.uv.u0)) * pageSize), 0,
                    pageLimit);
                const std::uint8_t coverage = page[static_cast<std::size_t>(texelY) *
                                                       static_cast<std::size_t>(atlas.PageSize()) +
                                                   static_cast<std::size_t>(texelX)];
                if (coverage != 0) {
                    Composite(ioImage.At(x, y), ioImage.channels,
                              static_cast<float>(coverage) / 255.0f, color);
                }
            }
        }
    }
}

}  // namespace Engine
