#pragma once
// Glyphs of one Font, rasterised on first use into 8-bit coverage pages for the renderer to
// upload as single-channel textures (GL_R8 / GL_RED). A full page is never resized: a new page is
// opened, so a glyph's page and UV rectangle never change once handed out and earlier layouts stay
// valid. Main thread only.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/text/Font.h"

namespace Engine {

// UVs are fractions of the page; v = 0 is the page's first row (the top of the glyph bitmaps),
// which is also where glTexImage2D puts the first row of uploaded data.
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

struct AtlasGlyph {
    std::uint32_t glyphIndex = 0;
    bool isReplacement = false;  // the font lacked the code point; this is its replacement glyph
    int page = 0;
    int x = 0;  // pixel rectangle in the page
    int y = 0;
    int width = 0;  // 0 for blank glyphs (space), which take no room in the atlas
    int height = 0;
    int bearingX = 0;  // from the pen position to the bitmap's left column
    int bearingY = 0;  // from the baseline up to the bitmap's top row
    float advance = 0.0f;
    UvRect uv;
};

class GlyphAtlas {
public:
    // The atlas owns its font: glyph records and pages are only valid for that font and size.
    // A page is at least pageSize square (rounded up to a power of two, so rows need no
    // unpack alignment) and large enough for the font's biggest glyph, so every glyph fits an
    // empty page. Throws std::invalid_argument naming pageSize outside 16..8192.
    explicit GlyphAtlas(Font font, int pageSize = 1024);
    // Glyph references and the layouts built from them point into the atlas, so it stays put.
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph for a code point, rasterised on first use; code points the font lacks give
    // the font's replacement glyph. The reference stays valid for the atlas's lifetime.
    const AtlasGlyph& Glyph(char32_t codePoint);
    // A glyph by its index in the font, as shaping gives it; index 0 (the font lacked the
    // character) gives the flagged replacement glyph, as Glyph does.
    const AtlasGlyph& GlyphByIndex(std::uint32_t glyphIndex);

    const Font& GetFont() const { return _font; }
    int PageSize() const { return _pageSize; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    // PageSize() * PageSize() coverage bytes, row by row from the top.
    const std::uint8_t* PagePixels(int page) const;
    // Increases whenever glyphs are added to the page; the renderer re-uploads when it changes.
    std::uint64_t PageRevision(int page) const;
    int GlyphCount() const { return static_cast<int>(_byGlyphIndex.size()); }

private:
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::uint64_t revision = 0;
        int shelfX = 0;  // shelf packing: glyphs fill a row left to right, rows stack down
        int shelfY = 0;
        int shelfHeight = 0;
    };

    const AtlasGlyph& Rasterized(std::uint32_t glyphIndex);
    const AtlasGlyph& Missing();
    void Place(int width, int height, int& outPage, int& outX, int& outY);
    Page& OpenPage();

    Font _font;
    int _pageSize = 0;
    std::vector<Page> _pages;
    std::unordered_map<char32_t, const AtlasGlyph*> _byCodePoint;
    // Node-based map: element addresses survive rehashing, which Glyph()'s references rely on.
    std::unordered_map<std::uint32_t, AtlasGlyph> _byGlyphIndex;
    // The replacement glyph as handed out for missing code points (flagged), kept apart from
    // the same glyph reached through its own code point (U+FFFD itself is not "missing").
    std::optional<AtlasGlyph> _missing;
};

}  // namespace Engine
