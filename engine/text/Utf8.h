#pragma once
// UTF-8 text as the engine reads it, decoded and checked by utfcpp. Invalid input never throws:
// each fault decodes to one U+FFFD (a byte that cannot start a sequence by itself; a broken
// sequence together with the continuation bytes after its lead), so broken bytes never swallow
// the valid text after them. Counting, slicing and Repair go by the same decoding, so a slice
// boundary never falls inside a sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// Decodes the code point at ioOffset and advances ioOffset past it (by at least one byte).
// Precondition: ioOffset < text.size().
char32_t DecodeNext(std::string_view text, std::size_t& ioOffset);

std::u32string Decode(std::string_view text);

// Appends the UTF-8 form of codePoint; surrogates and values above U+10FFFF append U+FFFD.
void Append(std::string& ioText, char32_t codePoint);
std::string Encode(std::u32string_view codePoints);

// Valid text comes back unchanged; each ill-formed subsequence becomes U+FFFD.
std::string Repair(std::string_view text);
// For messages that quote outside bytes: valid text comes back unchanged, every byte of an
// ill-formed subsequence becomes "\xNN" and every control character other than tab "\xNN" too,
// so a message is one line of valid UTF-8 that still shows what the bytes were.
std::string Escape(std::string_view text);

std::size_t CountCodePoints(std::string_view text);
// The length in UTF-16 code units, as platform text APIs count it: two for a code point
// beyond U+FFFF, one for any other (a replacement character included).
std::size_t CountUtf16Units(std::string_view text);

// Byte offset of the code point with the given index; text.size() when index is at or past the end.
std::size_t ByteOffset(std::string_view text, std::size_t codePointIndex);

// The bytes of `count` code points starting at code point `first`, clamped to the text.
// The result views `text`; it starts and ends on code point boundaries.
std::string_view Slice(std::string_view text, std::size_t first,
                       std::size_t count = std::string_view::npos);

}  // namespace Engine::Utf8
