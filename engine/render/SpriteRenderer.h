#pragma once
// A flat picture facing -z (like the Quad mesh), tinted by a colour, drawn with alpha blending
// and without lighting.

#include <glm/glm.hpp>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TexturePath.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    // Texture path under the assets folder; empty draws the tint colour alone.
    const std::string& Sprite() const { return _sprite.path; }
    // Assigned into the held path, so that flipping between pictures allocates nothing.
    void SetSprite(const std::string& path) { _sprite.path = path; }
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // Size in world units.
    glm::vec2 Size() const { return _size; }
    void SetSize(const glm::vec2& size) { _size = size; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }

    Bounds LocalBounds() const override {
        return {glm::vec3(0.0f), glm::vec3(glm::abs(_size) * 0.5f, 0.0f)};
    }

    static void Describe(FieldList<SpriteRenderer>& f);

private:
    TexturePath _sprite;
    glm::vec4 _color{1.0f};
    glm::vec2 _size{1.0f, 1.0f};
    bool _flipX = false;
};

}  // namespace Engine
