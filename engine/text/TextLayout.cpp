/*
 * Turns UTF-8 text into lines and glyph quads in stages that hand over through shared scratch
 * buffers. Decoding makes one item per code point, shaping attaches glyphs and advances to the
 * items, line breaking groups items into spans, and the final pass aligns the spans and emits
 * quads. The stages must run in that order, since each reads what the one before left behind.
 * Measuring runs the same stages but stops before placement, so it also adds glyphs to the atlas.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/text/Utf8.h"

namespace Engine {

namespace {

bool IsSpace(char32_t codePoint) { return codePoint == U' ' || codePoint == U'\t'; }

// Other C0 controls and DEL (a stray '\r' from CRLF text, mostly) draw nothing.
bool IsInvisibleControl(char32_t codePoint) {
    return (codePoint < 0x20 && codePoint != U'\n' && codePoint != U'\t') || codePoint == 0x7F;
}

float Snap(float value) { return std::round(value); }

}  // namespace

// Every code point gets an item, even one that draws nothing, so that line ends can be mapped back
// to exact byte offsets. The loop relies on DecodeNext moving offset forward.
void TextLayout::Decode(std::string_view utf8) {
    _items.clear();
    for (std::size_t offset = 0; offset < utf8.size();) {
        Item item;
        item.byteBegin = offset;
        item.codePoint = Utf8::DecodeNext(utf8, offset);
        item.shaped = item.codePoint != U'\n' && !IsInvisibleControl(item.codePoint);
        _items.push_back(item);
    }
    Shape();
}

void TextLayout::Shape() {
    _glyphs.clear();
    // Newlines separate paragraphs and are never shaped: the items of "a\n\nb" give the ranges [0,
    // 1), [2, 2) and [3, 4), the middle one empty.
    for (std::size_t first = 0; first < _items.size();) {
        std::size_t end = first;
        while (end < _items.size() && _items[end].codePoint != U'\n') ++end;
        ShapeParagraph(first, end);
        first = end + 1;
    }
}

void TextLayout::ShapeParagraph(std::size_t first, std::size_t end) {
    _runCodePoints.clear();
    _runClusters.clear();
    for (std::size_t index = first; index < end; ++index) {
        if (!_items[index].shaped) continue;
        // A tab is shaped as a single space, while its item keeps the tab as its code point.
        _runCodePoints.push_back(_items[index].codePoint == U'\t' ? U' ' : _items[index].codePoint);
        // The cluster number is the item's index, so skipped controls leave gaps instead of
        // shifting later glyphs: "a\rb" sends clusters 0 and 2.
        _runClusters.push_back(static_cast<std::uint32_t>(index));
    }
    _atlas.GetFont().Shape(_runCodePoints.data(), _runClusters.data(), _runCodePoints.size(),
                           _shaped);
    // Left to right, a cluster's glyphs come together and in the items' order.
    for (const ShapedGlyph& shaped : _shaped) {
        Item& owner = _items[shaped.cluster];
        PlacedGlyph placed;
        placed.glyph = &_atlas.GlyphByIndex(shaped.glyphIndex);
        // A missing character shows the replacement glyph, which takes its own room.
        placed.advance = shaped.glyphIndex != 0 ? shaped.advance : placed.glyph->advance;
        placed.offsetX = shaped.offsetX;
        placed.offsetY = shaped.offsetY;
        // Only the first glyph of a cluster sets the start; the rest extend the count, which works
        // because a cluster's glyphs are appended one after another.
        if (owner.glyphCount == 0) owner.firstGlyph = static_cast<std::uint32_t>(_glyphs.size());
        ++owner.glyphCount;
        owner.advance += placed.advance;
        _glyphs.push_back(placed);
    }
}

// Walks the items greedily and remembers the last place a line could break. With maxWidth 50,
// words 20 wide and spaces 5 wide, "aa bb cc" reaches 45 after "bb"; "cc" would end at 70, so the
// line ends before "cc" with width 45 and the next one starts there.
void TextLayout::BreakLines(float maxWidth) {
    _spans.clear();
    // Zero, negative, infinite and NaN widths all turn wrapping off.
    const bool wrap = std::isfinite(maxWidth) && maxWidth > 0.0f;
    const std::size_t count = _items.size();
    std::size_t start = 0;
    while (start < count) {
        Span span;
        span.first = start;
        span.end = count;
        std::size_t next = count;

        float pen = 0.0f;
        bool seenInk = false;
        bool inSpaces = false;
        std::size_t breakAt = count;  // first item after the last space run that follows ink
        float widthAtBreak = 0.0f;

        for (std::size_t index = start; index < count; ++index) {
            const Item& item = _items[index];
            if (item.codePoint == U'\n') {
                span.end = index;
                span.endsWithNewline = true;
                next = index + 1;
                break;
            }
            // Skipping these also keeps them out of the break logic, so a line never ends between
            // a cluster's first code point and the rest of it.
            if (item.glyphCount == 0) {
                continue;  // draws nothing, or is part of the cluster before it
            }
            if (IsSpace(item.codePoint)) {
                pen += item.advance;
                inSpaces = true;
                continue;
            }
            // Spaces before the first ink offer no break, which would otherwise leave a line
            // holding nothing but spaces.
            if (inSpaces && seenInk) {
                breakAt = index;
                widthAtBreak = span.width;
            }
            inSpaces = false;
            const float right = pen + item.advance;
            // The first cluster on a line always stays, so every line takes at least one.
            if (wrap && seenInk && right > maxWidth) {
                if (breakAt < count) {
                    span.end = breakAt;
                    span.width = widthAtBreak;
                } else {
                    // No space to break at, so the word itself is cut here. Ink was already seen,
                    // so index is past start and the outer loop moves on.
                    span.end = index;
                }
                next = span.end;
                break;
            }
            pen = right;
            // Updated only for ink, so trailing spaces move the pen but stay out of the width.
            span.width = pen;
            seenInk = true;
        }

        _spans.push_back(span);
        if (span.endsWithNewline && next == count) {
            _spans.push_back(
                Span{count, count, 0.0f, false});  // text ending in '\n' ends on an empty line
        }
        start = next;
    }
}

TextSize TextLayout::SizeOfSpans(float lineAdvance) const {
    if (_spans.empty()) {
        return {};
    }
    const Font& font = _atlas.GetFont();
    TextSize size;
    for (const Span& span : _spans) {
        size.width = std::max(size.width, span.width);
    }
    // The descender is negative, so subtracting it adds height: three lines with advance 20,
    // ascender 15 and descender -4 take 2 * 20 + 19 = 59.
    size.height =
        static_cast<float>(_spans.size() - 1) * lineAdvance + (font.Ascender() - font.Descender());
    return size;
}

void TextLayout::Layout(std::string_view utf8, const TextLayoutOptions& options,
                        TextLayoutResult& outResult) {
    // Checked before outResult is cleared, so a rejected option leaves the previous result intact.
    if (!std::isfinite(options.lineSpacing) || options.lineSpacing <= 0.0f) {
        throw std::invalid_argument("TextLayoutOptions.lineSpacing must be above 0, got " +
                                    std::to_string(options.lineSpacing));
    }
    outResult.quads.clear();
    outResult.lines.clear();

    Decode(utf8);
    BreakLines(options.maxWidth);

    const Font& font = _atlas.GetFont();
    const float lineAdvance = font.LineHeight() * options.lineSpacing;
    outResult.size = SizeOfSpans(lineAdvance);

    // Without a box size the text's own size is used, which makes the vertical offset 0. A box
    // smaller than the text gives negative offsets for middle and bottom, and the text then sticks
    // out above it.
    const float boxWidth = options.boxWidth > 0.0f ? options.boxWidth : outResult.size.width;
    const float boxHeight = options.boxHeight > 0.0f ? options.boxHeight : outResult.size.height;
    float top = 0.0f;
    switch (options.vertical) {
        case VerticalAlignment::Top:
            top = 0.0f;
            break;
        case VerticalAlignment::Middle:
            top = (boxHeight - outResult.size.height) * 0.5f;
            break;
        case VerticalAlignment::Bottom:
            top = boxHeight - outResult.size.height;
            break;
    }
    top = Snap(top);
    outResult.originY = top;
    // Starts at the box's right edge and is lowered to the leftmost line in the loop below.
    outResult.originX = boxWidth;

    for (std::size_t lineIndex = 0; lineIndex < _spans.size(); ++lineIndex) {
        const Span& span = _spans[lineIndex];
        float left = 0.0f;
        switch (options.horizontal) {
            case HorizontalAlignment::Left:
                left = 0.0f;
                break;
            case HorizontalAlignment::Center:
                left = (boxWidth - span.width) * 0.5f;
                break;
            case HorizontalAlignment::Right:
                left = boxWidth - span.width;
                break;
        }
        left = Snap(left);
        // Rounds the full sum rather than each step, so errors do not pile up: with an advance of
        // 18.6, line index 5 lies 93 below the first, not 5 * 19 = 95.
        const float baseline =
            Snap(top + font.Ascender() + static_cast<float>(lineIndex) * lineAdvance);
        outResult.originX = std::min(outResult.originX, left);

        TextLine line;
        // The empty line after a final newline starts past the last item, so its bytes begin and
        // end at the text's size.
        line.byteBegin = span.first < _items.size() ? _items[span.first].byteBegin : utf8.size();
        line.byteEnd = span.end < _items.size() ? _items[span.end].byteBegin : utf8.size();
        line.endsWithNewline = span.endsWithNewline;
        line.x = left;
        line.baselineY = baseline;
        line.width = span.width;
        outResult.lines.push_back(line);

        float pen = 0.0f;
        for (std::size_t index = span.first; index < span.end; ++index) {
            const Item& item = _items[index];
            for (std::uint32_t k = item.firstGlyph; k < item.firstGlyph + item.glyphCount; ++k) {
                const PlacedGlyph& placed = _glyphs[k];
                const AtlasGlyph& glyph = *placed.glyph;
                if (glyph.width > 0 && glyph.height > 0) {
                    GlyphQuad quad;
                    // Only the drawn position is rounded; the pen keeps its fraction. A pen at 7.4
                    // with offset 0.3 draws from 8, yet the next advance is added to 7.4.
                    quad.x0 =
                        left + Snap(pen + placed.offsetX) + static_cast<float>(glyph.bearingX);
                    // Offsets and bearings point up while the layout's y grows down, hence the
                    // subtractions: baseline 20 and bearingY 12 put the top row at 8.
                    quad.y0 = baseline - Snap(placed.offsetY) - static_cast<float>(glyph.bearingY);
                    quad.x1 = quad.x0 + static_cast<float>(glyph.width);
                    quad.y1 = quad.y0 + static_cast<float>(glyph.height);
                    quad.uv = glyph.uv;
                    quad.page = glyph.page;
                    quad.codePoint = item.codePoint;
                    quad.isReplacement = glyph.isReplacement;
                    quad.sourceByte = item.byteBegin;
                    outResult.quads.push_back(quad);
                }
                // Outside the size check, because blank glyphs such as spaces make no quad but
                // still move the pen.
                pen += placed.advance;
            }
        }
    }
    // With no lines nothing lowered originX, which would still hold the box width.
    if (_spans.empty()) {
        outResult.originX = 0.0f;
    }
}

TextLayoutResult TextLayout::Layout(std::string_view utf8, const TextLayoutOptions& options) {
    TextLayoutResult result;
    Layout(utf8, options, result);
    return result;
}

TextSize TextLayout::Measure(std::string_view utf8, float maxWidth) {
    Decode(utf8);
    BreakLines(maxWidth);
    return SizeOfSpans(_atlas.GetFont().LineHeight());
}

}  // namespace Engine
