/*
 * Lays out UTF-8 strings with one shared font and atlas, then checks the resulting quads, lines
 * and sizes. Quads carry the byte offset of their source and lines carry byte ranges, so the tests
 * can map geometry back to the input and prove that wrapping loses nothing. Expected widths mostly
 * come from measuring shorter strings with the same layout object, which keeps the numbers
 * independent of exact font metrics. The shared atlas has to exist before a fixture object is
 * built, because the layout member binds to it. Y grows downwards throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace {

// One font and atlas for the suite: loading DejaVu per test is cheap but pointless.
class TextLayoutTest : public testing::Test {
protected:
    // GoogleTest runs this before it constructs the suite's first fixture, which is what makes
    // dereferencing _atlas in the _layout initialiser valid.
    static void SetUpTestSuite() {
        _atlas = new Engine::GlyphAtlas(Engine::Font(32));
        // Borrowed from the atlas, so the pointer is usable only while the atlas lives.
        _font = &_atlas->GetFont();
    }
    static void TearDownTestSuite() {
        delete _atlas;
        _atlas = nullptr;
    }

    struct Bounds {
        // The box starts inside out, so the first quad replaces all four values. Without quads it
        // stays inverted, with x0 greater than x1.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    static Bounds InkBounds(const Engine::TextLayoutResult& result) {
        Bounds bounds;
        for (const Engine::GlyphQuad& quad : result.quads) {
            bounds.x0 = std::min(bounds.x0, quad.x0);
            bounds.y0 = std::min(bounds.y0, quad.y0);
            bounds.x1 = std::max(bounds.x1, quad.x1);
            bounds.y1 = std::max(bounds.y1, quad.y1);
        }
        return bounds;
    }

    // The lines' byte ranges, joined by the newlines that ended them.
    static std::string Rejoin(std::string_view text, const Engine::TextLayoutResult& result) {
        std::string joined;
        for (const Engine::TextLine& line : result.lines) {
            joined += text.substr(line.byteBegin, line.byteEnd - line.byteBegin);
            // A line's byte range leaves out its newline, so it is put back here: "a\nb" has the
            // ranges "a" and "b" and rejoins to the original. Comparing with the input exposes
            // bytes that were dropped, duplicated or reordered.
            if (line.endsWithNewline) joined += '\n';
        }
        return joined;
    }

    // Created anew for each test, while the atlas behind it keeps the glyphs cached by earlier
    // tests.
    Engine::TextLayout _layout{*_atlas};
    static const Engine::Font* _font;
    static Engine::GlyphAtlas* _atlas;
};

const Engine::Font* TextLayoutTest::_font = nullptr;
Engine::GlyphAtlas* TextLayoutTest::_atlas = nullptr;

TEST_F(TextLayoutTest, CyrillicGetsOneRealGlyphQuadPerVisibleCharacterInOrder) {
    const std::string text = "Привет, мир! Съешь же ещё этих мягких французских булок.";
    const Engine::TextLayoutResult result = _layout.Layout(text);

    std::u32string visible;
    for (char32_t codePoint : Engine::Utf8::Decode(text)) {
        // Spaces advance the pen but produce no quad, so they are left out of the expected
        // sequence.
        if (codePoint != U' ') visible.push_back(codePoint);
    }
    // Has to stop the test on a mismatch, since the loop indexes the quads by position in the
    // visible text.
    ASSERT_EQ(result.quads.size(), visible.size());
    ASSERT_EQ(result.lines.size(), 1u);
    float previousX = -1.0f;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const Engine::GlyphQuad& quad = result.quads[i];
        EXPECT_EQ(quad.codePoint, visible[i]) << i;
        EXPECT_FALSE(quad.isReplacement) << i;
        EXPECT_NE(quad.codePoint, Engine::Utf8::Replacement);
        EXPECT_GT(quad.x1, quad.x0);
        EXPECT_GT(quad.y1, quad.y0);
        EXPECT_GT(quad.x0, previousX) << "glyphs run left to right";
        previousX = quad.x0;
        // Quads sit on the one baseline: ink above it and (for descenders) a little below.
        EXPECT_LT(quad.y0, result.lines[0].baselineY);
        // Subtracting the negative descender moves below the baseline by its depth, and one more
        // pixel allows for rounding.
        EXPECT_LE(quad.y1, result.lines[0].baselineY - _font->Descender() + 1.0f);
        // The offset counts bytes, not characters. Cyrillic letters take two bytes each in UTF-8,
        // so the second letter of the text has offset 2.
        std::size_t offset = quad.sourceByte;
        EXPECT_EQ(Engine::Utf8::DecodeNext(text, offset), visible[i])
            << "sourceByte points at the code point";
    }
}

TEST_F(TextLayoutTest, BrokenUtf8AndMissingGlyphsDrawTheReplacementInsteadOfFailing) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "\xFFb"
    // would swallow the b. 0xFF can never start a sequence, and E2 82 is a three-byte sequence cut
    // short by the next character. Decoding gives five code points: a, U+FFFD, b, U+FFFD, 日, so
    // the two truncated bytes count as one error.
    const std::string text =
        "a\xFF"
        "b\xE2\x82"
        "日";
    const Engine::TextLayoutResult result = _layout.Layout(text);
    ASSERT_EQ(result.quads.size(), 5u);
    EXPECT_EQ(result.quads[1].codePoint, Engine::Utf8::Replacement);
    EXPECT_EQ(result.quads[3].codePoint, Engine::Utf8::Replacement);
    // Here the text is valid and the font lacks the character, so the flag is set. The decoding
    // errors above are recognised by their code point instead.
    EXPECT_TRUE(result.quads[4].isReplacement);
    // Equal widths indicate that both routes draw the same replacement picture.
    EXPECT_EQ(result.quads[4].x1 - result.quads[4].x0, result.quads[1].x1 - result.quads[1].x0);
}

TEST_F(TextLayoutTest, WrappingBreaksAtTheLastSpaceThatFitsAndKeepsEveryCodePoint) {
    struct Case {
        const char* text;
        const char* firstLine;  // the text of the first line, hanging spaces included
    };
    const Case cases[] = {
        {"Привет, мир", "Привет, "},
        {"Hello, world", "Hello, "},
        {"one two  three", "one two  "},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // Drops the trailing spaces: in "one two  " the last other character is at index 6, so
        // seven characters remain, "one two".
        const std::string firstWords =
            std::string(c.firstLine).substr(0, std::string(c.firstLine).find_last_not_of(' ') + 1);
        const float fullWidth = _layout.Measure(text).width;
        const float firstWidth = _layout.Measure(firstWords).width;
        ASSERT_LT(firstWidth, fullWidth);
        // Halfway between the two widths: with 80 for the first words and 140 for everything, the
        // limit is 110, which forces exactly one break.
        const float maxWidth =
            (firstWidth + fullWidth) / 2.0f;  // room for the first words, not all

        const Engine::TextLayoutResult result = _layout.Layout(text, {.maxWidth = maxWidth});
        ASSERT_EQ(result.lines.size(), 2u) << c.text;
        EXPECT_EQ(text.substr(result.lines[0].byteBegin,
                              result.lines[0].byteEnd - result.lines[0].byteBegin),
                  c.firstLine);
        EXPECT_FLOAT_EQ(result.lines[0].width, firstWidth) << "hanging spaces add no width";
        EXPECT_EQ(Rejoin(text, result), text);
        // Holds even when the hanging spaces reach past the limit, because they are not counted in
        // the width.
        EXPECT_LE(result.size.width, maxWidth);
        EXPECT_GT(result.lines[1].baselineY, result.lines[0].baselineY);
        // The second line starts at the left edge with its first letter, not a space.
        const Engine::GlyphQuad* secondLineFirst = nullptr;
        // Quads follow text order, so the first one at or past the second line's start byte is
        // that line's first visible glyph.
        for (const Engine::GlyphQuad& quad : result.quads) {
            if (quad.sourceByte >= result.lines[1].byteBegin) {
                secondLineFirst = &quad;
                break;
            }
        }
        ASSERT_NE(secondLineFirst, nullptr);
        // Spaces have no quad, so if the line began with a space the first quad would have a
        // larger offset than byteBegin and this would fail.
        EXPECT_EQ(secondLineFirst->sourceByte, result.lines[1].byteBegin);
        // The few pixels of slack cover the letter's left side bearing.
        EXPECT_LT(secondLineFirst->x0, 4.0f);
    }
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsBrokenBetweenCodePoints) {
    const std::string text = "Достопримечательность";
    // Room for six letters, plus a pixel so that rounding cannot push the sixth out. The word has
    // 21 letters, so three lines are the least to expect.
    const float maxWidth = _layout.Measure("Достоп").width + 1.0f;
    const Engine::TextLayoutResult result = _layout.Layout(text, {.maxWidth = maxWidth});

    ASSERT_GE(result.lines.size(), 3u);
    EXPECT_EQ(Rejoin(text, result), text);
    std::size_t codePoints = 0;
    for (const Engine::TextLine& line : result.lines) {
        const std::string_view piece =
            std::string_view(text).substr(line.byteBegin, line.byteEnd - line.byteBegin);
        // Each letter is two bytes, so a break in the middle of one would leave a stray byte that
        // decodes to the replacement character.
        EXPECT_EQ(Engine::Utf8::Decode(piece).find(Engine::Utf8::Replacement),
                  std::u32string::npos);
        // Every line must consume something, otherwise wrapping would not advance.
        EXPECT_GT(piece.size(), 0u);
        EXPECT_LE(line.width, maxWidth);
        codePoints += Engine::Utf8::CountCodePoints(piece);
    }
    EXPECT_EQ(codePoints, 21u);
    EXPECT_EQ(result.quads.size(), 21u);

    // Even a line too narrow for one glyph takes one code point per line rather than looping.
    const Engine::TextLayoutResult narrow = _layout.Layout("ЖЖЖ", {.maxWidth = 1.0f});
    EXPECT_EQ(narrow.lines.size(), 3u);
}

TEST_F(TextLayoutTest, CombiningMarksSitOnTheirLettersAndClustersStayWhole) {
    // A letter and its mark compose where the font has the composed letter.
    const Engine::TextLayoutResult composed = _layout.Layout("e\u0301");
    const Engine::TextLayoutResult precomposed = _layout.Layout("é");
    // One quad for two code points shows that the pair was composed before glyphs were chosen. The
    // position must then match the single-character spelling exactly.
    ASSERT_EQ(composed.quads.size(), 1u);
    ASSERT_EQ(precomposed.quads.size(), 1u);
    EXPECT_EQ(composed.quads[0].x0, precomposed.quads[0].x0);
    EXPECT_EQ(composed.quads[0].y0, precomposed.quads[0].y0);
    EXPECT_EQ(composed.quads[0].x1, precomposed.quads[0].x1);

    // Elsewhere (Russian stress marks, narrow and wide letters alike) the mark is centred over
    // its letter, above it, and takes no room.
    for (const char* base : {"а", "ы", "ю", "т", "q"}) {
        const std::string stressed = std::string(base) + "\u0301";
        const Engine::TextLayoutResult result = _layout.Layout(stressed);
        ASSERT_EQ(result.quads.size(), 2u) << base;
        const Engine::GlyphQuad& letter = result.quads[0];
        const Engine::GlyphQuad& mark = result.quads[1];
        // Half the sum of the two edges is the horizontal centre, so the centres may differ by two
        // pixels at most.
        EXPECT_NEAR((mark.x0 + mark.x1) / 2, (letter.x0 + letter.x1) / 2, 2.0f) << base;
        // The bottom of the mark must not reach below the top of the letter, give or take a pixel.
        EXPECT_LE(mark.y1, letter.y0 + 1.0f) << base;
        // The mark's own bytes begin at 2 after a Cyrillic letter and at 1 after q, yet it reports
        // the start of the cluster.
        EXPECT_EQ(mark.sourceByte, 0u) << "the mark belongs to its letter's cluster";
        EXPECT_FLOAT_EQ(result.size.width, _layout.Measure(base).width) << base;
    }

    // However narrow the line, a letter keeps its mark and a ligature is not split.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // At a limit of one pixel every cluster gets a line of its own, so the expected lists show the
    // cluster boundaries. The second entry relies on the font joining f and i into one glyph.
    const Case cases[] = {
        {"за\u0301мок", {"з", "а\u0301", "м", "о", "к"}},
        {"fit", {"fi", "t"}},
    };
    for (const Case& c : cases) {
        const Engine::TextLayoutResult narrow = _layout.Layout(c.text, {.maxWidth = 1.0f});
        std::vector<std::string> lines;
        for (const Engine::TextLine& line : narrow.lines)
            lines.push_back(c.text.substr(line.byteBegin, line.byteEnd - line.byteBegin));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndEmptyLinesStillTakeHeight) {
    const float lineHeight = _font->LineHeight();
    // The height of one line is measured separately, as it need not equal the distance between
    // baselines. Each further line adds one lineHeight, so "a\n\nb" is one single plus two steps.
    const float single = _layout.Measure("x").height;
    EXPECT_EQ(_layout.Measure("").height, 0.0f);
    EXPECT_FLOAT_EQ(_layout.Measure("a\nb").height, single + lineHeight);
    EXPECT_FLOAT_EQ(_layout.Measure("a\n\nb").height, single + 2 * lineHeight);
    // A trailing newline opens a last, empty line, which counts towards the height.
    EXPECT_FLOAT_EQ(_layout.Measure("a\n").height, single + lineHeight);
    EXPECT_FLOAT_EQ(_layout.Measure("a\nbbb").width, _layout.Measure("bbb").width);

    // Splits into four lines: the first word with its carriage return, an empty one, the third
    // word, and an empty one after the final newline.
    const std::string text = "Первая\r\n\nтретья\n";
    const Engine::TextLayoutResult result = _layout.Layout(text, {.lineSpacing = 1.5f});
    ASSERT_EQ(result.lines.size(), 4u);
    // Only newlines are restored by the helper, so a match means that the carriage return stayed
    // inside the first line's byte range.
    EXPECT_EQ(Rejoin(text, result), text);
    EXPECT_NEAR(result.lines[2].baselineY - result.lines[0].baselineY, 2 * 1.5f * lineHeight, 1.0f);
    EXPECT_EQ(result.quads.size(), 12u) << "the carriage return draws nothing";

    // A spacing of zero would stack all lines on one baseline, and it is rejected with an
    // exception.
    EXPECT_THROW(_layout.Layout("x", {.lineSpacing = 0.0f}), std::invalid_argument);
}

TEST_F(TextLayoutTest, MeasuringWideLettersGivesMoreThanNarrowOnes) {
    EXPECT_GT(_layout.Measure("WW").width, _layout.Measure("ii").width * 1.5f);
    EXPECT_GT(_layout.Measure("ЖЖ").width, _layout.Measure("ii").width * 1.5f);
    // Height depends on the number of lines and the font, not on which letters are used.
    EXPECT_FLOAT_EQ(_layout.Measure("WW").height, _layout.Measure("ii").height);
    // Kerning pulls "AV" tighter than the two letters' advances.
    EXPECT_LT(_layout.Measure("AV").width, _layout.Measure("A").width + _layout.Measure("V").width);
    // The layout agrees with the measure.
    EXPECT_FLOAT_EQ(_layout.Layout("WW ii").size.width, _layout.Measure("WW ii").width);
}

TEST_F(TextLayoutTest, AlignedTextSitsWhereItsAlignmentPutsItInTheBox) {
    using H = Engine::HorizontalAlignment;
    using V = Engine::VerticalAlignment;
    const float boxWidth = 600.0f;
    const float boxHeight = 300.0f;
    const std::string text = "Привет,\nмир";
    const Engine::TextSize size = _layout.Measure(text);

    struct Case {
        H horizontal;
        V vertical;
        float expectedLeft;  // of the text block
        float expectedTop;
    };
    // For a block 200 wide in the 600 box, the expected left edge is 0, 200 or 400 for left,
    // centre and right. The vertical cases work the same way.
    const Case cases[] = {
        {H::Left, V::Top, 0.0f, 0.0f},
        {H::Center, V::Middle, (boxWidth - size.width) / 2, (boxHeight - size.height) / 2},
        {H::Right, V::Bottom, boxWidth - size.width, boxHeight - size.height},
    };
    for (const Case& c : cases) {
        const Engine::TextLayoutResult result = _layout.Layout(text, {.boxWidth = boxWidth,
                                                                      .boxHeight = boxHeight,
                                                                      .horizontal = c.horizontal,
                                                                      .vertical = c.vertical});
        EXPECT_NEAR(result.originX, c.expectedLeft, 0.5f);
        EXPECT_NEAR(result.originY, c.expectedTop, 0.5f);
        ASSERT_EQ(result.lines.size(), 2u);
        for (const Engine::TextLine& line : result.lines) {
            const float expectedX = c.horizontal == H::Left     ? 0.0f
                                    : c.horizontal == H::Center ? (boxWidth - line.width) / 2
                                                                : boxWidth - line.width;
            EXPECT_NEAR(line.x, expectedX, 0.5f);
        }
    }

    // Centred ink is centred in the box to within the glyphs' side bearings.
    const Engine::TextLayoutResult centred = _layout.Layout("Привет, мир", {.boxWidth = boxWidth,
                                                                            .boxHeight = boxHeight,
                                                                            .horizontal = H::Center,
                                                                            .vertical = V::Middle});
    const Bounds ink = InkBounds(centred);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2, boxWidth / 2, 3.0f);
    // The vertical tolerance is looser and scales with the font, because the line's height
    // includes ascender and descender room that the ink does not fill evenly.
    EXPECT_NEAR((ink.y0 + ink.y1) / 2, boxHeight / 2, 0.15f * _font->LineHeight());
    EXPECT_GT(ink.x0, 0.0f);
    EXPECT_LT(ink.x1, boxWidth);
}

TEST_F(TextLayoutTest, CentringWithoutABoxAlignsLinesWithinTheWidestOne) {
    const Engine::TextLayoutResult result =
        _layout.Layout("WWWWWW\nii", {.horizontal = Engine::HorizontalAlignment::Center});
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_NEAR(result.lines[0].x, 0.0f, 0.5f);
    // Without a box the widest line sets the width, so the short line's midpoint must fall on the
    // midpoint of the first.
    EXPECT_NEAR(result.lines[1].x + result.lines[1].width / 2, result.lines[0].width / 2, 0.5f);
}

TEST_F(TextLayoutTest, LayingOutAgainIntoTheSameResultReplacesIt) {
    Engine::TextLayoutResult result;
    _layout.Layout("Длинная строка текста", {}, result);
    // Taken after the longer text, so the two quads that follow fit into the existing storage.
    // Assigning a freshly built vector would normally change this number.
    const std::size_t capacity = result.quads.capacity();
    _layout.Layout("Да", {}, result);
    EXPECT_EQ(result.quads.size(), 2u);
    EXPECT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.quads.capacity(), capacity) << "buffers are reused, not reallocated";
    _layout.Layout("", {}, result);
    EXPECT_TRUE(result.quads.empty());
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.size.width, 0.0f);
}

}  // namespace
