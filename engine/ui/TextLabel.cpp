#include "engine/ui/TextLabel.h"

#include "engine/text/Utf8.h"

namespace Engine {

void TextLabel::SetText(std::string_view text) { _text = Utf8::Repair(text); }

std::u32string TextLabel::CodePoints() const { return Utf8::Decode(_text); }

}  // namespace Engine
