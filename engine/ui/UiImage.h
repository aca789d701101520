#pragma once
// A filled shape on the overlay covering its object's ScreenElement: a colour, optionally an
// image from the assets folder tinted by it, with rounded corners (a radius of half the shorter
// side makes a circle or a pill) or, with `_outline` above 0, only a ring of that width.
// Sizes are reference pixels.

#include <glm/glm.hpp>
#include <string>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class UiImage : public Component {
public:
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // Relative to the assets folder; empty: a plain colour.
    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string path) { _texture = std::move(path); }
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }
    float Outline() const { return _outline; }
    void SetOutline(float width) { _outline = width; }

    static void Describe(FieldList<UiImage>& f) {
        f.Field("_color", &UiImage::_color)
            .Field("_texture", &UiImage::_texture)
            .Field("_cornerRadius", &UiImage::_cornerRadius)
            .Field("_outline", &UiImage::_outline);
    }

private:
    glm::vec4 _color{1.0f};
    std::string _texture;
    float _cornerRadius = 0.0f;
    float _outline = 0.0f;
};

}  // namespace Engine
