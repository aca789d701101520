#pragma once
// A line of text on the screen overlay. Text is UTF-8 throughout; the label keeps it whole (it is
// never cut by bytes) and repairs malformed input so that the renderer always gets valid UTF-8.

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"

namespace Engine {

class TextLabel : public Component {
public:
    const std::string& Text() const { return _text; }
    // Malformed UTF-8 sequences become U+FFFD.
    void SetText(std::string_view text);
    // Linear RGBA, 0..1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }

    // The text as code points, what the renderer lays out glyph by glyph.
    std::u32string CodePoints() const;
    std::size_t Length() const { return CodePoints().size(); }

    template <class List>
    static void Describe(List& f) {
        f.Field("_text", &TextLabel::_text).Field("_color", &TextLabel::_color);
    }

    void OnCreate() override { SetText(_text); }

private:
    std::string _text;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Engine
