#pragma once
// A label's text and colour. FIXME: a stand-in until the text-drawing label lands; it keeps the
// same interface so users need not change.

#include <glm/glm.hpp>
#include <string>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class TextLabel : public Component {
public:
    static void Describe(FieldList<TextLabel>& f) {
        f.Field("_text", &TextLabel::_text).Field("_color", &TextLabel::_color);
    }

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }

private:
    std::string _text;
    glm::vec4 _color{1.0f};
};

}  // namespace Engine
