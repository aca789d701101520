#pragma once
// Text on the screen overlay, drawn inside its object's ScreenElement: `_fontSize` in reference
// pixels, aligned in the rectangle and, with `_wrap`, wrapped at its width. Text is UTF-8
// throughout; the label keeps it whole (it is never cut by bytes) and repairs malformed input so
// that the renderer always gets valid UTF-8.

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/text/TextLayout.h"

namespace Engine {

template <>
struct EnumNames<HorizontalAlignment> {
    static constexpr std::pair<const char*, HorizontalAlignment> values[] = {
        {"Left", HorizontalAlignment::Left},
        {"Center", HorizontalAlignment::Center},
        {"Right", HorizontalAlignment::Right}};
};

template <>
struct EnumNames<VerticalAlignment> {
    static constexpr std::pair<const char*, VerticalAlignment> values[] = {
        {"Top", VerticalAlignment::Top},
        {"Middle", VerticalAlignment::Middle},
        {"Bottom", VerticalAlignment::Bottom}};
};

class TextLabel : public Component {
public:
    const std::string& Text() const { return _text; }
    // Malformed UTF-8 sequences become U+FFFD.
    void SetText(std::string_view text);
    // Linear RGBA, 0..1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }

    float FontSize() const { return _fontSize; }
    // Below 1 (or not a number) reads as 1; above 512 as 512.
    void SetFontSize(float size);
    HorizontalAlignment Alignment() const { return _alignment; }
    void SetAlignment(HorizontalAlignment alignment) { _alignment = alignment; }
    VerticalAlignment VerticalAlign() const { return _verticalAlignment; }
    void SetVerticalAlign(VerticalAlignment alignment) { _verticalAlignment = alignment; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }

    // The text as code points, what the renderer lays out glyph by glyph.
    std::u32string CodePoints() const;
    std::size_t Length() const { return CodePoints().size(); }

    template <class List>
    static void Describe(List& f) {
        f.Field("_text", &TextLabel::_text)
            .Field("_color", &TextLabel::_color)
            .Field("_fontSize", &TextLabel::_fontSize)
            .Field("_alignment", &TextLabel::_alignment)
            .Field("_verticalAlignment", &TextLabel::_verticalAlignment)
            .Field("_wrap", &TextLabel::_wrap);
    }

    void OnCreate() override {
        SetText(_text);
        SetFontSize(_fontSize);
    }

private:
    std::string _text;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    float _fontSize = 36.0f;
    HorizontalAlignment _alignment = HorizontalAlignment::Left;
    VerticalAlignment _verticalAlignment = VerticalAlignment::Top;
    bool _wrap = true;
};

}  // namespace Engine
