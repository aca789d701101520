// The frame-rate meter's numbers and colour for chosen frame times.

#include <gtest/gtest.h>

#include "engine/ui/TextLabel.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Feeds the meter frames of known length and reads back what it wrote to its label. The meter
// keeps the rates of the last ten frames, shows their rounded average and their minimum, and takes
// its colour from the gradient, with 50 as the start and 60 as the end. That history carries over
// between calls of At within a test, so the order and the frame counts of those calls decide each
// expected value.
const glm::vec4 Red{1, 0, 0, 1}, Green{0, 1, 0, 1};

class FpsMeterTest : public EffectsTest::EffectsFixture {
protected:
    void SetUp() override {
        Load({R"({ "name": "Meter", "components": [ { "type": "TextLabel" },
                   { "type": "FpsMeter", "fields": { "_text": ".:TextLabel",
                     "fpsGradient": [ { "time": 0, "color": "#FF0000" }, { "time": 1, "color": "#00FF00" } ] } } ] })"});
    }
    void TearDown() override { EXPECT_EQ(Failures(), std::vector<std::string>{}); }
    void At(double fps, int frames) { Steps(frames, 1.0 / fps); }
    std::string Text() { return Get<Engine::TextLabel>("Meter").Text(); }
    glm::vec4 Color() { return Get<Engine::TextLabel>("Meter").Color(); }
};

TEST_F(FpsMeterTest, AsksForSixtyFramesPerSecond) {
    // No frame is stepped here, so loading the level must be enough to set the rate.
    EXPECT_EQ(world.Clock().TargetFrameRate(), 60);
}

TEST_F(FpsMeterTest, SteadyRatesShowThemselvesAndTheGradientsEnds) {
    // The colour position is (fps - 50) / 10, held to 0..1: 55 gives 0.5, an equal mix, while 45
    // stays red and 120 stays green.
    struct Case {
        double fps;
        const char* text;
        glm::vec4 color;
    } cases[] = {{60, "60\nmin 60", Green},
                 {45, "45\nmin 45", Red},
                 {120, "120\nmin 120", Green},
                 {50, "50\nmin 50", Red},
                 {55, "55\nmin 55", {0.5f, 0.5f, 0, 1}}};
    for (auto& c : cases) {
        // Ten frames push out the previous case's rates.
        At(c.fps, 10);
        EXPECT_EQ(Text(), c.text) << c.fps;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(Color()[i], c.color[i], 1e-5f) << c.fps;
    }
}

TEST_F(FpsMeterTest, OneSlowFrameLowersTheAverageAndShowsAsTheMinimumForTenFrames) {
    At(60, 9);
    // Rates are averaged, not frame times: (9 * 60 + 30) / 10 = 57, whereas ten frames over their
    // total time would give about 54.5.
    At(30, 1);
    EXPECT_EQ(Text(), "57\nmin 30");
    const glm::vec4 c = Color();  // (57 - 50) / 10 along red to green
    EXPECT_NEAR(c.r, 0.3f, 1e-5f);
    EXPECT_NEAR(c.g, 0.7f, 1e-5f);
    At(60, 9);
    EXPECT_EQ(Text(), "57\nmin 30") << "still the oldest of the last ten";
    At(60, 1);
    EXPECT_EQ(Text(), "60\nmin 60");
}

TEST_F(FpsMeterTest, AnAverageExactlyHalfWayGoesToTheEvenNumber) {
    At(59, 5);
    At(60, 5);
    EXPECT_EQ(Text(), "60\nmin 59") << "59.5";
    // These ten frames replace the whole history, leaving five of 58 and five of 59. Rounding
    // halves upward would show 59 here.
    At(58, 5);
    At(59, 5);
    EXPECT_EQ(Text(), "58\nmin 58") << "58.5";
}

TEST_F(FpsMeterTest, FirstFramesAverageWhatThereIs) {
    At(40, 1);
    EXPECT_EQ(Text(), "40\nmin 40");
    // (40 + 60) / 2 = 50; the divisor is the number of frames seen so far, not ten.
    At(60, 1);
    EXPECT_EQ(Text(), "50\nmin 40");
}

TEST_F(FpsMeterTest, APausedGameStillMeasuresRealFrameTime) {
    world.Clock().SetTimeScale(0.0f);
    At(60, 10);
    EXPECT_EQ(Text(), "60\nmin 60");
    world.Step(0.0);  // a frame that took no time has no rate and is skipped
    EXPECT_EQ(Text(), "60\nmin 60");
}

}  // namespace
