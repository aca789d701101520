#pragma once
// One font face at one pixel size, loaded with FreeType and shaped with HarfBuzz. Both stay
// behind this header: the renderer and the UI see glyph indices, positions, metrics and coverage
// bitmaps only. Main thread only (a FreeType face is not thread-safe); each Font owns its own
// library handle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A glyph rendered to 8-bit coverage, rows top to bottom. Bearings and advance in pixels,
// y up from the baseline (bearingY is the distance from the baseline to the bitmap's top row).
struct RasterizedGlyph {
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    float advance = 0.0f;
    std::vector<std::uint8_t> coverage;  // width * height bytes
};

// One glyph of shaped text. Advances and offsets in pixels, y up; the offset moves the glyph from
// the pen position (a combining mark over its base), the advance moves the pen after it (kerning
// included).
struct ShapedGlyph {
    std::uint32_t glyphIndex = 0;  // 0 when the font lacks the character
    std::uint32_t cluster = 0;     // the caller's cluster number of the first character it shows
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

class Font {
public:
    // Debian's fonts-dejavu-core; used when no setting names another file.
    static constexpr const char* DefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // An empty path (a setting left unset) means DefaultPath. Throws FontError naming the path
    // when the file is missing or not a font, or naming "pixelSize" when it is not in 1..1024.
    Font(std::string path, int pixelSize);
    explicit Font(int pixelSize) : Font(DefaultPath, pixelSize) {}
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return _path; }
    int PixelSize() const { return _pixelSize; }

    // Vertical metrics in pixels: ascender above the baseline (positive), descender below it
    // (negative), and the baseline-to-baseline distance the font recommends.
    float Ascender() const;
    float Descender() const;
    float LineHeight() const;
    // Largest glyph the face can produce at this size, in pixels (from the face's bounding box).
    int MaxGlyphWidth() const;
    int MaxGlyphHeight() const;

    // 0 when the font has no glyph for the code point.
    std::uint32_t GlyphIndex(char32_t codePoint) const;
    // The glyph shown for code points the font lacks: U+FFFD when the font has it, else .notdef.
    std::uint32_t ReplacementGlyph() const { return _replacementGlyph; }
    // Shapes one run of text (no line breaks) into outGlyphs, in visual order: kerning, ligatures,
    // marks placed on their bases, composed letters where the font has them. clusters[i] numbers
    // codePoints[i]; characters merged into one glyph report the first one's number, and a
    // character that joined the glyph of one before it reports none of its own. Reuses
    // outGlyphs' buffer.
    void Shape(const char32_t* codePoints, const std::uint32_t* clusters, std::size_t count,
               std::vector<ShapedGlyph>& outGlyphs) const;

    // Throws FontError naming the path and glyph when FreeType cannot render it.
    RasterizedGlyph Rasterize(std::uint32_t glyphIndex) const;

private:
    struct Face;
    std::unique_ptr<Face> _face;
    std::string _path;
    int _pixelSize = 0;
    std::uint32_t _replacementGlyph = 0;
};

}  // namespace Engine
