/*
 * Draws finished layouts into plain pixel images and judges them by where the ink lands. Each test
 * builds an atlas, a layout over it and an image, in that order, and passes the same atlas to the
 * drawing call, since the quads refer to its glyphs. A helper reduces an image to a pixel count
 * and a bounding box, which are then compared with the quads, the box or the image edges. Two
 * tests also save their picture as a PNG in the build directory.
 */
#include <gtest/gtest.h>

#include "engine/text/TextRaster.h"

// Static, so another test or tool embedding the writer cannot clash with these symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>

namespace {

// The box is half open: x1 and y1 lie one past the last inked pixel, so x1 - x0 is the width.
// Without ink the start values remain, with x0 above x1.
struct Ink {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Ink InkOf(const Engine::RasterImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* pixel = image.At(x, y);
            // The last channel is index 0 in a one-channel image and index 3 in RGBA. Pixels below
            // half strength are ignored, which keeps faint antialiased edges out of the box.
            if (pixel[image.channels - 1] < 128) continue;  // coverage, or alpha for RGBA
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y1 = std::max(ink.y1, y + 1);
        }
    }
    return ink;
}

TEST(TextRaster, DrawsEnglishAndRussianInsideTheirLayoutsAndWritesAPngToLookAt) {
    Engine::GlyphAtlas atlas(Engine::Font(40));
    Engine::TextLayout layout(atlas);
    const int width = 480;
    const int lineHeight = 80;
    Engine::RasterImage image(width, 2 * lineHeight, 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {  // opaque dark backdrop
        image.pixels[i + 0] = 24;
        image.pixels[i + 1] = 20;
        image.pixels[i + 2] = 28;
        image.pixels[i + 3] = 255;
    }

    const Engine::TextLayoutOptions options{.boxWidth = static_cast<float>(width),
                                            .boxHeight = static_cast<float>(lineHeight),
                                            .horizontal = Engine::HorizontalAlignment::Center,
                                            .vertical = Engine::VerticalAlignment::Middle};
    const char* texts[] = {"Hello, world", "Привет, мир"};
    // Spaces draw nothing but punctuation does: 6 + 5 for "Hello," and "world", 7 + 3 for the
    // Russian line.
    const std::size_t visibleGlyphs[] = {11, 10};
    for (int row = 0; row < 2; ++row) {
        const Engine::TextLayoutResult result = layout.Layout(texts[row], options);
        ASSERT_EQ(result.quads.size(), visibleGlyphs[row]) << texts[row];

        // Alone on a coverage image, the ink fills the quads and stays inside them.
        Engine::RasterImage coverage(width, lineHeight, 1);
        Engine::TextRaster::Draw(result, atlas, coverage);
        const Ink ink = InkOf(coverage);
        EXPECT_GT(ink.count, 10 * 20) << texts[row];
        for (const Engine::GlyphQuad& quad : result.quads) {
            // Counting per quad catches a single missing glyph that the total above would hide.
            int inside = 0;
            for (int y = static_cast<int>(quad.y0); y < static_cast<int>(quad.y1); ++y)
                for (int x = static_cast<int>(quad.x0); x < static_cast<int>(quad.x1); ++x)
                    inside += coverage.At(x, y)[0] >= 128 ? 1 : 0;
            EXPECT_GT(inside, 0) << "glyph U+" << std::hex << static_cast<unsigned>(quad.codePoint);
        }
        EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, width / 2.0, 4.0) << texts[row];
        // Ink is narrower than the advances by the outer side bearings, a few pixels at most.
        EXPECT_NEAR(ink.x1 - ink.x0, result.size.width, 10.0f) << texts[row];

        // The layout's coordinates are relative to its own 80-pixel box, so the second text is
        // moved down by one box height.
        Engine::TextRaster::Draw(result, atlas, image, {235, 225, 200, 255}, 0, row * lineHeight);
    }

    // Over an opaque backdrop the text colour shows where the glyphs are and alpha stays opaque.
    const Ink all = InkOf(image);
    // For RGBA the helper looks at alpha, so every one of the 480 * 160 = 76800 pixels must count.
    // Writing glyph coverage into alpha would lower the number.
    EXPECT_EQ(all.count, width * 2 * lineHeight);
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) lit += image.At(x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(lit, 2 * 10 * 20);

    const std::string path = std::string(DUSKROOM_BINARY_DIR) + "/text-hello.png";
    // The writer returns 0 on failure. The last argument is the row stride in bytes, here 480 * 4
    // = 1920.
    ASSERT_NE(stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                             image.width * 4),
              0)
        << path;
}

TEST(TextRaster, AWrappedCentredParagraphStaysInsideItsBox) {
    Engine::GlyphAtlas atlas(Engine::Font(28));
    Engine::TextLayout layout(atlas);
    const int width = 420;
    const int height = 220;
    // Lines wrap at 400 inside a box of 420, leaving about ten pixels on either side when centred.
    // The ink checks below ask for eight, so a glyph may overhang its advance slightly.
    const Engine::TextLayoutOptions options{.maxWidth = static_cast<float>(width - 20),
                                            .boxWidth = static_cast<float>(width),
                                            .boxHeight = static_cast<float>(height),
                                            .horizontal = Engine::HorizontalAlignment::Center,
                                            .vertical = Engine::VerticalAlignment::Middle};
    const Engine::TextLayoutResult result = layout.Layout(
        "Дверь заперта. Ключ где-то рядом, AVATAR WAVE.\nSecond paragraph: "
        "Достопримечательностьдостопримечательность",
        options);
    // The newline forces one break, and the doubled word of 42 letters offers no space to break
    // at, so it has to be split between letters.
    EXPECT_GE(result.lines.size(), 5u);
    Engine::RasterImage image(width, height, 1);
    Engine::TextRaster::Draw(result, atlas, image);
    const Ink ink = InkOf(image);
    EXPECT_GE(ink.x0, 8);
    EXPECT_LE(ink.x1, width - 8);
    EXPECT_GT(ink.y0, 0);
    EXPECT_LT(ink.y1, height);

    const std::string path = std::string(DUSKROOM_BINARY_DIR) + "/text-wrapped.png";
    ASSERT_NE(stbi_write_png(path.c_str(), image.width, image.height, 1, image.pixels.data(),
                             image.width),
              0)
        << path;
}

TEST(TextRaster, DrawingIsClippedToTheImage) {
    Engine::GlyphAtlas atlas(Engine::Font(32));
    Engine::TextLayout layout(atlas);
    const Engine::TextLayoutResult result = layout.Layout("Ж");
    Engine::RasterImage image(8, 8, 1);
    // The image is smaller than the glyph, so the first offset cuts it at the left and top, the
    // second at the right and bottom, and the third puts it wholly outside.
    Engine::TextRaster::Draw(result, atlas, image, {}, -10, -10);
    Engine::TextRaster::Draw(result, atlas, image, {}, 5, 5);
    Engine::TextRaster::Draw(result, atlas, image, {}, 1000, -1000);
    // Clipping must still keep the part that overlaps, so skipping a partly visible glyph
    // altogether would fail here.
    EXPECT_GT(InkOf(image).count, 0);
    EXPECT_THROW(Engine::RasterImage(0, 4, 1), std::invalid_argument);
    // Three channels are refused, while the one-channel and four-channel images used above are
    // accepted.
    EXPECT_THROW(Engine::RasterImage(4, 4, 3), std::invalid_argument);
}

}  // namespace
