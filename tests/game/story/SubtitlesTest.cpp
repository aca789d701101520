/*
 * Follows one notice line frame by frame and compares its text and its alpha with the expected
 * fade in, hold and fade out. Show acts at once on the text and the starting alpha, and the frames
 * stepped afterwards move the sequence on. Most cases rest on one rule: a text equal to the
 * current one is ignored until its sequence has ended, while a different one replaces it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/interaction/LevelFixture.h"

namespace {

using Game::Story::Subtitles;

// A line with _showTime 1 and _duration 1, stepped in frames of 0.5 s: a text shown after a frame
// is at these alphas after each following frame.
const std::vector<float> FullSequence = {0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f};

class SubtitlesTest : public Tests::LevelFixture {
protected:
    void SetUp() override {
        Load({Tests::NoticeLine(1.0f, 1.0f)});
        world.Step(0.5);
    }
    // Samples after each step, so the alpha before the first step is not in the list. With a 1 s
    // fade and 0.5 s frames each fading frame changes alpha by 0.5: two frames up, two held, two
    // down. These values are exact in binary and can be compared with ==.
    std::vector<float> Alphas(int frames) {
        std::vector<float> alphas;
        for (int i = 0; i < frames; ++i) {
            world.Step(0.5);
            alphas.push_back(NoticeAlpha());
        }
        return alphas;
    }
};

TEST_F(SubtitlesTest, StartsInvisible) {
    EXPECT_EQ(NoticeAlpha(), 0.0f);
    EXPECT_FALSE(NoticeShowing());
}

TEST_F(SubtitlesTest, FadesInHoldsAndFadesOut) {
    Subtitles::Show("You found a small key");
    EXPECT_EQ(NoticeText(), "You found a small key");
    EXPECT_EQ(NoticeAlpha(), 0.0f);
    EXPECT_TRUE(NoticeShowing());
    EXPECT_EQ(Alphas(6), FullSequence);
    EXPECT_FALSE(NoticeShowing());
    EXPECT_EQ(NoticeText(), "You found a small key");  // kept, invisible
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(SubtitlesTest, TheSameTextAgainChangesNothingAtAnyStage) {
    struct Case {
        const char* stage;
        int framesBefore;
    };
    for (Case c :
         {Case{"same frame", 0}, Case{"fading in", 1}, Case{"held", 3}, Case{"fading out", 5}}) {
        SCOPED_TRACE(c.stage);
        Subtitles::Show("Ящик заперт");
        std::vector<float> alphas = Alphas(c.framesBefore);
        Subtitles::Show("Ящик заперт");
        // Both parts always add up to six frames, so a restart at any stage would show as a
        // shifted sequence.
        for (float a : Alphas(6 - c.framesBefore)) alphas.push_back(a);
        EXPECT_EQ(alphas, FullSequence);
        EXPECT_FALSE(NoticeShowing());
    }
}

TEST_F(SubtitlesTest, NoTextOrAnEmptyTextIsIgnoredEvenWhileShowing) {
    Subtitles::Show("");
    Subtitles::Show(std::nullopt);
    EXPECT_FALSE(NoticeShowing());
    EXPECT_EQ(NoticeText(), "");

    Subtitles::Show("A");
    std::vector<float> alphas = Alphas(2);
    Subtitles::Show("");
    Subtitles::Show(std::nullopt);
    for (float a : Alphas(4)) alphas.push_back(a);
    EXPECT_EQ(alphas, FullSequence);
    EXPECT_EQ(NoticeText(), "A");
}

TEST_F(SubtitlesTest, ADifferentTextCutsTheRunningOneOffAndStartsFromInvisible) {
    Subtitles::Show("A");
    Alphas(3);
    ASSERT_EQ(NoticeAlpha(), 1.0f);  // held
    Subtitles::Show("B");
    // Drops to 0 within Show itself, before any frame is stepped.
    EXPECT_EQ(NoticeAlpha(), 0.0f);
    EXPECT_EQ(NoticeText(), "B");
    EXPECT_EQ(*Get<Subtitles>("Overlay/Notice").CurrentText(), "B");
    EXPECT_EQ(Alphas(6), FullSequence);
    EXPECT_FALSE(NoticeShowing());
}

TEST_F(SubtitlesTest, ATextCanBeShownAgainOnceItsSequenceEnded) {
    Subtitles::Show("A");
    // Six frames run the sequence to its end, which frees the text to be shown again.
    Alphas(6);
    Subtitles::Show("A");
    EXPECT_TRUE(NoticeShowing());
    EXPECT_EQ(Alphas(6), FullSequence);
}

TEST_F(SubtitlesTest, WithoutFadeTimeTheTextIsFullyVisibleAtOnceAndVanishesAfterTheHold) {
    Load({Tests::NoticeLine(0.0f, 1.0f)});
    world.Step(0.5);
    Subtitles::Show("A");
    EXPECT_EQ(NoticeAlpha(), 1.0f);
    // The 1 s hold takes two frames, and the second already hides the text, with no half-visible
    // frame between.
    EXPECT_EQ(Alphas(2), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FALSE(NoticeShowing());
}

TEST_F(SubtitlesTest, ALineStoppedFromOutsideRefusesTheSameTextUntilAnotherComes) {
    Subtitles::Show("A");
    Alphas(1);
    Engine::SceneObject& overlay = *world.Find("Overlay");
    // Deactivating stops the sequence at alpha 0.5, and activating does not resume it. "A" is
    // still the current text, so showing it again is ignored and the alpha stays at 0.5 until "B"
    // comes.
    overlay.SetActive(false);
    overlay.SetActive(true);
    Subtitles::Show("A");
    EXPECT_EQ(Alphas(4), (std::vector<float>(4, 0.5f)));
    EXPECT_TRUE(NoticeShowing());
    Subtitles::Show("B");
    EXPECT_EQ(Alphas(6), FullSequence);
}

TEST_F(SubtitlesTest, TheLineCreatedLastWinsAndAGoneLineIsIgnored) {
    std::string second = Tests::NoticeLine(1.0f, 1.0f);
    // Renames the root, the first match in the text, so that the two lines have different paths.
    second.replace(second.find("Overlay"), 7, "Overlay2");
    Load({Tests::NoticeLine(1.0f, 1.0f), second});
    Subtitles::Show("A");
    EXPECT_EQ(Get<Engine::TextLabel>("Overlay2/Notice").Text(), "A");
    EXPECT_EQ(NoticeText(), "");

    Load({R"({ "name": "Empty" })"});
    Subtitles::Show("B");
    world.Step(0.5);
    // The streamed part is evaluated only on failure, when there is a first entry to read.
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

TEST_F(SubtitlesTest, IsShownByCodeRunningInsideAFrame) {
    InNextFrame([] { Subtitles::Show("A"); }, 0.5);
    // The frame in which Show is called does not count towards the fade; its 0.5 s would otherwise
    // give 0.5 here.
    EXPECT_EQ(NoticeAlpha(), 0.0f);
    EXPECT_EQ(Alphas(6), FullSequence);
}

}  // namespace
