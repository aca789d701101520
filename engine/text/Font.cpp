/*
 * Opens a scalable font at one pixel size, turns runs of code points into positioned glyphs with
 * HarfBuzz, and renders single glyphs to 8-bit coverage with FreeType. The constructor does all
 * the setup and throws FontError on failure, so the other methods can rely on a ready face, shaper
 * and buffer. Shape yields glyph indices that Rasterize accepts, and both use the same load flags
 * so that spacing matches the pixels. Both also change state inside the shared Face although they
 * are const, so calls on one Font must not overlap.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>

#include "engine/text/FontError.h"
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {

// FreeType's documented way of getting its error texts, which builds without error strings lack.
std::string FreeTypeMessage(FT_Error error) {
#undef FTERRORS_H_
// With these macros defined, including the error header expands to a switch that returns the text
// for a known code. The header was already pulled in by FreeType's main one, hence the guard is
// undefined first.
#define FT_ERRORDEF(name, value, text) \
    case value:                        \
        return text;
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    // Reached only for a code the header does not list.
    return "FreeType error " + std::to_string(error);
}

// FreeType and HarfBuzz positions here count 1/64 pixel, so 96 becomes 1.5.
constexpr float FromFixed26(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

// Light hinting keeps shapes crisp at small sizes without distorting advances much.
constexpr FT_Int32 LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

}  // namespace

// Owns the library handles and releases them in reverse order of creation: the shaper drops its
// face reference first, and the library goes last because the face lives in it. The null checks
// matter when the Font constructor throws halfway, since this destructor still runs then.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;    // holds its own reference to the face
    hb_buffer_t* buffer = nullptr;  // reused by every Shape call, so shaping does not allocate
    ~Face() {
        if (buffer != nullptr) hb_buffer_destroy(buffer);
        if (shaper != nullptr) hb_font_destroy(shaper);
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

Font::Font(std::string path, int pixelSize)
    : _path(path.empty() ? std::string(DefaultPath) : std::move(path)), _pixelSize(pixelSize) {
    if (pixelSize < 1 || pixelSize > 1024) {
        throw FontError("font '" + _path + "': pixelSize " + std::to_string(pixelSize) +
                        " is outside 1..1024");
    }
    std::error_code error;
    // The error-code overload does not throw; a path that cannot be examined also ends up here as
    // not found.
    if (!std::filesystem::exists(_path, error)) {
        throw FontError("font file not found: '" + _path + "'");
    }
    if (!std::filesystem::is_regular_file(_path, error)) {
        throw FontError("font path '" + _path + "' is not a file");
    }

    _face = std::make_unique<Face>();
    if (FT_Error status = FT_Init_FreeType(&_face->library)) {
        throw FontError("font '" + _path + "': cannot start FreeType: " + FreeTypeMessage(status));
    }
    // Index 0 picks the first face when the file is a collection.
    if (FT_Error status = FT_New_Face(_face->library, _path.c_str(), 0, &_face->face)) {
        throw FontError("font '" + _path +
                        "' cannot be read as a font: " + FreeTypeMessage(status));
    }
    // The size limits below divide by units_per_EM, which is meaningful only for scalable faces.
    if (!FT_IS_SCALABLE(_face->face)) {
        throw FontError("font '" + _path +
                        "' is a bitmap font; a scalable (TrueType/OpenType) font is needed");
    }
    // A width of 0 means the same as the height, so both become pixelSize.
    if (FT_Error status = FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(pixelSize))) {
        throw FontError("font '" + _path + "': cannot set pixelSize " + std::to_string(pixelSize) +
                        ": " + FreeTypeMessage(status));
    }
    _replacementGlyph = FT_Get_Char_Index(_face->face, 0xFFFD);  // 0 (.notdef) when absent
    // Created after the size is set: HarfBuzz takes its scale (26.6 pixels) from the face's size.
    _face->shaper = hb_ft_font_create_referenced(_face->face);
    hb_ft_font_set_load_flags(_face->shaper, LoadFlags);  // advances as the glyphs are rendered
    _face->buffer = hb_buffer_create();
    // On allocation failure HarfBuzz returns an inert buffer rather than null, so a null check
    // would miss it.
    if (!hb_buffer_allocation_successful(_face->buffer)) {
        throw FontError("font '" + _path + "': cannot start HarfBuzz");
    }
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

float Font::Ascender() const { return FromFixed26(_face->face->size->metrics.ascender); }
// Measured upwards from the baseline, so it is normally negative.
float Font::Descender() const { return FromFixed26(_face->face->size->metrics.descender); }
float Font::LineHeight() const { return FromFixed26(_face->face->size->metrics.height); }

// Upper bound taken from the box that encloses the font's outlines, scaled from font units to
// pixels. At size 32 with 2048 units per em, a box 3000 units wide gives 46.875, rounded up to 47,
// plus 2 makes 49.
int Font::MaxGlyphWidth() const {
    const FT_Face face = _face->face;
    const double scale = static_cast<double>(_pixelSize) / face->units_per_EM;
    return static_cast<int>(std::ceil((face->bbox.xMax - face->bbox.xMin) * scale)) + 2;
}

int Font::MaxGlyphHeight() const {
    const FT_Face face = _face->face;
    const double scale = static_cast<double>(_pixelSize) / face->units_per_EM;
    return static_cast<int>(std::ceil((face->bbox.yMax - face->bbox.yMin) * scale)) + 2;
}

// Returns 0, the .notdef glyph, when the font has no glyph for the code point.
std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(_face->face, static_cast<FT_ULong>(codePoint));
}

// Both input arrays must hold count entries. The old content of outGlyphs is discarded, and its
// new size may differ from count: a ligature merges several code points into one glyph, while a
// decomposition does the reverse. The cluster values lead back to the source text.
void Font::Shape(const char32_t* codePoints, const std::uint32_t* clusters, std::size_t count,
                 std::vector<ShapedGlyph>& outGlyphs) const {
    outGlyphs.clear();
    if (count == 0) return;
    hb_buffer_t* buffer = _face->buffer;
    hb_buffer_clear_contents(buffer);
    for (std::size_t i = 0; i < count; ++i) {
        hb_buffer_add(buffer, static_cast<hb_codepoint_t>(codePoints[i]), clusters[i]);
    }
    // Clearing the buffer also reset its content type and direction, so they are set again on
    // every call.
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    // The engine lays text out left to right only (its languages are English and Russian); the
    // script and language are guessed from the text.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Fills in only what is still unset, so the direction chosen above stays.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(_face->shaper, buffer, nullptr, 0);

    unsigned int glyphCount = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphCount);
    outGlyphs.resize(glyphCount);
    for (unsigned int i = 0; i < glyphCount; ++i) {
        ShapedGlyph& glyph = outGlyphs[i];
        // After shaping, this field holds a glyph index, no longer a code point.
        glyph.glyphIndex = infos[i].codepoint;
        glyph.cluster = infos[i].cluster;
        glyph.advance = FromFixed26(positions[i].x_advance);
        glyph.offsetX = FromFixed26(positions[i].x_offset);
        glyph.offsetY = FromFixed26(positions[i].y_offset);
    }
}

// The glyph is rendered into the face's single slot, which the next load overwrites, so the pixels
// are copied out before returning.
RasterizedGlyph Font::Rasterize(std::uint32_t glyphIndex) const {
    const FT_Face face = _face->face;
    FT_Error status = FT_Load_Glyph(face, glyphIndex, LoadFlags);
    if (status == 0) {
        status = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT);
    }
    if (status != 0) {
        throw FontError("font '" + _path + "': cannot render glyph " + std::to_string(glyphIndex) +
                        ": " + FreeTypeMessage(status));
    }

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Blank glyphs such as a space have no pixels, so their mode does not matter.
    if (bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        throw FontError("font '" + _path + "': glyph " + std::to_string(glyphIndex) +
                        " did not render to 8-bit coverage");
    }
    RasterizedGlyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.bearingX = slot->bitmap_left;
    // Distance from the baseline up to the top row, so it is positive for a glyph that rises above
    // the baseline.
    glyph.bearingY = slot->bitmap_top;
    glyph.advance = FromFixed26(slot->advance.x);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                          static_cast<std::size_t>(glyph.height));
    // Gray mode gives one byte per pixel; the pitch may pad rows (or be negative for bottom-up).
    for (int row = 0; row < glyph.height; ++row) {
        // Output rows run top to bottom without padding. With 3 rows and a pitch of -8, row 0 is
        // read from byte 16 and row 2 from byte 0.
        const unsigned char* source =
            bitmap.pitch >= 0
                ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch
                : bitmap.buffer +
                      static_cast<std::ptrdiff_t>(glyph.height - 1 - row) * -bitmap.pitch;
        // An empty bitmap may have a null buffer, which memcpy must not be given even for zero
        // bytes.
        if (glyph.width > 0) {
            std::memcpy(glyph.coverage.data() +
                            static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width),
                        source, static_cast<std::size_t>(glyph.width));
        }
    }
    return glyph;
}

}  // namespace Engine
