#pragma once
// Draws the screen overlay with OpenGL ES 3.0 over the frame the render backend drew, in the
// screen elements' draw order (ScreenElement::InDrawOrder): on each element its UiImage, its
// Slider (track, fill and handle), its on-screen Joystick (a ring with the stick's knob) and its
// TextLabel, each multiplied by the alpha of the fade groups above it; beneath them all the
// crosshair dot (Crosshair) while the pointer is locked or a visible touch pad steers the camera.
// Element rectangles are canvas units (UiCanvas), scaled to the target's pixels; the renderer keeps
// the canvas's screen size current from the target.
//
// Text goes through one glyph atlas per pixel size (the label's font size times the canvas
// scale, so glyphs are rasterised at the size they are shown). Atlas pages are R8 textures,
// uploaded again when their PageRevision changes. Quads are batched until the texture changes.
//
// Runs as a world system after the render system (add it after it), or through Draw.

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace Engine {

class GlyphAtlas;
class TextLayout;
struct TextLayoutResult;

class GlesUiRenderer : public WorldSystem {
public:
    // Needs the GLES 3.0 context current on this thread for its whole life. Null with `outError`
    // when the overlay shader (assets/shaders/Ui.vert and .frag) cannot be built.
    static std::unique_ptr<GlesUiRenderer> Create(std::function<glm::ivec2()> targetSize,
                                                  std::string& outError);
    ~GlesUiRenderer() override;
    GlesUiRenderer(const GlesUiRenderer&) = delete;
    GlesUiRenderer& operator=(const GlesUiRenderer&) = delete;

    void AfterLateUpdate(World& world) override { Draw(world); }
    void Draw(const World& world);

    // Atlas pages sent to the GPU so far (each first upload and each re-upload after a change).
    int PageUploads() const { return _pageUploads; }
    // Draw calls of the last Draw.
    int LastDrawCalls() const { return _drawCalls; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY, halfX, halfY;
        float radius, outline, mode;
    };
    struct Atlas;

    explicit GlesUiRenderer(std::function<glm::ivec2()> targetSize);
    Atlas& AtlasFor(int pixelSize);
    unsigned PageTexture(Atlas& atlas, int page);
    unsigned ImageTexture(const std::string& path);
    void Shape(glm::vec2 topLeft, glm::vec2 size, const glm::vec4& color, float radius,
               float outline, unsigned texture = 0);
    void Text(const std::string& text, glm::vec2 topLeft, glm::vec2 size, const glm::vec4& color,
              int pixelSize, int horizontal, int vertical, bool wrap);
    void Use(unsigned texture);
    void Flush();

    std::function<glm::ivec2()> _targetSize;
    unsigned _program = 0, _vao = 0, _buffer = 0, _white = 0;
    int _screenUniform = -1;
    std::map<int, std::unique_ptr<Atlas>> _atlases;
    std::map<std::string, unsigned> _images;      // 0: could not be read, drawn as a flat colour
    std::vector<Vertex> _vertices;                // reused
    std::vector<class ScreenElement*> _elements;  // reused: the frame's draw order
    std::unique_ptr<TextLayoutResult> _layout;
    unsigned _boundTexture = 0;
    std::size_t _bufferCapacity = 0;
    int _pageUploads = 0;
    int _drawCalls = 0;
};

}  // namespace Engine
