/*
 * Turns the visible screen elements into triangles and draws them in as few calls as their
 * textures allow. Draw sets the GL state, walks the elements and calls Shape and Text, which
 * append six vertices per quad to one shared list. Use and PageTexture call Flush just before the
 * batch's texture or its pixels change, and Flush uploads the list and draws it. Shape, Text and
 * Flush rely on the program, vertex array and buffer that Draw binds, so they work only inside it.
 * Textures for images and glyph pages are made on first use and kept until the destructor.
 */
#include "engine/render/gles/GlesUiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/Cursor.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/gles/GlShaderStage.h"
#include "engine/render/gles/PassClock.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Crosshair.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"

namespace Engine {

// The overlay's own art (assets/ui); kept as strings so that a frame's lookups allocate nothing.
static const std::string CrosshairArt = "ui/Crosshair.png";
static const std::string StickBaseArt = "ui/StickBase.png";
static const std::string StickKnobArt = "ui/StickKnob.png";

// One pixel size's glyphs. `layout` is built on `*atlas` and declared after it, so it is destroyed
// first. `textures` and `revisions` are both indexed by page and must grow together.
struct GlesUiRenderer::Atlas {
    std::unique_ptr<GlyphAtlas> atlas;
    std::unique_ptr<TextLayout> layout;
    std::vector<unsigned> textures;
    std::vector<uint64_t> revisions;
};

namespace {

// Leaves `out` alone unless the file opens; when the path does not resolve, the message is
// whatever Resolve put in `outError`.
bool ReadFile(const std::string& relative, std::string& out, std::string& outError) {
    std::string path = RenderAssets::Resolve(relative, outError);
    if (path.empty()) return false;
    std::ifstream in(path);
    if (!in) {
        outError = "cannot open " + path;
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

GlesUiRenderer::GlesUiRenderer(std::function<glm::ivec2()> targetSize)
    : _targetSize(std::move(targetSize)), _layout(std::make_unique<TextLayoutResult>()) {}

std::unique_ptr<GlesUiRenderer> GlesUiRenderer::Create(std::function<glm::ivec2()> targetSize,
                                                       std::string& outError) {
    std::string vertexText, fragmentText;
    if (!ReadFile("shaders/Ui.vert", vertexText, outError) ||
        !ReadFile("shaders/Ui.frag", fragmentText, outError))
        return nullptr;
    GLuint vs = CompileShaderStage(GL_VERTEX_SHADER, vertexText, "shaders/Ui.vert", outError);
    if (!vs) return nullptr;
    GLuint fs = CompileShaderStage(GL_FRAGMENT_SHADER, fragmentText, "shaders/Ui.frag", outError);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    // From here an early return is enough to clean up: the destructor deletes what exists and
    // skips names that are still 0.
    std::unique_ptr<GlesUiRenderer> ui(new GlesUiRenderer(std::move(targetSize)));
    ui->_program = LinkShaderProgram(vs, fs, "Ui", outError);
    if (!ui->_program) return nullptr;
    ui->_screenUniform = glGetUniformLocation(ui->_program, "uScreen");
    // glUniform1i writes to the program in use, so this must come first. The sampler keeps unit 0
    // from then on, the unit Draw makes active.
    glUseProgram(ui->_program);
    glUniform1i(glGetUniformLocation(ui->_program, "uTexture"), 0);

    glGenVertexArrays(1, &ui->_vao);
    glBindVertexArray(ui->_vao);
    glGenBuffers(1, &ui->_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, ui->_buffer);
    // Fifteen floats, 60 bytes. The attributes start at bytes 0, 8, 16, 32 and 48, and their
    // indices must match the locations in the vertex shader. A new Vertex field needs its place
    // here and in the corner lambdas of Shape and Text, which fill the struct by position.
    const GLsizei stride = sizeof(Vertex);
    auto attribute = [&](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 4, offsetof(Vertex, r));
    attribute(3, 4, offsetof(Vertex, localX));
    attribute(4, 3, offsetof(Vertex, radius));
    glBindVertexArray(0);

    // One white pixel for batches that hold only flat shapes, so that Flush has a texture to bind
    // when _boundTexture is 0.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &ui->_white);
    glBindTexture(GL_TEXTURE_2D, ui->_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return ui;
}

// Runs GL calls, so the context must still be current. The maps hold bare texture names, which
// nothing else would delete.
GlesUiRenderer::~GlesUiRenderer() {
    for (auto& [size, atlas] : _atlases)
        if (!atlas->textures.empty())
            glDeleteTextures(static_cast<GLsizei>(atlas->textures.size()), atlas->textures.data());
    for (auto& [path, texture] : _images)
        if (texture) glDeleteTextures(1, &texture);
    if (_white) glDeleteTextures(1, &_white);
    if (_buffer) glDeleteBuffers(1, &_buffer);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

// The atlas lives behind a pointer in the map, so the returned reference stays valid when other
// sizes are added. Nothing is evicted: each distinct size keeps its pages until the renderer goes.
GlesUiRenderer::Atlas& GlesUiRenderer::AtlasFor(int pixelSize) {
    auto& slot = _atlases[pixelSize];
    if (!slot) {
        slot = std::make_unique<Atlas>();
        // Small sizes share small pages; a page must hold the largest glyph anyway.
        slot->atlas = std::make_unique<GlyphAtlas>(Font(Font::DefaultPath, pixelSize),
                                                   pixelSize <= 48 ? 512 : 1024);
        slot->layout = std::make_unique<TextLayout>(*slot->atlas);
    }
    return *slot;
}

unsigned GlesUiRenderer::PageTexture(Atlas& atlas, int page) {
    // Fills the gap up to `page`: asking for page 2 of an empty atlas makes textures 0, 1 and 2,
    // keeping the index equal to the page.
    while (static_cast<int>(atlas.textures.size()) <= page) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A page has a single level, and GL's default minifying filter expects mipmaps, without
        // which the texture would be incomplete. Nearest fits because Text places glyphs on whole
        // pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlas.textures.push_back(texture);
        // Stands for "not uploaded yet": it differs from the page's real revision, so the check
        // below sends the pixels the first time.
        atlas.revisions.push_back(~uint64_t(0));
    }
    uint64_t revision = atlas.atlas->PageRevision(page);
    if (atlas.revisions[page] != revision) {
        // Batched glyphs of this page were laid out from the old pixels, which remain valid.
        Flush();
        int size = atlas.atlas->PageSize();
        // Bound after Flush, which leaves the open batch's texture bound; the other way round the
        // upload would overwrite that one.
        glBindTexture(GL_TEXTURE_2D, atlas.textures[page]);
        // Rows are one byte per pixel with no padding, while GL's default assumes rows padded to
        // four bytes. The setting persists, and ImageTexture's four-byte pixels are unaffected by
        // it.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.atlas->PagePixels(page));
        atlas.revisions[page] = revision;
        ++_pageUploads;
    }
    return atlas.textures[page];
}

unsigned GlesUiRenderer::ImageTexture(const std::string& path) {
    // A stored 0 counts as found, so an unusable image is looked up and logged once, not every
    // frame.
    auto it = _images.find(path);
    if (it != _images.end()) return it->second;
    std::string error;
    std::string file = RenderAssets::Resolve(path, error);
    Image image;
    if (!file.empty()) image = Image::ReadPng(file, error);
    GLuint texture = 0;
    if (image.Width() > 0) {
        // Both the image and the overlay count rows from the top, so no flip.
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        Log::Error("overlay image \"" + path +
                   "\" is not usable, drawing its colour instead: " + error);
    }
    // Failures are stored too, as 0, which Shape draws as a flat colour.
    _images.emplace(path, texture);
    return texture;
}

// Making and filling textures binds them; the open batch is unaffected, because Flush binds
// the batch's own texture before it draws.
void GlesUiRenderer::Use(unsigned texture) {
    if (texture == _boundTexture) return;
    // Must run before _boundTexture changes, because the queued quads belong to the old texture.
    // Text, a flat shape and more text from the same page thus take one draw call.
    Flush();
    _boundTexture = texture;
}

// Draws the queued quads in the order they were added, so later ones cover earlier ones. An empty
// batch costs no draw call.
void GlesUiRenderer::Flush() {
    if (_vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, _boundTexture ? _boundTexture : _white);
    std::size_t bytes = _vertices.size() * sizeof(Vertex);
    // Grows at least twofold and never shrinks. With room for 10 quads (3600 bytes), an eleventh
    // needs 3960 and makes it 7200. The null pointer only reserves storage; the upload below fills
    // it in either case.
    if (bytes > _bufferCapacity) {
        _bufferCapacity = std::max(bytes, _bufferCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    _vertices.clear();
}

// Queues one rectangle in target pixels. Besides its position, each corner carries its offset from
// the centre and the half size, so the fragment shader can work out distances to the edge. A 100
// by 40 shape has offsets from -50 to 50 and from -20 to 20.
void GlesUiRenderer::Shape(glm::vec2 topLeft, glm::vec2 size, const glm::vec4& color, float radius,
                           float outline, unsigned texture) {
    // Drops what cannot be seen, such as the fill of a slider at 0, before it can break the batch
    // with a texture change.
    if (size.x <= 0.0f || size.y <= 0.0f || color.a <= 0.0f) return;
    // A flat shape samples nothing, so it joins whatever batch is open.
    if (texture) Use(texture);
    // The vertex tells the shader how to colour it: 0 flat, 2 image, and 1 for the glyphs that
    // Text queues. That is why all three kinds can share a batch.
    float mode = texture ? 2.0f : 0.0f;
    glm::vec2 half = size * 0.5f;
    auto corner = [&](float fx, float fy) {
        return Vertex{topLeft.x + fx * size.x,
                      topLeft.y + fy * size.y,
                      fx,
                      fy,
                      color.r,
                      color.g,
                      color.b,
                      color.a,
                      (fx * 2.0f - 1.0f) * half.x,
                      (fy * 2.0f - 1.0f) * half.y,
                      half.x,
                      half.y,
                      radius,
                      outline,
                      mode};
    };
    // Clockwise from the top left; the two triangles share the diagonal from a to c. There is no
    // index buffer, so a and c are stored twice.
    Vertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
    _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
}

void GlesUiRenderer::Text(const std::string& text, glm::vec2 topLeft, glm::vec2 size,
                          const glm::vec4& color, int pixelSize, int horizontal, int vertical,
                          bool wrap) {
    if (text.empty() || color.a <= 0.0f) return;
    Atlas& atlas = AtlasFor(pixelSize);
    TextLayoutOptions options;
    // Without wrapping the width limit is passed as 0, while boxWidth still gives the width to
    // align within.
    options.maxWidth = wrap ? size.x : 0.0f;
    options.boxWidth = size.x;
    options.boxHeight = size.y;
    // The ints must hold enumerator values of these types, as the casts check nothing.
    options.horizontal = static_cast<HorizontalAlignment>(horizontal);
    options.vertical = static_cast<VerticalAlignment>(vertical);
    // The whole text is laid out before any quad is queued, so a page that changes meanwhile is
    // uploaded once, at its first quad. _layout is reused from call to call, so its quads last
    // only until the next one.
    atlas.layout->Layout(text, options, *_layout);
    // Whole pixels, so the atlas's texels land one to one on the screen.
    glm::vec2 origin = glm::round(topLeft);
    for (const GlyphQuad& q : _layout->quads) {
        // PageTexture comes first: it may flush the open batch under the old texture before Use
        // switches to the new one.
        Use(PageTexture(atlas, q.page));
        auto corner = [&](float x, float y, float u, float v) {
            return Vertex{origin.x + x,
                          origin.y + y,
                          u,
                          v,
                          color.r,
                          color.g,
                          color.b,
                          color.a,
                          0,
                          0,
                          0,
                          0,
                          0,
                          0,
                          1.0f};
        };
        Vertex a = corner(q.x0, q.y0, q.uv.u0, q.uv.v0), b = corner(q.x1, q.y0, q.uv.u1, q.uv.v0),
               c = corner(q.x1, q.y1, q.uv.u1, q.uv.v1), d = corner(q.x0, q.y1, q.uv.u0, q.uv.v1);
        _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
    }
}

void GlesUiRenderer::Draw(const World& world) {
    glm::ivec2 target = _targetSize();
    // Reset before the early returns, so that a frame which draws nothing reports 0 calls.
    _drawCalls = 0;
    if (target.x <= 0 || target.y <= 0) return;
    // Must precede reading Scale and the elements' rectangles, or a resized target would be drawn
    // with the previous size.
    UiCanvas::SetScreenPixels(glm::vec2(target));
    std::vector<ScreenElement*>& elements = _elements;
    ScreenElement::InDrawOrder(world, elements);
    // The crosshair first, so that what covers the screen (a fade to black) covers it too.
    bool touchCamera = false;
    // A touch pad counts only while enabled and not faded out; one such pad is enough.
    for (ScreenElement* element : elements)
        if (auto* pad = element->GetSceneObject().GetComponent<TouchPad>(); pad && pad->Enabled())
            touchCamera =
                touchCamera || FadeGroup::EffectiveAlpha(element->GetSceneObject()) > 0.0f;
    const bool crosshair = touchCamera || Cursor::LockState() == CursorLockMode::Locked;
    // Returns before any GL state is touched, and without marking the overlay pass.
    if (elements.empty() && !crosshair) return;
    const float scale = UiCanvas::Scale();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, target.x, target.y);
    // Quads cover each other by draw order alone, and the scene's depth must not hide them.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program);
    glUniform2f(_screenUniform, static_cast<float>(target.x), static_cast<float>(target.y));
    glBindVertexArray(_vao);
    // The vertex array does not remember this binding, and Flush uploads through it.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glActiveTexture(GL_TEXTURE0);
    // A sampler object left on the unit would override the filters set on each texture.
    glBindSampler(0, 0);
    _boundTexture = 0;

    if (crosshair) {
        // The art's dark rim keeps the dot readable over a lit wall.
        const bool selected = Crosshair::HasSelection();
        // Canvas units made pixels: at scale 2 the dot is 20 wide, or 24 with a selection. Should
        // its art be unusable, Shape still draws a flat dot with a radius of half its width.
        const float dot = (selected ? 12.0f : 10.0f) * scale;
        const glm::vec2 centre = glm::vec2(target) * 0.5f;
        Shape(centre - dot * 0.5f, glm::vec2(dot),
              selected ? glm::vec4(1.0f, 0.97f, 0.9f, 0.95f) : glm::vec4(0.9f, 0.9f, 0.9f, 0.5f),
              dot * 0.5f, 0.0f, ImageTexture(CrosshairArt));
    }

    // Within an element the order is image, slider, stick, label, so a label is readable over its
    // own image.
    for (ScreenElement* element : elements) {
        const SceneObject& object = element->GetSceneObject();
        float alpha = FadeGroup::EffectiveAlpha(object);
        if (alpha <= 0.0f) continue;
        glm::vec2 topLeft = element->ScreenPosition() * scale;
        glm::vec2 size = element->Size() * scale;
        // Only alpha is scaled, since blending multiplies the colour by it: 0.9 under a group at
        // 0.5 becomes 0.45.
        auto faded = [alpha](glm::vec4 c) {
            c.a *= alpha;
            return c;
        };
        if (auto* image = object.GetComponent<UiImage>(); image && image->Enabled()) {
            unsigned texture = image->Texture().empty() ? 0 : ImageTexture(image->Texture());
            Shape(topLeft, size, faded(image->Color()), image->CornerRadius() * scale,
                  image->Outline() * scale, texture);
        }
        if (auto* slider = object.GetComponent<Slider>(); slider && slider->Enabled()) {
            // For a 200 by 30 slider at 0.25, the track is 6 high and starts 12 down, the fill is
            // 50 wide and the 24 wide knob starts at 38. At either end the knob reaches half its
            // width past the rectangle. The floor of 2 pixels matters below a height of 10.
            float track = std::max(2.0f, size.y * 0.2f);
            glm::vec2 trackAt(topLeft.x, topLeft.y + (size.y - track) * 0.5f);
            Shape(trackAt, {size.x, track}, faded({0.25f, 0.25f, 0.28f, 0.9f}), track * 0.5f, 0.0f);
            float filled = size.x * slider->Fraction();
            Shape(trackAt, {filled, track}, faded({0.85f, 0.78f, 0.6f, 1.0f}), track * 0.5f, 0.0f);
            float knob = size.y * 0.8f;
            Shape({topLeft.x + filled - knob * 0.5f, topLeft.y + (size.y - knob) * 0.5f},
                  {knob, knob}, faded({0.95f, 0.92f, 0.85f, 1.0f}), knob * 0.5f, 0.0f);
        }
        if (auto* stick = object.GetComponent<Joystick>(); stick && stick->Enabled()) {
            float diameter = std::min(size.x, size.y);
            glm::vec2 centre = topLeft + size * 0.5f;
            Shape(centre - diameter * 0.5f, glm::vec2(diameter), faded({1, 1, 1, 0.55f}),
                  diameter * 0.5f, 0.0f, ImageTexture(StickBaseArt));
            // The travel is chosen so that a full push brings the knob just to the rim: with a
            // diameter of 200 the knob is 80, its centre moves 60 and its edge reaches 100, the
            // ring's radius.
            float knob = diameter * 0.4f;
            // The axis counts y up; the overlay counts it down.
            glm::vec2 offset =
                glm::vec2(stick->Axis().x, -stick->Axis().y) * (diameter - knob) * 0.5f;
            Shape(centre + offset - knob * 0.5f, glm::vec2(knob),
                  faded({1, 1, 1, stick->HasFinger() ? 0.9f : 0.6f}), knob * 0.5f, 0.0f,
                  ImageTexture(StickKnobArt));
        }
        if (auto* label = object.GetComponent<TextLabel>(); label && label->Enabled()) {
            // Rounded because atlases are keyed by whole pixels: size 18 at scale 1.5 uses the
            // atlas for 27. At least 1, so a tiny scale never asks for a font of size 0.
            int pixels = std::max(1, static_cast<int>(std::lround(label->FontSize() * scale)));
            Text(label->Text(), topLeft, size, faded(label->Color()), pixels,
                 static_cast<int>(label->Alignment()), static_cast<int>(label->VerticalAlign()),
                 label->Wrap());
        }
    }
    // Draws the last batch, which no texture change has pushed out; otherwise it would linger into
    // the next frame.
    Flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Clearing the depth buffer obeys this mask, so the next frame needs it on. Depth testing and
    // culling stay off; a pass that wants them must enable them.
    glDepthMask(GL_TRUE);
    PassClock::Mark(RenderPass::Overlay);
}

}  // namespace Engine
