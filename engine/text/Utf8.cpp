/*
 * Turns UTF-8 bytes into code points and back, and counts, slices and escapes text by code point.
 * Decoding loops share DecodeNext, which moves the caller's offset past one sequence or one fault,
 * so they end when the offset reaches the text's size. Encode goes the other way through Append.
 * Repair leaves the work to utfcpp, whose fault rule FaultLength follows so that both agree.
 */
#include "engine/text/Utf8.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <iterator>

namespace Engine::Utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// utfcpp's rule for a fault, as its replace_invalid applies it: a byte that cannot start a
// sequence is one fault by itself; a sequence that starts well and then breaks (cut short,
// overlong, a surrogate, above U+10FFFF) takes the continuation bytes after its lead with it.
std::size_t FaultLength(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t end = offset + 1;
    // Only these leads gather continuation bytes: E2 82 41 gives a fault of 2 and leaves 41 to
    // decode as "A", while a stray 82 or an FF gives 1.
    if (lead >= 0xC0 && lead <= 0xF7)
        while (end < text.size() && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
    return end - offset;
}

}  // namespace

char32_t DecodeNext(std::string_view text, std::size_t& ioOffset) {
    const char* begin = text.data() + ioOffset;
    // No sequence is longer than four bytes: the first one is valid exactly when utfcpp's first
    // fault in the next four lies beyond it.
    const char* window = begin + std::min<std::size_t>(4, text.size() - ioOffset);
    if (utf8::find_invalid(begin, window) == begin) {
        ioOffset += FaultLength(text, ioOffset);
        return Replacement;
    }
    // The unchecked decoder does no bounds test of its own; the check above has already shown that
    // a whole sequence starts here.
    const char* next = begin;
    const auto codePoint = static_cast<char32_t>(utf8::unchecked::next(next));
    ioOffset += static_cast<std::size_t>(next - begin);
    return codePoint;
}

std::u32string Decode(std::string_view text) {
    std::u32string result;
    // Each code point takes at least one byte, so this capacity is enough.
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) result.push_back(DecodeNext(text, offset));
    return result;
}

void Append(std::string& ioText, char32_t codePoint) {
    // The unchecked append below would encode these values as they are, so they are replaced
    // first.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = Replacement;
    }
    utf8::unchecked::append(static_cast<std::uint32_t>(codePoint), std::back_inserter(ioText));
}

std::string Repair(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(result));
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
        // U+FFFD may also stand in the input itself, as EF BF BD. Only the bytes tell it from a
        // fault, which decodes to the same value.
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
    for (char32_t codePoint : codePoints) Append(result, codePoint);
    return result;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) DecodeNext(text, offset);
    return count;
}

std::size_t CountUtf16Units(std::string_view text) {
    std::size_t count = 0;
    // U+1F600 is four bytes, one code point and two units here.
    for (std::size_t offset = 0; offset < text.size();)
        count += DecodeNext(text, offset) > 0xFFFF ? 2 : 1;
    return count;
}

std::size_t ByteOffset(std::string_view text, std::size_t codePointIndex) {
    std::size_t offset = 0;
    for (std::size_t index = 0; index < codePointIndex && offset < text.size(); ++index)
        DecodeNext(text, offset);
    return offset;
}

std::string_view Slice(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t begin = ByteOffset(text, first);
    // Continues from begin instead of counting from the start again. In "aé€" (1, 2 and 3 bytes),
    // first 1 and count 1 give begin 1 and end 3. The size test lets a count of npos run to the
    // end of the text.
    std::size_t end = begin;
    for (std::size_t index = 0; index < count && end < text.size(); ++index) DecodeNext(text, end);
    return text.substr(begin, end - begin);
}

}  // namespace Engine::Utf8
