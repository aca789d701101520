#pragma once
// An RGBA image with 8 bits per channel, rows from the top. Screenshots are written as these,
// and drawing tests compare them with stored references.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct ImageDifference {
    int maxChannelDelta = 0;        // largest difference of one channel of one pixel, 0..255
    double meanChannelDelta = 0.0;  // over every channel of every pixel
    long long pixelsOver = 0;       // pixels with some channel differing by more than the threshold
    bool sizeMatches = true;
};

class Image {
public:
    Image() = default;
    Image(int width, int height)
        : _width(width), _height(height), _pixels(std::size_t(width) * height * 4, 0) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    const uint8_t* At(int x, int y) const { return &_pixels[(std::size_t(y) * _width + x) * 4]; }

    // The next level of a mipmap chain, half as wide and high (at least 1): each pixel the mean
    // of the 2 x 2 it covers (an odd size leaves its last row or column out). `srgb`
    // colours are averaged in linear light, as sampling reads them; alpha always as it is.
    Image HalfSize(bool srgb) const;

    // Returns the error, empty on success.
    std::string WritePng(const std::string& path) const;
    static Image ReadPng(const std::string& path, std::string& outError);

    // `threshold` decides which pixels count in pixelsOver.
    static ImageDifference Compare(const Image& a, const Image& b, int threshold);
    // Per-pixel absolute difference, scaled up so small faults show; alpha opaque.
    static Image Difference(const Image& a, const Image& b);

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace Engine
