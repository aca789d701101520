#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/story/StorySubtitles.h"
#include "tests/engine/level/UnsetFields.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Game::Story::StorySubtitles;

// The story line as levels place it: Overlay/Story with its group and label.
std::string StoryLine(float showTime, const std::string& name = "Overlay") {
    return R"({ "name": ")" + name + R"(", "children": [ { "name": "Story", "components": [
        { "type": "FadeGroup" }, { "type": "TextLabel" },
        { "type": "StorySubtitles", "fields": { "_subtitleText": ".:TextLabel", "_canvasGroup": ".:FadeGroup",
          "_showTime": )" +
           std::to_string(showTime) + "} } ] } ] }";
}

// A silent clip of exactly `seconds`: the narrator's voice whose length spreads the pieces.
std::shared_ptr<Engine::AudioClip> VoiceClip(double seconds) {
    // The clip lengths used here give whole sample counts, such as 5.125 s * 8000 = 41000, so the
    // cast drops nothing and Length() can match the requested time exactly.
    const int rate = 8000;
    return Engine::AudioClip::FromSamples(
        "voice.wav", rate, 1, std::vector<int16_t>(static_cast<std::size_t>(seconds * rate), 0));
}

class StorySubtitlesTest : public Tests::LevelFixture {
protected:
    void SetUp() override {
        Load({StoryLine(1.0f)});
        world.Step(0.25);
    }

    StorySubtitles& Line(const std::string& root = "Overlay") {
        return Get<StorySubtitles>(root + "/Story");
    }
    std::string Label() { return Get<Engine::TextLabel>("Overlay/Story").Text(); }
    float Alpha() { return Get<Engine::FadeGroup>("Overlay/Story").Alpha(); }

    // What the player sees this frame: "piece index @ alpha", or "-" once the line is idle.
    std::string Seen() {
        if (!Line().CurrentText()) return "-";
        const auto& pieces = Line().Pieces();
        // Looks for the first piece equal to the label. If none matches, the label itself is
        // printed after a "?", so a failed comparison shows the stray text. %g shortens 1.0 to "1"
        // and keeps 0.25 as it is.
        std::size_t index = 0;
        while (index < pieces.size() && pieces[index] != Label()) ++index;
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%g", Alpha());
        return (index < pieces.size() ? std::to_string(index) : "?" + Label()) + "@" + alpha;
    }

    // Shows `text` from inside a frame of `delta`, as the story teller does, and records what is
    // seen in that frame and in each of the following `frames`.
    std::vector<std::string> ShowAndWatch(const std::string& text, float duration, int frames,
                                          double delta) {
        // The result has `frames` + 1 entries: index 0 is the frame in which Show ran, index n the
        // nth frame after it.
        std::vector<std::string> seen;
        InNextFrame([&] { StorySubtitles::Show(text, duration); }, delta);
        seen.push_back(Seen());
        for (int i = 0; i < frames; ++i) {
            world.Step(delta);
            seen.push_back(Seen());
        }
        return seen;
    }
};

std::vector<std::string> Repeat(const std::string& frame, int count) {
    return std::vector<std::string>(count, frame);
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(StorySubtitlesTest, CutsTextIntoSentencesAndPiecesByCharactersNotBytes) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> sentences;
        std::vector<std::string> pieces;
    } cases[] = {
        {"three sentences, the first piece closed at 24",
         "Hello. Is anyone here? I must get out.",
         {"Hello.", " Is anyone here?", " I must get out."},
         {"Hello.  Is anyone here? ", " I must get out. "}},
        // 18 letters + blank = 19: still open. Counted in bytes the first sentence alone is 34.
        {"Russian: 19 characters do not close a piece",
         "Здесь очень темно. Кого нет? Мне нужно уходить.",
         {"Здесь очень темно.", " Кого нет?", " Мне нужно уходить."},
         {"Здесь очень темно.  Кого нет? ", " Мне нужно уходить. "}},
        {"Russian: 19 letters + blank = 20 close a piece",
         "Кто-то стоит рядом. Беги!",
         {"Кто-то стоит рядом.", " Беги!"},
         {"Кто-то стоит рядом. ", " Беги! "}},
        {"English: 19 + blank = 20 close a piece",
         "Someone is near me. Run!",
         {"Someone is near me.", " Run!"},
         {"Someone is near me. ", " Run! "}},
        {"an ellipsis is three sentences, every one counted",
         "Wait... What?",
         {"Wait.", ".", ".", " What?"},
         {"Wait. . .  What? "}},
        {"no terminator: one sentence and one piece",
         "дверь не открывается",
         {"дверь не открывается"},
         {"дверь не открывается "}},
        {"a tail without terminator is the last sentence",
         "Тише! кто-то идёт",
         {"Тише!", " кто-то идёт"},
         {"Тише!  кто-то идёт "}},
        {"white-space sentences are skipped; line breaks are ordinary",
         "Run!\n? Now.\t\u00a0",
         {"Run!", "\n?", " Now.", "\t\u00a0"},
         {"Run! \n?  Now. "}},
        {"one long sentence is one piece, never cut",
         "This sentence is far longer than twenty characters.",
         {"This sentence is far longer than twenty characters."},
         {"This sentence is far longer than twenty characters. "}},
        // 18 code points, 19 UTF-16 units with the emoji (outside the basic plane), + blank = 20.
        {"a character beyond the basic plane counts two",
         "Someone is near \U0001F600. Run!",
         {"Someone is near \U0001F600.", " Run!"},
         {"Someone is near \U0001F600. ", " Run! "}},
        {"a malformed byte is one replacement character",
         "Bad \xff byte.",
         {"Bad \xef\xbf\xbd byte."},
         {"Bad \xef\xbf\xbd byte. "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StorySubtitles::Show(c.text, 1.0f);
        EXPECT_EQ(Line().Sentences(), c.sentences);
        EXPECT_EQ(Line().Pieces(), c.pieces);
        EXPECT_EQ(Label(), c.pieces.front());
        EXPECT_EQ(Line().CurrentText(), c.text);
    }
}

TEST_F(StorySubtitlesTest, FadesInShowsEachPieceForItsShareOfTheClipAndFadesOut) {
    // Pieces of 30 and 20 characters over a 5 s clip: 3 s and 2 s, after a 1 s fade in.
    const std::string text = "Здесь очень темно. Кого нет? Мне нужно уходить.";
    auto seen = ShowAndWatch(text, static_cast<float>(VoiceClip(5.0)->Length()), 29, 0.25);
    // At 0.25 s a frame, 1 s of fade takes 4 frames, 3 s for piece 0 takes 12 and 2 s for piece 1
    // takes 8. The fade out begins at full alpha, so piece 1 is seen at 1 for 9 frames in a row.
    EXPECT_EQ(seen, Join({{"0@0", "0@0.25", "0@0.5", "0@0.75"},
                          Repeat("0@1", 12),
                          Repeat("1@1", 8),
                          {"1@1", "1@0.75", "1@0.5", "1@0.25"},
                          {"-", "-"}}));
    EXPECT_EQ(Label(), " Мне нужно уходить. ");  // the last piece stays, invisible
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(StorySubtitlesTest, PieceSharesFollowTheClipLengthAtAnyFrameRate) {
    struct Case {
        const char* text;
        double clip;
        double delta;
        int piece1Frame;  // frames after the show frame at which piece 1 appears
        int idleFrame;    // ... and at which the line is idle again
    } cases[] = {
        // 24 and 17 of 41 characters over 5.125 s: 3 s and 2.125 s, after a fade in of 1 s.
        {"Hello. Is anyone here? I must get out.", 5.125, 0.125, 8 + 24, 8 + 24 + 17 + 8},
        // The same text over half the clip at twice the frame rate: 1.5 s and 1.0625 s.
        {"Hello. Is anyone here? I must get out.", 2.5625, 0.0625, 16 + 24, 16 + 24 + 17 + 16},
        // 30 and 20 of 50 characters over 2.5 s: 1.5 s and 1 s.
        {"Здесь очень темно. Кого нет? Мне нужно уходить.", 2.5, 0.125, 8 + 12, 8 + 12 + 8 + 8},
        // 22 and 17 of 39 UTF-16 units (the emoji is two) over 4.875 s: 2.75 s and 2.125 s.
        {"Hello. Is anyone \U0001F600? I must get out.", 4.875, 0.125, 8 + 22, 8 + 22 + 17 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" over ") + std::to_string(c.clip));
        Load({StoryLine(1.0f)});
        world.Step(c.delta);
        auto seen = ShowAndWatch(c.text, static_cast<float>(VoiceClip(c.clip)->Length()),
                                 c.idleFrame + 1, c.delta);
        ASSERT_EQ(seen.at(c.piece1Frame - 1), "0@1");
        EXPECT_EQ(seen.at(c.piece1Frame), "1@1");
        EXPECT_NE(seen.at(c.idleFrame - 1), "-");
        EXPECT_EQ(seen.at(c.idleFrame), "-");
    }
}

TEST_F(StorySubtitlesTest, ANewTextCutsTheRunningOneOffAndStartsFromInvisible) {
    const std::string a =
        "First piece is long enough. Second piece is long too. Third piece never shows.";
    // The pieces have 28, 27 and 26 of 81 characters. Piece 0 thus gets about 1.04 s, which runs
    // out only in its fifth frame, and the ninth frame after Show is the first one of piece 1.
    ShowAndWatch(a, 3.0f, 4 + 4 + 1, 0.25);  // fade in, piece 0, and into piece 1
    ASSERT_EQ(Seen(), "1@1");
    // Copied now, because the next Show replaces the pieces.
    std::string thirdOfA = Line().Pieces().at(2);

    // Two pieces of 20 characters over 2 s: 1 s each.
    const std::string b = "Кто-то стоит рядом. Мне нужно уходить.";
    auto seen = ShowAndWatch(b, 2.0f, 16, 0.25);
    EXPECT_EQ(Line().Sentences().front(), "Кто-то стоит рядом.");
    EXPECT_EQ(seen, Join({{"0@0", "0@0.25", "0@0.5", "0@0.75"},
                          Repeat("0@1", 4),
                          Repeat("1@1", 4),
                          {"1@1", "1@0.75", "1@0.5", "1@0.25"},
                          {"-"}}));
    // Had the first text's routine gone on running, it would have put its third piece on the label
    // by now.
    EXPECT_NE(Label(), thirdOfA);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(StorySubtitlesTest, TheTextOnScreenIsNotRestartedButCanBeShownAgainOnceItEnded) {
    const std::string text = "Hello. Is anyone here? I must get out.";
    const int frames = 24;
    auto once = ShowAndWatch(text, 2.0f, frames, 0.25);
    ASSERT_EQ(once.back(), "-");

    // -1: twice in the same frame; then while fading in, in piece 0, in piece 1, fading out.
    for (int framesBefore : {-1, 0, 2, 6, 10, 14}) {
        SCOPED_TRACE(framesBefore);
        std::vector<std::string> seen;
        if (framesBefore < 0) {
            // The comma runs the calls left to right, so the 2 s request comes first. The 9 s of
            // the repeat would visibly stretch the timeline if it restarted or retimed the text.
            InNextFrame([&] { StorySubtitles::Show(text, 2.0f), StorySubtitles::Show(text, 9.0f); },
                        0.25);
            seen.push_back(Seen());
        } else {
            seen = ShowAndWatch(text, 2.0f, framesBefore, 0.25);
            InNextFrame([&] { StorySubtitles::Show(text, 9.0f); }, 0.25);
            seen.push_back(Seen());
        }
        // Runs on to the length of the reference, not just to compare equal lists: the line must
        // be idle again before the next round, or its Show would be ignored as a repeat.
        while (seen.size() < once.size()) {
            world.Step(0.25);
            seen.push_back(Seen());
        }
        EXPECT_EQ(seen, once);
    }
}

TEST_F(StorySubtitlesTest, NoTextEmptyOrBlankTextIsIgnoredEvenWhileShowing) {
    StorySubtitles::Show(std::nullopt, 1.0f);
    StorySubtitles::Show("", 1.0f);
    StorySubtitles::Show(" \n\t ", 1.0f);
    EXPECT_FALSE(Line().CurrentText());
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);

    const std::string text = "Hello. Is anyone here? I must get out.";
    auto once = ShowAndWatch(text, 2.0f, 24, 0.25);
    auto seen = ShowAndWatch(text, 2.0f, 3, 0.25);
    // These calls come during the fade in, where a text that was accepted would cut the running
    // one off. U+3000 is a blank outside ASCII, so the check for blank text has to know Unicode
    // spaces.
    for (const char* ignored : {"", "   ", "\u3000\n"}) StorySubtitles::Show(ignored, 1.0f);
    StorySubtitles::Show(std::nullopt, 1.0f);
    while (seen.size() < once.size()) {
        world.Step(0.25);
        seen.push_back(Seen());
    }
    EXPECT_EQ(seen, once);
    EXPECT_EQ(Line().Pieces(),
              (std::vector<std::string>{"Hello.  Is anyone here? ", " I must get out. "}));
}

TEST_F(StorySubtitlesTest, WithoutFadeOrDurationEveryStepTakesOneFrame) {
    Load({StoryLine(0.0f)});
    world.Step(0.25);
    // _showTime 0: fully visible at once; duration 0: each piece still gets its own frame.
    auto seen = ShowAndWatch("Hello. Is anyone here? I must get out.", 0.0f, 3, 0.25);
    EXPECT_EQ(seen, (std::vector<std::string>{"0@1", "1@1", "-", "-"}));
    EXPECT_EQ(Alpha(), 0.0f);

    // A negative or broken length gives each piece one frame instead of never ending.
    for (float broken : {-3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // NaN < 0 is false, so NaN gets the second text, a single piece of 17 characters; the
        // negative length gets one of two pieces. Comparisons with NaN are false, so a wait for a
        // NaN time to be reached would never end. Three more frames are enough for either text to
        // finish.
        seen = ShowAndWatch(broken < 0 ? "Один. Два три четыре пять шесть. Семь." : "Wait... What?",
                            broken, 3, 0.25);
        EXPECT_EQ(seen.back(), "-");
    }
}

TEST_F(StorySubtitlesTest, TheLineCreatedLastWinsAndAGoneLineIsIgnored) {
    Load({StoryLine(1.0f), StoryLine(1.0f, "Overlay2")});
    StorySubtitles::Show("Hello there.", 1.0f);
    EXPECT_EQ(Get<Engine::TextLabel>("Overlay2/Story").Text(), "Hello there. ");
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Get<Engine::FadeGroup>("Overlay/Story").Alpha(), 0.0f);

    // Loading another level takes both lines away, and Show must then find no line instead of
    // reaching for the last one.
    Load({R"({ "name": "Empty" })"});
    StorySubtitles::Show("Anyone?", 1.0f);
    world.Step(0.25);
    // The streamed message is evaluated only if the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

TEST_F(StorySubtitlesTest, AnUnsetLabelOrGroupFailsTheLevelNamingEach) {
    levels.texts["Test"] = Tests::LevelOf(
        {R"({ "name": "Bare", "components": [ { "type": "StorySubtitles", "fields": { "_showTime": 0.5 } } ] })"});
    EXPECT_TRUE(LevelTest::NamesUnsetFields(world.LoadLevelNow("Test"), "Test.json", "Bare",
                                            "StorySubtitles", {"_subtitleText", "_canvasGroup"}));
}

TEST_F(StorySubtitlesTest, AMistypedFieldFailsTheLevelNamingFileObjectAndField) {
    levels.texts["Test"] = Tests::LevelOf(
        {R"({ "name": "Story", "components": [ { "type": "StorySubtitles", "fields": { "_showTime": "slow" } } ] })"});
    std::string error = world.LoadLevelNow("Test");
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find("object \"Story\", component StorySubtitles, field \"_showTime\""),
              std::string::npos)
        << error;
}

}  // namespace
