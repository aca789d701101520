/*
 * Repairs and clamps what a label is given; OnCreate sends loaded fields through the same setters,
 * so both routes obey one rule.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace Engine {

void TextLabel::SetText(std::string_view text) { _text = Utf8::Repair(text); }

std::u32string TextLabel::CodePoints() const { return Utf8::Decode(_text); }

void TextLabel::SetFontSize(float size) {
    _fontSize = size >= 1.0f ? std::min(size, 512.0f) : 1.0f;  // NaN fails the test: 1
}

}  // namespace Engine
