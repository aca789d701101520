#include "engine/text/Utf8.h"

namespace Engine::Utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t DecodeNext(std::string_view text, std::size_t& ioOffset) {
    const auto lead = static_cast<unsigned char>(text[ioOffset]);
    ++ioOffset;
    if (lead < 0x80) {
        return lead;
    }

    // The lead byte fixes the length and the allowed range of the second byte; the narrowed
    // ranges are what reject overlong forms, surrogates and values above U+10FFFF.
    int trailing = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        value = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return Replacement;  // a stray continuation byte, C0/C1 or F5..FF
    }

    for (int i = 0; i < trailing; ++i) {
        if (ioOffset >= text.size()) {
            return Replacement;  // truncated at the end of the text
        }
        const auto byte = static_cast<unsigned char>(text[ioOffset]);
        const bool valid =
            i == 0 ? (byte >= secondLow && byte <= secondHigh) : IsContinuation(byte);
        if (!valid) {
            return Replacement;  // the offending byte starts the next code point
        }
        value = (value << 6) | (byte & 0x3F);
        ++ioOffset;
    }
    return value;
}

std::u32string Decode(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        result.push_back(DecodeNext(text, offset));
    }
    return result;
}

void Append(std::string& ioText, char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = Replacement;
    }
    if (codePoint < 0x80) {
        ioText.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        ioText.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        ioText.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        ioText.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        ioText.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        ioText.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        ioText.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        ioText.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        ioText.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        ioText.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string Repair(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t start = offset;
        char32_t codePoint = DecodeNext(text, offset);
        // A genuine U+FFFD in the input is valid and copied like any other sequence.
        bool genuine =
            codePoint != Replacement || text.substr(start, offset - start) == "\xEF\xBF\xBD";
        if (genuine)
            result.append(text.substr(start, offset - start));
        else
            Append(result, Replacement);
    }
    return result;
}

std::string Escape(std::string_view text) {
    static const char* const Hex = "0123456789ABCDEF";
    auto escape = [](std::string& out, unsigned char byte) {
        out += "\\x";
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0F];
    };
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t start = offset;
        char32_t codePoint = DecodeNext(text, offset);
        std::string_view bytes = text.substr(start, offset - start);
        bool genuine = codePoint != Replacement || bytes == "\xEF\xBF\xBD";
        if (!genuine || (codePoint < 0x20 && codePoint != '\t') || codePoint == 0x7F)
            for (char byte : bytes) escape(result, static_cast<unsigned char>(byte));
        else
            result.append(bytes);
    }
    return result;
}

std::string Encode(std::u32string_view codePoints) {
    std::string result;
    result.reserve(codePoints.size());
    for (char32_t codePoint : codePoints) {
        Append(result, codePoint);
    }
    return result;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        DecodeNext(text, offset);
    }
    return count;
}

std::size_t CountUtf16Units(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size();)
        count += DecodeNext(text, offset) > 0xFFFF ? 2 : 1;
    return count;
}

std::size_t ByteOffset(std::string_view text, std::size_t codePointIndex) {
    std::size_t offset = 0;
    for (std::size_t index = 0; index < codePointIndex && offset < text.size(); ++index) {
        DecodeNext(text, offset);
    }
    return offset;
}

std::string_view Slice(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t begin = ByteOffset(text, first);
    std::size_t end = begin;
    for (std::size_t index = 0; index < count && end < text.size(); ++index) {
        DecodeNext(text, end);
    }
    return text.substr(begin, end - begin);
}

}  // namespace Engine::Utf8
