/*
 * Exercises font loading and the glyph atlas built on top of it. The font tests provoke load
 * failures and read the error text through a small helper, then check lookups and metrics on the
 * default font. The atlas tests hand a font over to the atlas, request glyphs by code point, and
 * compare the stored records and page pixels with what the font rasterises directly. Records are
 * held by pointer or reference across later requests, so these tests also rely on a record's
 * address staying put.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/text/Font.h"
#include "engine/text/FontError.h"
#include "engine/text/GlyphAtlas.h"

namespace {

// Only FontError is caught. Another exception type escapes and fails the calling test, so the
// callers pin the type as well as the wording.
std::string ErrorOf(const std::string& path, int pixelSize) {
    try {
        Engine::Font font(path, pixelSize);
    } catch (const Engine::FontError& error) {
        return error.what();
    }
    return "";
}

TEST(Font, AFontThatCannotBeLoadedGivesAnErrorNamingThePath) {
    const std::string missing = std::string(DUSKROOM_FIXTURES_DIR) + "/text/no-such-font.ttf";
    const std::string notAFont = std::string(DUSKROOM_FIXTURES_DIR) + "/text/not-a-font.ttf";
    const std::string directory = std::string(DUSKROOM_FIXTURES_DIR) + "/text";

    EXPECT_NE(ErrorOf(missing, 24).find(missing), std::string::npos) << ErrorOf(missing, 24);
    EXPECT_NE(ErrorOf(missing, 24).find("not found"), std::string::npos);
    EXPECT_NE(ErrorOf(notAFont, 24).find(notAFont), std::string::npos) << ErrorOf(notAFont, 24);
    EXPECT_NE(ErrorOf(directory, 24).find(directory), std::string::npos);
    EXPECT_NE(ErrorOf(notAFont, 24).find("unknown file format"), std::string::npos)
        << "FreeType's reason is kept";
    EXPECT_NE(ErrorOf(Engine::Font::DefaultPath, 0).find("pixelSize"), std::string::npos);
    EXPECT_NE(ErrorOf(Engine::Font::DefaultPath, -5).find("pixelSize"), std::string::npos);
}

TEST(Font, TheDefaultFontHasLatinAndCyrillicAndSaneMetrics) {
    Engine::Font font(32);
    EXPECT_EQ(font.Path(), Engine::Font::DefaultPath);
    EXPECT_EQ(Engine::Font("", 12).Path(), Engine::Font::DefaultPath)
        << "an unset setting means the default";
    for (char32_t codePoint : std::u32string(U"AzЖяЁё€")) {
        EXPECT_NE(font.GlyphIndex(codePoint), 0u) << static_cast<unsigned>(codePoint);
    }
    // Index 0 is how a font reports that it has no glyph for a code point.
    EXPECT_EQ(font.GlyphIndex(U'中'), 0u);   // DejaVu Sans has no CJK
    EXPECT_NE(font.ReplacementGlyph(), 0u);  // it does have U+FFFD
    EXPECT_GT(font.Ascender(), 0.0f);
    EXPECT_LT(font.Descender(), 0.0f);
    // The descender is negative, so subtracting it adds its depth: 30 and -8 would give 38.
    EXPECT_NEAR(font.LineHeight(), font.Ascender() - font.Descender(),
                2.0f);  // both rounded to pixels

    // Asking for both the index and the bitmap after the move shows that the new object holds a
    // working face.
    Engine::Font moved = std::move(font);
    EXPECT_GT(moved.Rasterize(moved.GlyphIndex(U'Ж')).width, 0);
}

TEST(GlyphAtlas, GlyphsAreCopiedIntoTheirOwnRectanglesOnce) {
    Engine::GlyphAtlas atlas(Engine::Font(32), 256);
    const Engine::Font& font = atlas.GetFont();
    const std::u32string text = U"Hello, world Привет, мир WЖ";
    std::vector<const Engine::AtlasGlyph*> glyphs;
    for (char32_t codePoint : text) {
        // The pointers are kept while later calls add more glyphs, so the atlas must not relocate
        // existing records as it grows.
        glyphs.push_back(&atlas.Glyph(codePoint));
    }
    EXPECT_EQ(&atlas.Glyph(U'Ж'), glyphs.back());  // cached, same record
    // The pixel checks below read page 0 only, so a second page would make them compare against
    // the wrong texels.
    ASSERT_EQ(atlas.PageCount(), 1);
    const int size = atlas.PageSize();
    const std::uint8_t* pixels = atlas.PagePixels(0);

    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Engine::AtlasGlyph& glyph = *glyphs[i];
        EXPECT_FALSE(glyph.isReplacement);
        EXPECT_GT(glyph.advance, 0.0f);
        if (text[i] == U' ') {
            EXPECT_EQ(glyph.width, 0);
            continue;
        }
        // Repeated letters share one glyph index, so their rectangle is compared with the raster
        // just once.
        if (!seen.insert(glyph.glyphIndex).second) continue;

        // The atlas holds exactly the rasterised bitmap at the glyph's rectangle and UVs.
        const Engine::RasterizedGlyph raster = font.Rasterize(glyph.glyphIndex);
        ASSERT_EQ(glyph.width, raster.width);
        ASSERT_EQ(glyph.height, raster.height);
        // UVs are texel positions divided by the page size: on a 256 page, x = 64 gives u0 = 0.25.
        EXPECT_FLOAT_EQ(glyph.uv.u0 * size, static_cast<float>(glyph.x));
        EXPECT_FLOAT_EQ(glyph.uv.v1 * size, static_cast<float>(glyph.y + glyph.height));
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                // Two row strides are in play: the page advances by its full size per row, the
                // raster by its own width.
                ASSERT_EQ(pixels[(glyph.y + row) * size + glyph.x + column],
                          raster.coverage[row * raster.width + column])
                    << "glyph " << glyph.glyphIndex;
            }
        }
        // A blank texel around every glyph, so filtering never samples a neighbour or the edge.
        EXPECT_GE(glyph.x, 1);
        EXPECT_GE(glyph.y, 1);
        EXPECT_LT(glyph.x + glyph.width, size);
        EXPECT_LT(glyph.y + glyph.height, size);
        for (std::size_t j = 0; j < i; ++j) {
            const Engine::AtlasGlyph& other = *glyphs[j];
            if (other.width == 0 || other.glyphIndex == glyph.glyphIndex) continue;
            // The strict comparison demands the gap. A glyph at x = 1 with width 10 ends at 11, so
            // a neighbour starting at 11 fails and one at 12 leaves column 11 blank.
            const bool apart = glyph.x + glyph.width < other.x || other.x + other.width < glyph.x ||
                               glyph.y + glyph.height < other.y || other.y + other.height < glyph.y;
            EXPECT_TRUE(apart) << glyph.glyphIndex << " touches " << other.glyphIndex;
        }
    }
}

TEST(GlyphAtlas, AFullPageOpensANewOneAndEarlierGlyphsKeepTheirPlace) {
    Engine::GlyphAtlas atlas(Engine::Font(40),
                             16);  // rounded up to fit the biggest glyph: a handful per page
    // Copied rather than referenced, so the later comparison is against the values from before the
    // other glyphs arrived.
    const Engine::AtlasGlyph first = atlas.Glyph(U'A');
    const std::uint64_t firstRevision = atlas.PageRevision(0);
    // А to я is a contiguous run of 64 code points, enough to overflow the small page.
    for (char32_t codePoint = U'А'; codePoint <= U'я'; ++codePoint) {
        atlas.Glyph(codePoint);
    }
    EXPECT_GT(atlas.PageCount(), 1);
    EXPECT_EQ(atlas.Glyph(U'A').page, first.page);
    EXPECT_EQ(atlas.Glyph(U'A').x, first.x);
    EXPECT_EQ(atlas.Glyph(U'A').y, first.y);
    // Glyphs added to page 0 after the A must raise its revision, which lets a holder of an old
    // copy notice the change.
    EXPECT_GT(atlas.PageRevision(0), firstRevision);
    for (char32_t codePoint = U'А'; codePoint <= U'я'; ++codePoint) {
        const Engine::AtlasGlyph& glyph = atlas.Glyph(codePoint);
        EXPECT_LT(glyph.page, atlas.PageCount());
        EXPECT_LE(glyph.x + glyph.width, atlas.PageSize());
        EXPECT_LE(glyph.y + glyph.height, atlas.PageSize());
        EXPECT_GE(glyph.uv.u0, 0.0f);
        EXPECT_LE(glyph.uv.v1, 1.0f);
    }
    EXPECT_THROW(Engine::GlyphAtlas(Engine::Font(12), 8), std::invalid_argument);
}

TEST(GlyphAtlas, CodePointsTheFontLacksGetTheReplacementGlyph) {
    Engine::GlyphAtlas atlas(Engine::Font(24));
    const Engine::Font& font = atlas.GetFont();
    const Engine::AtlasGlyph& missing = atlas.Glyph(U'中');
    EXPECT_TRUE(missing.isReplacement);
    EXPECT_EQ(missing.glyphIndex, font.ReplacementGlyph());
    EXPECT_GT(missing.width, 0);
    // Both absent characters resolve to one record, hence the address comparison.
    EXPECT_EQ(&atlas.Glyph(U'日'), &missing);
    // U+FFFD asked for by name is the same picture, but not a missing glyph.
    const Engine::AtlasGlyph& asked = atlas.Glyph(0xFFFD);
    EXPECT_FALSE(asked.isReplacement);
    EXPECT_EQ(asked.glyphIndex, missing.glyphIndex);
    // The two records differ in their flag but point at the same place in the atlas, so the bitmap
    // is not stored twice.
    EXPECT_EQ(asked.x, missing.x);
}

}  // namespace
