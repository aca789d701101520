#include "engine/ui/TextLabel.h"

#include <algorithm>

namespace Engine {

static constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed input (stray continuation bytes,
// overlong forms, surrogates, values above U+10FFFF, truncated sequences) yields Replacement and
// skips the longest prefix that could have started a valid sequence.
static char32_t Next(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    std::size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            i = k;
            return Replacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Replacement;
    return cp;
}

static void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string TextLabel::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out += Next(text, i);
    return out;
}

std::string TextLabel::RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t cp = Next(text, i);
        // A genuine U+FFFD in the input is valid and copied like any other sequence.
        if (cp != Replacement || (i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) out.append(text.substr(start, i - start));
        else Append(out, Replacement);
    }
    return out;
}

void TextLabel::SetText(std::string_view text) { _text = RepairUtf8(text); }

std::u32string TextLabel::CodePoints() const { return DecodeUtf8(_text); }

}  // namespace Engine

namespace Engine {

void TextLabel::SetFontSize(float size) {
    _fontSize = size >= 1.0f ? std::min(size, 512.0f) : 1.0f;  // NaN fails the test: 1
}

}  // namespace Engine
