/*
 * Reads and writes RGBA images through stb and compares two of them, either as numbers or as a
 * picture. Pixels sit in one array of width * height * 4 bytes, and the loops here rely on that
 * layout.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace Engine {

std::string Image::WritePng(const std::string& path) const {
    if (_width <= 0 || _height <= 0) return "cannot write " + path + ": the image is empty";
    if (!stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4))
        return "cannot write " + path;
    return {};
}

Image Image::ReadPng(const std::string& path, std::string& outError) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so `channels` is not
    // needed afterwards.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        outError =
            "cannot read image " + path + (reason ? std::string(": ") + reason : std::string());
        return {};
    }
    // The constructor sizes the pixel array to exactly the bytes copied next; the stb buffer is
    // then freed, as the image has its own copy.
    Image image(w, h);
    std::copy(data, data + std::size_t(w) * h * 4, image._pixels.begin());
    stbi_image_free(data);
    return image;
}

ImageDifference Image::Compare(const Image& a, const Image& b, int threshold) {
    ImageDifference d;
    if (a._width != b._width || a._height != b._height) {
        d.sizeMatches = false;
        // With different sizes no pixels are compared: the delta is set to the maximum, while
        // pixelsOver and the mean stay 0, so callers must look at sizeMatches too.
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
        // Strictly greater: with threshold 2, a worst delta of 2 does not count. A pixel counts
        // once however many channels differ.
        if (worst > threshold) ++d.pixelsOver;
    }
    // Two empty images would divide by zero here, so their mean stays 0.
    if (!a._pixels.empty()) d.meanChannelDelta = double(sum) / double(a._pixels.size());
    return d;
}

Image Image::Difference(const Image& a, const Image& b) {
    // Covers the area both images share. At() uses each image's own width, so rows line up even
    // when the widths differ.
    Image out(std::min(a._width, b._width), std::min(a._height, b._height));
    for (int y = 0; y < out._height; ++y)
        for (int x = 0; x < out._width; ++x) {
            const uint8_t* pa = a.At(x, y);
            const uint8_t* pb = b.At(x, y);
            uint8_t* po = &out._pixels[(std::size_t(y) * out._width + x) * 4];
            // Alpha differences are not shown. A delta of 4 becomes 32, and deltas of 32 or more
            // saturate at 255.
            for (int c = 0; c < 3; ++c)
                po[c] = uint8_t(std::min(255, std::abs(int(pa[c]) - int(pb[c])) * 8));
            po[3] = 255;
        }
    return out;
}

}  // namespace Engine
