/*
 * Runs the actions that start sounds and change pitch on audio sources in small JSON scenes, with
 * clips the fixture writes beforehand. Starts are read from the fixture's played list, where a
 * one-shot carries a leading "+" and a normal start is the bare path. The list and the captured
 * log outlive a Load, so tests that load several scenes clear them in between. The pitch tests
 * build on the same fixture and compare the sources' pitch frame by frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "game/actions/PlaySoundAction.h"
#include "game/actions/SetPitchAction.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

using Engine::LogLevel;

class SoundActionsTest : public ActionTest::ActionFixture {
protected:
    // The clips are written before a scene refers to them. The lengths matter: 0.3 is over after a
    // few steps, while 2.0 still sounds across several runs in a row.
    SoundActionsTest() {
        for (const char* clip : {"a", "b", "c"}) WriteClip(clip, 0.3);
        WriteClip("long", 2.0);
    }

    // A radio with its own source (authored at pitch 0.7) and a sound action with the given fields.
    void LoadRadio(const std::string& fields) {
        // The fields are pasted in as they are, so they must be JSON members separated by commas,
        // without a comma at the end.
        Load(
            {R"({ "name": "Radio", "components": [ { "type": "AudioSource", "fields": { "_pitch": 0.7 } },
                  { "type": "PlaySoundAction", "fields": { )" +
             fields + "} } ] }"});
    }
    // Looked up anew on each call, so that after a second Load it yields the radio of the new
    // scene.
    Game::PlaySoundAction& Action() { return Get<Game::PlaySoundAction>("Radio"); }
    Engine::AudioSource& Source() { return Get<Engine::AudioSource>("Radio"); }
};

// A bare JSON member without a closing comma, so it has to come last in the fields.
const char* const ThreeClips = R"("_clips": ["sounds/a.wav", "sounds/b.wav", "sounds/c.wav"])";

// Five calls over three clips take the entries 0, 1, 2, 0, 1. Both start types used here play on
// every call; one that waits for the previous sound would drop calls and hide the order.
TEST_F(SoundActionsTest, OneByOnePlaysTheClipsInListOrderCyclically) {
    struct Case {
        const char* startType;
        std::vector<std::string> played;
    } cases[] = {
        {"NotWait",
         {"sounds/a.wav", "sounds/b.wav", "sounds/c.wav", "sounds/a.wav", "sounds/b.wav"}},
        {"PlayShot",
         {"+sounds/a.wav", "+sounds/b.wav", "+sounds/c.wav", "+sounds/a.wav", "+sounds/b.wav"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.startType);
        played.clear();
        LoadRadio(std::string(R"("_selectType": "OneByOne", "_startType": ")") + c.startType +
                  "\", " + ThreeClips);
        for (int call = 0; call < 5; ++call) RunInNextFrame(Action());
        EXPECT_EQ(played, c.played);
    }
}

// Each mode gets a freshly loaded radio, so WaitPrevious finds nothing playing and
// PlayOnlyOnceShot has not been used up.
TEST_F(SoundActionsTest, WithoutADelayTheSoundStartsBeforeRunReturnsInEveryMode) {
    for (const char* mode : {"WaitPrevious", "NotWait", "PlayShot", "PlayOnlyOnceShot"}) {
        SCOPED_TRACE(mode);
        played.clear();
        LoadRadio(std::string(R"("_startType": ")") + mode + R"(", "_clips": ["sounds/a.wav"])");
        // Counted inside the callback, because a count taken after the frame could not tell a
        // start within Run from one later in the same frame.
        std::size_t playedInsideRun = 0;
        InNextFrame([&] {
            Action().Run();
            playedInsideRun = played.size();
        });
        EXPECT_EQ(playedInsideRun, 1u);
    }
}

TEST_F(SoundActionsTest,
       WaitPreviousDropsACallWhileTheSourcePlaysWithoutAdvancingTheTurnOrThePitch) {
    // No _startType is given, so this also fixes WaitPrevious as the default. The pitch range is
    // wide so that a new draw by the dropped call would show as a changed value.
    LoadRadio(std::string(R"("_selectType": "OneByOne", "_pitch": { "_min": 0.5, "_max": 2 }, )") +
              ThreeClips);
    RunInNextFrame(Action());
    const float pitch = Source().Pitch();
    RunInNextFrame(Action());  // a.wav still sounds: lost, not queued
    EXPECT_EQ(Source().Pitch(), pitch);
    // Lets a.wav run out. A queued call would start b.wav in this time, and the assertion below
    // makes sure the third call is not dropped as well.
    Steps(10);
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/a.wav"}));
    ASSERT_FALSE(Source().IsPlaying());
    RunInNextFrame(Action());
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/a.wav", "sounds/b.wav"}))
        << "the dropped call kept b's turn";
}

TEST_F(SoundActionsTest, WaitPreviousAlsoWaitsForAOneShotOnTheSource) {
    LoadRadio(R"("_clips": ["sounds/a.wav"])");
    auto clip = assets.Load<Engine::AudioClip>("sounds/long.wav");
    // Started directly on the source, past the action. The action must judge by whether the source
    // is sounding at all, not by what it started itself.
    InNextFrame([&] { Source().PlayOneShot(clip); });
    RunInNextFrame(Action());
    EXPECT_EQ(played, (std::vector<std::string>{"+sounds/long.wav"}));
}

// With NotWait the second run replaces long.wav, which leaves one voice and b.wav as the source's
// clip. With PlayShot the three runs fall within the clip's length of 2.0, so three voices sound
// together.
TEST_F(SoundActionsTest, NotWaitCutsOffWhatPlaysAndPlayShotLayersOnTop) {
    LoadRadio(
        R"("_startType": "NotWait", "_selectType": "OneByOne", "_clips": ["sounds/long.wav", "sounds/b.wav"])");
    RunInNextFrame(Action());
    RunInNextFrame(Action());
    EXPECT_EQ(Source().Clip()->Path(), "sounds/b.wav");
    EXPECT_EQ(Source().PlayingVoiceCount(), 1);

    LoadRadio(R"("_startType": "PlayShot", "_clips": ["sounds/long.wav"])");
    for (int call = 0; call < 3; ++call) RunInNextFrame(Action());
    EXPECT_EQ(Source().PlayingVoiceCount(), 3);
    EXPECT_EQ(Source().Clip(), nullptr) << "a one-shot leaves the source's own clip alone";
}

// The one permitted call is used up when it is accepted, not when the sound starts: the call at
// 0.5 is ignored although nothing has played yet.
TEST_F(SoundActionsTest, PlayOnlyOnceShotIgnoresEveryLaterCallIncludingOneDuringItsDelay) {
    LoadRadio(R"("_startType": "PlayOnlyOnceShot", "_delay": 0.5, "_clips": ["sounds/a.wav"])");
    RunInNextFrame(Action(), 0.25);  // due at 0.75
    RunInNextFrame(Action(), 0.25);  // during the delay: ignored
    EXPECT_TRUE(played.empty());
    Steps(1, 0.25);
    EXPECT_EQ(played, (std::vector<std::string>{"+sounds/a.wav"}));
    // Eight steps add 2 seconds, well past the clip's 0.3, so the next call is refused for coming
    // later and not because the sound is still playing. The four steps after it outlast the delay
    // of 0.5.
    Steps(8, 0.25);
    RunInNextFrame(Action(), 0.25);
    Steps(4, 0.25);
    EXPECT_EQ(played, (std::vector<std::string>{"+sounds/a.wav"}));
}

TEST_F(SoundActionsTest, ThePitchIsDrawnFromTheRangeWhichIsOneUnlessAuthored) {
    LoadRadio(R"("_clips": ["sounds/a.wav"])");
    RunInNextFrame(Action());
    EXPECT_EQ(Source().Pitch(), 1.0f)
        << "the authored source pitch 0.7 is replaced by the default range";

    // NotWait keeps calls from being dropped, as a dropped call draws no pitch. More than one
    // distinct value in 20 calls shows that the pitch is drawn again and not once per scene.
    LoadRadio(
        R"("_startType": "NotWait", "_pitch": { "_min": 0.8, "_max": 1.2 }, "_clips": ["sounds/a.wav"])");
    std::set<float> pitches;
    for (int call = 0; call < 20; ++call) {
        RunInNextFrame(Action());
        EXPECT_GE(Source().Pitch(), 0.8f);
        EXPECT_LE(Source().Pitch(), 1.2f);
        pitches.insert(Source().Pitch());
    }
    EXPECT_GT(pitches.size(), 1u);
}

// No _selectType is given, so random choice is the default. If the three clips are equally likely,
// the chance that 60 draws miss one of them is about 8 in 100 billion.
TEST_F(SoundActionsTest, RandomChoosesAmongTheClips) {
    LoadRadio(std::string(R"("_startType": "PlayShot", )") + ThreeClips);
    for (int call = 0; call < 60; ++call) RunInNextFrame(Action());
    ASSERT_EQ(played.size(), 60u);
    std::set<std::string> seen(played.begin(), played.end());
    EXPECT_EQ(seen, (std::set<std::string>{"+sounds/a.wav", "+sounds/b.wav", "+sounds/c.wav"}));
}

// The same refusal appears without a delay, so the immediate start goes through a routine as well.
// Five steps of 0.1 pass the delay of 0.2, and the count must be exactly one in both cases.
TEST_F(SoundActionsTest, OnAnInactiveObjectNothingPlaysAndTheRefusalIsLoggedWithOrWithoutADelay) {
    for (const char* delay : {"", R"("_delay": 0.2, )"}) {
        SCOPED_TRACE(delay);
        played.clear();
        capture->entries.clear();
        LoadRadio(std::string(delay) + R"("_startType": "PlayShot", "_clips": ["sounds/a.wav"])");
        Object("Radio").SetActive(false);
        RunInNextFrame(Action());
        Steps(5, 0.1);
        EXPECT_TRUE(played.empty());
        int refusals = 0;
        for (auto& e : capture->entries)
            refusals +=
                e.level == LogLevel::Error && e.text == "routine not started: Radio is inactive";
        EXPECT_EQ(refusals, 1);
    }
}

// The once-only mode is chosen on purpose: two calls must give two lines, so a call that finds no
// clips does not use up the single permitted one.
TEST_F(SoundActionsTest, AnEmptyClipListLogsTheObjectsNameOnEveryCallAndPlaysNothing) {
    for (const char* fields : {"", R"("_clips": [])"}) {
        SCOPED_TRACE(fields);
        capture->entries.clear();
        // The comma is added only when a field follows, since the JSON must not end in one.
        LoadRadio(std::string(R"("_startType": "PlayOnlyOnceShot")") + (*fields ? ", " : "") +
                  fields);
        RunInNextFrame(Action());
        RunInNextFrame(Action());
        int lines = 0;
        for (auto& e : capture->entries)
            lines += e.level == LogLevel::Error &&
                     e.text == "No clips in PlaySoundAction on object Radio";
        EXPECT_EQ(lines, 2);
        EXPECT_TRUE(played.empty());
    }
}

// Radio has a source of its own here, which must stay silent because the authored reference takes
// precedence. In the second scene the action has neither to fall back on.
TEST_F(SoundActionsTest, TheSourceIsTheOneAuthoredOrElseTheOneOnTheActionsObject) {
    Load({R"({ "name": "Speaker", "components": [ { "type": "AudioSource" } ] })",
          R"({ "name": "Radio", "components": [ { "type": "AudioSource" },
              { "type": "PlaySoundAction", "fields": { "_audioSource": "Speaker", "_clips": ["sounds/a.wav"] } } ] })"});
    RunInNextFrame(Action());
    EXPECT_TRUE(Get<Engine::AudioSource>("Speaker").IsPlaying());
    EXPECT_FALSE(Source().IsPlaying());

    Load(
        {R"({ "name": "Radio", "components": [ { "type": "PlaySoundAction", "fields": { "_clips": ["sounds/a.wav"] } } ] })"});
    RunInNextFrame(Action());
    EXPECT_EQ(ExceptionCount(), 1) << "no source anywhere: the routine ends with an exception";
}

class SetPitchTest : public SoundActionsTest {
protected:
    // Both sources start at 0.8, a value that no ramp in these tests sets, so reading 0.8 means
    // untouched. The text before the pasted fields ends in a comma, so they must not be empty.
    void LoadBand(const std::string& fields) {
        Load(
            {R"({ "name": "Band", "components": [ { "type": "AudioSource", "fields": { "_pitch": 0.8 } },
                  { "type": "AudioSource", "fields": { "_pitch": 0.8 } },
                  { "type": "SetPitchAction", "fields": { "_audios": ["Band:AudioSource[0]", "Band:AudioSource[1]"], )" +
             fields + "} } ] }"});
    }
    float Pitch(std::size_t source) { return Get<Engine::AudioSource>("Band", source).Pitch(); }
};

// The minimum may lie above the maximum, and the pitch then falls. The first frame already counts
// its own 0.5 of the 2 seconds, giving 1 - 0.5 * 0.25 = 0.875, so the starting value 1 is never
// set. These values are exact in binary, which allows comparing for equality.
TEST_F(SetPitchTest, RampsEverySourceFromAboveTheMinimumToExactlyTheMaximumAndLeavesIt) {
    LoadBand(R"("_pitch": { "_min": 1, "_max": 0.5 }, "_time": 2)");
    RunInNextFrame(Get<Game::SetPitchAction>("Band"), 0.5);
    std::vector<float> ramp{Pitch(0)};
    for (int frame = 0; frame < 5; ++frame) {
        Steps(1, 0.5);
        ramp.push_back(Pitch(0));
    }
    EXPECT_EQ(ramp, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Pitch(1), 0.5f);
}

// The run at 0.25 is due at 0.75, so at 0.5 the pitch is untouched. The frame that ends the delay
// also counts towards the ramp: 1 + 1 * 0.25 = 1.25.
TEST_F(SetPitchTest, WaitsItsDelayAndARampOfNoLengthSetsNoPitch) {
    LoadBand(R"("_pitch": { "_min": 1, "_max": 2 }, "_time": 1, "_delay": 0.5)");
    RunInNextFrame(Get<Game::SetPitchAction>("Band"), 0.25);
    Steps(1, 0.25);
    EXPECT_EQ(Pitch(0), 0.8f);
    Steps(1, 0.25);
    EXPECT_EQ(Pitch(0), 1.25f);

    // With a length of zero or less not even the maximum is set, so such a ramp cannot serve as a
    // direct way to set a pitch.
    for (const char* time : {"0", "-1"}) {
        SCOPED_TRACE(time);
        LoadBand(std::string(R"("_pitch": { "_min": 1, "_max": 2 }, "_time": )") + time);
        RunInNextFrame(Get<Game::SetPitchAction>("Band"));
        Steps(5);
        EXPECT_EQ(Pitch(0), 0.8f);
        EXPECT_EQ(Pitch(1), 0.8f);
    }
}

TEST_F(SetPitchTest, AMissingSourceEndsTheRampWithAnException) {
    Load(
        {R"({ "name": "Band", "components": [ { "type": "AudioSource", "fields": { "_pitch": 0.8 } },
              { "type": "SetPitchAction", "fields": { "_audios": ["Band", null], "_pitch": { "_min": 1, "_max": 2 }, "_time": 1 } } ] })"});
    RunInNextFrame(Get<Game::SetPitchAction>("Band"));
    // Twelve further frames would raise the count if the ramp went on after the failure. A count
    // of 1 shows that the exception ended it.
    Steps(12);
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_NE(Pitch(0), 0.8f) << "entries before the missing one were set";
}

}  // namespace
