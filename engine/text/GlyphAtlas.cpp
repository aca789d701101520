/*
 * Turns glyphs into records that point at a rectangle of a coverage page, rasterising a glyph
 * index on its first request and caching the result. A lookup by code point ends in one by index,
 * which finds the cached record or rasterises the bitmap, reserves room for it and copies it in.
 * Records must keep their addresses, because the code point map holds only pointers to them.
 * Packing fills the last page shelf by shelf and opens another when a glyph no longer fits.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace Engine {

namespace {

// Blank texels between glyphs so bilinear filtering never bleeds a neighbour in.
constexpr int Padding = 1;

// Doubles from 1 until both bounds are met, so 130 with a minimum of 100 gives 256.
int AtLeastPowerOfTwo(int value, int minimum) {
    int size = 1;
    while (size < value || size < minimum) size *= 2;
    return size;
}

}  // namespace

GlyphAtlas::GlyphAtlas(Font font, int pageSize) : _font(std::move(font)) {
    if (pageSize < 16 || pageSize > 8192) {
        throw std::invalid_argument("GlyphAtlas: pageSize " + std::to_string(pageSize) +
                                    " is outside 16..8192");
    }
    // One padding is the page's blank left or top margin, the other follows the glyph as Place
    // counts it. Without both, the biggest glyph might not fit even a fresh page.
    const int biggest = std::max(_font.MaxGlyphWidth(), _font.MaxGlyphHeight()) + 2 * Padding;
    _pageSize = AtLeastPowerOfTwo(biggest, pageSize);
}

const AtlasGlyph& GlyphAtlas::Glyph(char32_t codePoint) {
    if (auto found = _byCodePoint.find(codePoint); found != _byCodePoint.end()) {
        return *found->second;
    }
    const AtlasGlyph* glyph = &GlyphByIndex(_font.GlyphIndex(codePoint));
    // Code points the font lacks all store the same pointer, into _missing.
    _byCodePoint.emplace(codePoint, glyph);
    return *glyph;
}

const AtlasGlyph& GlyphAtlas::GlyphByIndex(std::uint32_t glyphIndex) {
    return glyphIndex != 0 ? Rasterized(glyphIndex) : Missing();
}

const AtlasGlyph& GlyphAtlas::Missing() {
    if (!_missing) {
        // Calls Rasterized directly, since the replacement index may be 0 and GlyphByIndex would
        // lead straight back here. Only this copy gets flagged; both records share the same
        // texels.
        _missing = Rasterized(_font.ReplacementGlyph());
        _missing->isReplacement = true;
    }
    return *_missing;
}

const AtlasGlyph& GlyphAtlas::Rasterized(std::uint32_t glyphIndex) {
    if (auto found = _byGlyphIndex.find(glyphIndex); found != _byGlyphIndex.end()) {
        return found->second;
    }
    const RasterizedGlyph raster = _font.Rasterize(glyphIndex);
    AtlasGlyph glyph;
    glyph.glyphIndex = glyphIndex;
    glyph.width = raster.width;
    glyph.height = raster.height;
    glyph.bearingX = raster.bearingX;
    glyph.bearingY = raster.bearingY;
    glyph.advance = raster.advance;

    if (raster.width > 0 && raster.height > 0) {
        Place(raster.width, raster.height, glyph.page, glyph.x, glyph.y);
        // Taken only after Place, which may grow _pages and move its elements.
        Page& page = _pages[static_cast<std::size_t>(glyph.page)];
        for (int row = 0; row < raster.height; ++row) {
            std::memcpy(&page.pixels[static_cast<std::size_t>(glyph.y + row) *
                                         static_cast<std::size_t>(_pageSize) +
                                     static_cast<std::size_t>(glyph.x)],
                        &raster.coverage[static_cast<std::size_t>(row) *
                                         static_cast<std::size_t>(raster.width)],
                        static_cast<std::size_t>(raster.width));
        }
        ++page.revision;
        const float size = static_cast<float>(_pageSize);
        glyph.uv = UvRect{static_cast<float>(glyph.x) / size, static_cast<float>(glyph.y) / size,
                          static_cast<float>(glyph.x + glyph.width) / size,
                          static_cast<float>(glyph.y + glyph.height) / size};
    }
    return _byGlyphIndex.emplace(glyphIndex, glyph).first->second;
}

void GlyphAtlas::Place(int width, int height, int& outPage, int& outX, int& outY) {
    const int paddedWidth = width + Padding;
    const int paddedHeight = height + Padding;
    Page* page = _pages.empty() ? &OpenPage() : &_pages.back();
    // On a 64 texel page with shelfX at 60, an 8 wide glyph needs 9 and so starts a new shelf,
    // below the tallest glyph of this one.
    if (page->shelfX + paddedWidth > _pageSize) {
        page->shelfY += page->shelfHeight;
        page->shelfX = Padding;
        page->shelfHeight = 0;
    }
    if (page->shelfY + paddedHeight > _pageSize) {
        // Opening a page may move the others, so the old pointer must not be used after this.
        page = &OpenPage();
    }
    outPage = static_cast<int>(_pages.size()) - 1;
    outX = page->shelfX;
    outY = page->shelfY;
    page->shelfX += paddedWidth;
    page->shelfHeight = std::max(page->shelfHeight, paddedHeight);
}

GlyphAtlas::Page& GlyphAtlas::OpenPage() {
    Page& page = _pages.emplace_back();
    page.pixels.assign(static_cast<std::size_t>(_pageSize) * static_cast<std::size_t>(_pageSize),
                       0);
    page.shelfX = Padding;
    page.shelfY = Padding;
    return page;
}

const std::uint8_t* GlyphAtlas::PagePixels(int page) const {
    return _pages.at(static_cast<std::size_t>(page)).pixels.data();
}

std::uint64_t GlyphAtlas::PageRevision(int page) const {
    return _pages.at(static_cast<std::size_t>(page)).revision;
}

}  // namespace Engine
