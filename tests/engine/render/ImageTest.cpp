/*
 * Checks how an image is halved into its next mipmap level: the size it gets, the rounding of flat
 * colours, and the space in which colours are averaged. A helper fills an image with one grey
 * value and a separate alpha, and the tests halve it once or repeat until a single pixel is left,
 * with the flag of HalfSize choosing between sRGB and linear averaging.
 */
#include <gtest/gtest.h>

#include "engine/render/Image.h"

using Engine::Image;

namespace {

Image Filled(int width, int height, uint8_t value, uint8_t alpha = 255) {
    Image image(width, height);
    for (std::size_t i = 0; i < image.Pixels().size(); ++i)
        image.Pixels()[i] = i % 4 == 3 ? alpha : value;
    return image;
}

}  // namespace

TEST(Image, EachMipmapLevelHalvesTheSizeDownToOnePixel) {
    struct Case {
        // Odd sides round down but never below 1: 5x3 gives 2x1, and 1x7 gives 1x3.
        int width, height, halfWidth, halfHeight;
    } cases[] = {{4, 4, 2, 2}, {512, 640, 256, 320}, {5, 3, 2, 1}, {1, 7, 1, 3}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Image half = Filled(c.width, c.height, 9).HalfSize(true);
        EXPECT_EQ(half.Width(), c.halfWidth);
        EXPECT_EQ(half.Height(), c.halfHeight);
    }
}

TEST(Image, AnEvenColourKeepsEveryCodeThroughTheChainInBothSpaces) {
    for (bool srgb : {false, true})
        for (int code = 0; code < 256; ++code) {
            // Alpha runs against the colour and is never equal to it, so swapped or mixed channels
            // would show at every code.
            Image image = Filled(3, 2, uint8_t(code), uint8_t(255 - code));
            while (image.Width() > 1 || image.Height() > 1) image = image.HalfSize(srgb);
            ASSERT_EQ(image.At(0, 0)[0], code) << (srgb ? "sRGB" : "linear");
            ASSERT_EQ(image.At(0, 0)[3], 255 - code) << (srgb ? "sRGB" : "linear");
        }
}

TEST(Image, SrgbColoursAreAveragedInLinearLightAndAlphaAsItIs) {
    // Two black and two white pixels: half the light is sRGB 188, not the code halfway (128);
    // alpha 0 and 255 give 128 either way.
    Image image(2, 2);
    const uint8_t pixels[] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), image.Pixels().begin());
    const Image linear = image.HalfSize(false), srgb = image.HalfSize(true);
    // The plain mean of 0, 0, 255 and 255 is 127.5, so this also requires rounding up instead of
    // truncating to 127.
    EXPECT_EQ(linear.At(0, 0)[0], 128);
    EXPECT_EQ(srgb.At(0, 0)[0], 188);
    EXPECT_EQ(srgb.At(0, 0)[3], 128);
    EXPECT_EQ(linear.At(0, 0)[3], 128);
}
