/*
 * Checks UTF-8 decoding, counting, repairing, encoding and slicing against one another. A table of
 * byte strings gives the expected code points, and that one answer also fixes the count and the
 * repaired text, so the three functions have to agree on where a fault ends. Encoding is then
 * tested by a round trip over the length boundaries, and slicing by cutting mixed Cyrillic and
 * ASCII text and decoding the halves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.h"

namespace {

using Engine::Utf8::Replacement;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, DecodesWellFormedTextAndGivesEachFaultOneReplacement) {
    // Some literals are split in two because a hex escape takes every hex digit after it: \x98
    // followed directly by b would be read as one escape.
    const DecodeCase cases[] = {
        {"empty", "", U""},
        {"ascii", "Hi!", U"Hi!"},
        {"nul is a code point", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"cyrillic two-byte", "\xD0\x9F\xD1\x80\xD0\xB8", U"При"},
        {"three-byte", "\xE2\x82\xAC", U"\u20AC"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"truncated two-byte at end", "a\xD0", {U'a', Replacement}},
        {"truncated three-byte at end is one replacement", "\xE2\x82", {Replacement}},
        {"truncated four-byte keeps the following ascii",
         "\xF0\x9F\x98"
         "b",
         {Replacement, U'b'}},
        {"lead byte followed by lead byte", "\xD0\xD0\x9F", {Replacement, U'П'}},
        {"stray continuation bytes", "\x80\xBF", {Replacement, Replacement}},
        {"overlong two-byte", "\xC0\xAF", {Replacement}},
        {"overlong three-byte", "\xE0\x80\xAF", {Replacement}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", {Replacement}},
        {"surrogate", "\xED\xA0\x80", {Replacement}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {Replacement}},
        {"a broken sequence takes only continuation bytes with it",
         "\xC0\x80\x80\xD0\x9F",
         {Replacement, U'П'}},
        {"lead bytes that never start a sequence", "\xF8\x80", {Replacement, Replacement}},
        {"bytes that never appear",
         "\xFE\xFF"
         "z",
         {Replacement, Replacement, U'z'}},
        {"cyrillic around garbage", "\xD0\xB0\xFF\xD0\xB1", {U'а', Replacement, U'б'}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Engine::Utf8::Decode(c.bytes), c.expected) << c.name;
        EXPECT_EQ(Engine::Utf8::CountCodePoints(c.bytes), c.expected.size()) << c.name;
        // Repairing whole text and decoding one code point at a time agree on every fault.
        EXPECT_EQ(Engine::Utf8::Repair(c.bytes), Engine::Utf8::Encode(c.expected)) << c.name;
    }
}

TEST(Utf8, EncodingRoundTripsEveryLengthBoundaryAndReplacesNonScalarValues) {
    // The last value of one encoded length and the first of the next, with 0xD7FF and 0xE000 on
    // either side of the surrogate range.
    const std::u32string boundaries = {0x0,    0x7F,   0x80,   0x7FF,   0x800,
                                       0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
    const std::string encoded = Engine::Utf8::Encode(boundaries);
    EXPECT_EQ(encoded.size(), 1u + 1 + 2 + 2 + 3 + 3 + 3 + 3 + 4 + 4);
    EXPECT_EQ(Engine::Utf8::Decode(encoded), boundaries);

    EXPECT_EQ(Engine::Utf8::Encode(U"\xD800"), "\xEF\xBF\xBD");
    EXPECT_EQ(Engine::Utf8::Encode(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

TEST(Utf8, SlicesByCodePointsNeverInsideASequence) {
    const std::string text = "Привет, мир";  // 11 code points, 20 bytes
    ASSERT_EQ(Engine::Utf8::CountCodePoints(text), 11u);
    EXPECT_EQ(Engine::Utf8::Slice(text, 0, 6), "Привет");
    EXPECT_EQ(Engine::Utf8::Slice(text, 3, 4), "вет,");
    EXPECT_EQ(Engine::Utf8::Slice(text, 8), "мир");
    // A count past the end is cut to what is left, and a start at or past the end gives an empty
    // slice.
    EXPECT_EQ(Engine::Utf8::Slice(text, 10, 100), "р");
    EXPECT_EQ(Engine::Utf8::Slice(text, 11, 1), "");
    EXPECT_EQ(Engine::Utf8::Slice(text, 50, 1), "");
    EXPECT_EQ(Engine::Utf8::ByteOffset(text, 7), std::string("Привет,").size());

    // Every split point gives two well-formed halves that join back to the text.
    for (std::size_t split = 0; split <= 11; ++split) {
        const std::string head(Engine::Utf8::Slice(text, 0, split));
        const std::string tail(Engine::Utf8::Slice(text, split));
        EXPECT_EQ(head + tail, text) << split;
        // The text holds no U+FFFD of its own, so finding one here would mean that the cut fell
        // inside a letter.
        EXPECT_EQ(Engine::Utf8::Decode(head).find(Replacement), std::u32string::npos) << split;
        EXPECT_EQ(Engine::Utf8::Decode(tail).find(Replacement), std::u32string::npos) << split;
    }

    // A broken sequence counts as the code points it decodes to and is sliced whole.
    const std::string broken =
        "a\xE2\x82"
        "b";
    // The slice keeps the two original bytes and does not put the three-byte replacement in their
    // place.
    EXPECT_EQ(Engine::Utf8::Slice(broken, 1, 1), "\xE2\x82");
    EXPECT_EQ(Engine::Utf8::Slice(broken, 2, 1), "b");
}

}  // namespace
