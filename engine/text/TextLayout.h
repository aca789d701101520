#pragma once
// Lays out UTF-8 text into positioned glyph quads for one GlyphAtlas. Each paragraph is shaped
// by the atlas's font (kerning, ligatures, combining marks on their letters), left to right.
//
// Coordinates are pixels with the origin at the top-left of the layout box and y growing
// down, as UI rectangles are. Lines break at '\n'; with a wrap width they also break at the
// last space that keeps the line within it, and a word longer than a whole line is broken
// between clusters (a letter keeps its marks, a ligature stays whole). Spaces at a wrap point hang
// past the line's end: they neither count in its width nor start the next line. Glyph positions are
// snapped to whole pixels so the atlas's texels map one to one onto the screen.
//
// Main thread only. Laying out into a reused TextLayoutResult with glyphs already in the
// atlas does not allocate once the buffers have grown to the text's size.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/GlyphAtlas.h"

namespace Engine {

enum class HorizontalAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlignment : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };

struct TextLayoutOptions {
    float maxWidth = 0.0f;   // wrap width in pixels; 0 (or less) wraps only at '\n'
    float boxWidth = 0.0f;   // alignment box; 0 aligns within the widest line
    float boxHeight = 0.0f;  // 0 aligns within the text's own height
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    float lineSpacing = 1.0f;  // multiple of the font's line height; must be above 0
};

// One glyph to draw: a pixel rectangle and the atlas page and UVs to sample.
// A glyph of a cluster of several code points (a ligature, a letter with its marks) carries the
// first one's code point and byte.
struct GlyphQuad {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    UvRect uv;
    int page = 0;
    char32_t codePoint = 0;
    bool isReplacement = false;
    std::size_t sourceByte = 0;  // where the code point starts in the laid-out text
};

struct TextLine {
    // Bytes of the source text on this line, including spaces hanging at a wrap point but not
    // the '\n' that ends it; consecutive lines plus their newlines give back the whole text.
    std::size_t byteBegin = 0;
    std::size_t byteEnd = 0;
    bool endsWithNewline = false;
    float x = 0.0f;  // left edge of the line after alignment
    float baselineY = 0.0f;
    float width = 0.0f;  // advance width without hanging spaces
};

struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    TextSize size;         // of the text itself, independent of the box
    float originX = 0.0f;  // top-left of the text block inside the box after alignment
    float originY = 0.0f;
};

class TextLayout {
public:
    // The atlas must outlive the layout; glyphs are added to it as text needs them. A layout
    // holds only scratch buffers: keep one per atlas and reuse it.
    explicit TextLayout(GlyphAtlas& atlas) : _atlas(atlas) {}

    // Replaces outResult's contents, reusing its buffers. Throws std::invalid_argument naming
    // the option when lineSpacing is not a positive number.
    void Layout(std::string_view utf8, const TextLayoutOptions& options,
                TextLayoutResult& outResult);
    TextLayoutResult Layout(std::string_view utf8, const TextLayoutOptions& options = {});

    // Size the text takes with the given wrap width (0: no wrapping) at single line spacing.
    TextSize Measure(std::string_view utf8, float maxWidth = 0.0f);

    GlyphAtlas& Atlas() const { return _atlas; }

private:
    // One code point of the text. A cluster's glyphs belong to its first code point; the others,
    // like line breaks and invisible controls, have none and advance nothing.
    struct Item {
        char32_t codePoint = 0;
        std::size_t byteBegin = 0;
        bool shaped = false;  // neither a line break nor an invisible control
        std::uint32_t firstGlyph =
            0;  // its glyphs are _glyphs[firstGlyph, firstGlyph + glyphCount)
        std::uint32_t glyphCount = 0;
        float advance = 0.0f;  // of its glyphs together, kerning included
    };
    struct PlacedGlyph {
        const AtlasGlyph* glyph = nullptr;
        float advance = 0.0f;
        float offsetX = 0.0f;  // from the pen position, y up
        float offsetY = 0.0f;
    };
    struct Span {
        std::size_t first = 0;  // items [first, end) are on the line
        std::size_t end = 0;
        float width = 0.0f;
        bool endsWithNewline = false;
    };

    void Decode(std::string_view utf8);
    void Shape();
    void ShapeParagraph(std::size_t first, std::size_t end);
    void BreakLines(float maxWidth);
    TextSize SizeOfSpans(float lineAdvance) const;

    GlyphAtlas& _atlas;
    std::vector<Item> _items;
    std::vector<PlacedGlyph> _glyphs;
    std::vector<Span> _spans;
    // Scratch for shaping one paragraph.
    std::vector<char32_t> _runCodePoints;
    std::vector<std::uint32_t> _runClusters;
    std::vector<ShapedGlyph> _shaped;
};

}  // namespace Engine
