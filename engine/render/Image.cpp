/*
 * Shrinks, stores, loads and compares RGBA images held as one tightly packed byte array, four
 * bytes to a pixel. HalfSize builds a smaller image, going through lookup tables when colours must
 * be averaged as light. ReadPng and WritePng pass the bytes through stb and report failure as
 * text. Compare gives figures for a pass or fail decision, and Difference gives a picture of where
 * two images differ.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

namespace {

// sRGB's curve both ways, in integers: 8-bit codes to linear light in 1/65536ths, and linear
// light in 1/16384ths (fine enough to give back every code) to the nearest code.
struct SrgbTables {
    static constexpr int Steps = 16384;
    uint32_t toLinear[256];
    // One more entry than Steps, because full white lands exactly on index 16384.
    uint8_t toCode[Steps + 1];
    SrgbTables() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            toLinear[i] = uint32_t(std::lround(l * 65536.0));
        }
        for (int i = 0; i <= Steps; ++i) {
            const double l = double(i) / Steps;
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
            toCode[i] = uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
        }
    }
};

}  // namespace

Image Image::HalfSize(bool srgb) const {
    // Built once, on the first call, and shared by later ones; the power functions are too slow to
    // run per pixel.
    static const SrgbTables tables;
    Image half(std::max(_width / 2, 1), std::max(_height / 2, 1));
    const std::size_t row = std::size_t(_width) * 4;
    for (int y = 0; y < half._height; ++y) {
        // The clamps matter when a side is 1 pixel long: both samples then take the same row or
        // column, which counts twice. A 5 x 1 image becomes 2 x 1, with column 4 unused. The image
        // must have at least one pixel.
        const uint8_t* top = &_pixels[std::size_t(std::min(2 * y, _height - 1)) * row];
        const uint8_t* bottom = &_pixels[std::size_t(std::min(2 * y + 1, _height - 1)) * row];
        uint8_t* out = &half._pixels[std::size_t(y) * half._width * 4];
        for (int x = 0; x < half._width; ++x, out += 4) {
            const std::size_t x0 = std::size_t(std::min(2 * x, _width - 1)) * 4;
            const std::size_t x1 = std::size_t(std::min(2 * x + 1, _width - 1)) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                if (srgb && c < 3) {
                    // The sum of four 1/65536ths is the mean in 1/16384ths times 16.
                    const uint32_t sum =
                        tables.toLinear[top[x0 + c]] + tables.toLinear[top[x1 + c]] +
                        tables.toLinear[bottom[x0 + c]] + tables.toLinear[bottom[x1 + c]];
                    // Adding 8 rounds to nearest. Two black and two white samples sum to 131072,
                    // giving index 8192 and code 188, where a plain byte mean would give 128. Four
                    // whites sum to 262144 and reach index 16384, the last entry.
                    out[c] = tables.toCode[(sum + 8) >> 4];
                } else {
                    // The bytes are added as int, so the sum cannot overflow; the 2 rounds to
                    // nearest.
                    out[c] = uint8_t(
                        (top[x0 + c] + top[x1 + c] + bottom[x0 + c] + bottom[x1 + c] + 2) / 4);
                }
            }
        }
    }
    return half;
}

std::string Image::WritePng(const std::string& path) const {
    if (_width <= 0 || _height <= 0) return "cannot write " + path + ": the image is empty";
    if (!stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4))
        return "cannot write " + path;
    return {};
}

Image Image::ReadPng(const std::string& path, std::string& outError) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, which the copy below
    // relies on; `channels` gets the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        outError =
            "cannot read image " + path + (reason ? std::string(": ") + reason : std::string());
        // Failure gives a 0 x 0 image with outError set. Success leaves outError untouched, so the
        // caller should pass it in empty.
        return {};
    }
    Image image(w, h);
    std::copy(data, data + std::size_t(w) * h * 4, image._pixels.begin());
    // The buffer belongs to stb and must go back through its own free function, after the copy.
    stbi_image_free(data);
    return image;
}

ImageDifference Image::Compare(const Image& a, const Image& b, int threshold) {
    ImageDifference d;
    if (a._width != b._width || a._height != b._height) {
        // The other figures stay 0 here, so read sizeMatches before trusting pixelsOver or the
        // mean.
        d.sizeMatches = false;
        d.maxChannelDelta = 255;
        return d;
    }
    long long sum = 0;
    for (std::size_t p = 0; p < a._pixels.size(); p += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            int delta = std::abs(int(a._pixels[p + c]) - int(b._pixels[p + c]));
            worst = std::max(worst, delta);
            sum += delta;
        }
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        // A pixel counts once, by its worst channel, and only above the threshold: differences of
        // 3, 0, 10 and 1 with threshold 8 count one pixel and add 14 to the sum.
        if (worst > threshold) ++d.pixelsOver;
    }
    if (!a._pixels.empty()) d.meanChannelDelta = double(sum) / double(a._pixels.size());
    return d;
}

Image Image::Difference(const Image& a, const Image& b) {
    // Images of different sizes are compared over their shared top-left area.
    Image out(std::min(a._width, b._width), std::min(a._height, b._height));
    for (int y = 0; y < out._height; ++y)
        for (int x = 0; x < out._width; ++x) {
            const uint8_t* pa = a.At(x, y);
            const uint8_t* pb = b.At(x, y);
            uint8_t* po = &out._pixels[(std::size_t(y) * out._width + x) * 4];
            // Colour only: a difference of 4 shows as 32, and 32 or more as 255. A difference in
            // alpha alone stays black here, though Compare counts it.
            for (int c = 0; c < 3; ++c)
                po[c] = uint8_t(std::min(255, std::abs(int(pa[c]) - int(pb[c])) * 8));
            po[3] = 255;
        }
    return out;
}

}  // namespace Engine
