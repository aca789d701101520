#pragma once
// One font face at one pixel size, loaded with FreeType. FreeType stays behind this header:
// the renderer and the UI see glyph indices, metrics and coverage bitmaps only.
// Main thread only (a FreeType face is not thread-safe); each Font owns its own library handle.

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
    // Horizontal kerning between two glyphs in pixels (usually negative; 0 without kerning data).
    float Kerning(std::uint32_t leftGlyph, std::uint32_t rightGlyph) const;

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
