/*
 * Checks how a heartbeat sound follows fright: a raise lifts its pitch and volume, holds them and
 * lets them sink back, while a stop silences the clip. A typical test writes a level as JSON with
 * Heart, loads it, calls the static HeartBeat functions and steps the world in 0.5 s frames,
 * reading the outcome off the AudioSource. Expected values come from lists with one level of
 * fright per frame, so the frames stepped before and after a call must match them exactly. The
 * last test swaps the tone for the game's own sound and measures the beat in captured audio.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/random/Random.h"
#include "game/death/HeartBeat.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/level/UnsetFields.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Game::EndGame::HeartBeat;

// Seconds for the phases of one cycle. The hold's bounds are equal by default, so the random draw
// has one outcome, 3 s or six frames, and expected lists can be exact. Tests fill it by position:
// {0.0f, 4.0f, 1.0f, 1.0f} is no rise, a 4 s fall and a 1 s hold.
struct Timing {
    float increase = 2.0f;
    float decrease = 4.0f;
    float holdMin = 3.0f;
    float holdMax = 3.0f;
};

// Pitch 1..2 and volume 0.25..1, so that every level of fright reached in 0.5 s frames is exact.
std::string Heart(const Timing& t, const std::string& name = "Heart") {
    // std::to_string writes six decimals, 2.0f as 2.000000, which is a valid JSON number.
    auto n = [](float v) { return std::to_string(v); };
    // The authored pitch 3 lies outside PitchRange and the volume 0.5 is not the rest volume 0.25,
    // so a test can see that the component overwrote both.
    return R"({ "name": "Player", "children": [ { "name": ")" + name + R"(", "components": [
        { "type": "AudioSource", "fields": { "_clip": "sounds/heartbeat.wav", "_loop": true,
          "_playOnAwake": true, "_pitch": 3, "_volume": 0.5 } },
        { "type": "HeartBeat", "fields": { "HeartBeatSource": ".:AudioSource",
          "VolumeRange": { "_min": 0.25, "_max": 1 }, "PitchRange": { "_min": 1, "_max": 2 },
          "DurationRange": { "_min": )" +
           n(t.holdMin) + R"(, "_max": )" + n(t.holdMax) + R"( },
          "IncreaseTime": )" +
           n(t.increase) + R"(, "DecreaseTime": )" + n(t.decrease) + "} } ] } ] }";
}

// From a raise: 4 frames up, 6 held at full, 8 down, then rest.
const std::vector<float> FullCycle = {0.25f,  0.5f,  0.75f,  1,    1,      1,     1,      1, 1, 1,
                                      0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0, 0};

class HeartBeatTest : public Tests::LevelFixture {
protected:
    // The sound file must exist and the clip kind be registered before a level that names the clip
    // is loaded. With audio added to the world, one world.Step moves both the fright and the
    // sound.
    HeartBeatTest() {
        AudioTest::WriteWav(dir.Path() / "assets" / "sounds" / "heartbeat.wav", 8000, 1,
                            AudioTest::Tone(8000, 1, 0.8));
        // The heartbeat's source is authored as in the game: a looping clip that plays from
        // the start of the level.
        Engine::AudioClip::RegisterKind(assets);
        levels.SetAssets(&assets);
        world.AddSystem(&audio);
    }
    // audio dies with this class's members, before the base fixture is torn down, so it must leave
    // the world first or the world would be left with a destroyed system.
    ~HeartBeatTest() override { world.RemoveSystem(&audio); }

    // Returns with the level one frame old. That frame runs before any raise, so the first step
    // after a raise gives the first entry of an expected list.
    void LoadLevel(const std::vector<std::string>& objects) {
        Load(objects, "Heart");
        world.Step(0.5);
    }

    // The path starts at the root object Player, so a heart under another root has to be fetched
    // with Get directly.
    Engine::AudioSource& Source(const std::string& name = "Heart") {
        return Get<Engine::AudioSource>("Player/" + name);
    }
    // The level of fright the sound shows, checking that pitch and volume agree on it.
    float Fright(const std::string& name = "Heart") {
        // With PitchRange 1..2 the fright is the pitch less 1. Pitch 1.5 means fright 0.5, which
        // demands volume 0.25 + 0.75 * 0.5 = 0.625.
        float fright = Source(name).Pitch() - 1.0f;
        EXPECT_FLOAT_EQ(Source(name).Volume(), 0.25f + 0.75f * fright)
            << "pitch " << Source(name).Pitch();
        return fright;
    }
    // Steps first and samples after, so entry i is the fright after i + 1 frames and the state
    // before the call is not in the list.
    std::vector<float> Frights(int frames, const std::string& name = "Heart") {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            world.Step(0.5);
            seen.push_back(Fright(name));
        }
        return seen;
    }

    // dir must stay declared before assets, whose initializer reads its path; members are built in
    // declaration order.
    AudioTest::TempDir dir{"heartbeat"};
    Engine::AssetCache assets{(dir.Path() / "assets").string()};
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
};

TEST_F(HeartBeatTest, RisesHoldsAndCalmsDownInPitchAndVolumeWhileTheBeatPlaysOn) {
    LoadLevel({Heart({})});
    // The authored pitch 3 and volume 0.5 are replaced by the rest values at once.
    EXPECT_EQ(Fright(), 0.0f);
    EXPECT_EQ(Frights(6), std::vector<float>(6, 0.0f));
    EXPECT_TRUE(Source().IsPlaying());

    HeartBeat::IncreaseHeartBeat();
    EXPECT_EQ(Fright(), 0.0f);  // nothing changes before the heartbeat's next frame
    EXPECT_TRUE(Get<HeartBeat>("Player/Heart").IsRaised());
    // Full fright at 2 s, held until 5 s, back at rest at 9 s.
    EXPECT_EQ(Frights(20), FullCycle);
    EXPECT_FALSE(Get<HeartBeat>("Player/Heart").IsRaised());
    EXPECT_TRUE(Source().IsPlaying());  // the loop was never touched
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

TEST_F(HeartBeatTest, ARaiseRestartsTheCycleFromRestWhateverThePhase) {
    // Frames to step before the second raise. Two frames reach 0.5 on the rise, 6 are inside the
    // hold at 1, 13 end on 0.625 in the fall, and 20 have finished the cycle.
    struct Case {
        const char* phase;
        int framesBefore;
    } cases[] = {{"rising", 2}, {"holding", 6}, {"falling", 13}, {"at rest", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        LoadLevel({Heart({})});
        HeartBeat::IncreaseHeartBeat();
        std::vector<float> before = Frights(c.framesBefore);
        EXPECT_EQ(before,
                  std::vector<float>(FullCycle.begin(), FullCycle.begin() + c.framesBefore));
        HeartBeat::IncreaseHeartBeat();
        HeartBeat::IncreaseHeartBeat();  // twice at once is one raise
        // From the fall at 0.625 it drops to 0.25 in the next frame and climbs from there.
        EXPECT_EQ(Frights(20), FullCycle);
    }
}

TEST_F(HeartBeatTest, ARaiseFromAnotherComponentsFrameIsTakenUpByTheHeartbeatsNextStep) {
    LoadLevel({Heart({})});
    // The raise comes from inside a running frame here, not from between two steps. That frame
    // already shows 0.25, so it counts as the first of the cycle and only 19 more are stepped.
    InNextFrame([] { HeartBeat::IncreaseHeartBeat(); }, 0.5);
    std::vector<float> seen = {Fright()};
    for (float f : Frights(19)) seen.push_back(f);
    EXPECT_EQ(seen, FullCycle);
}

TEST_F(HeartBeatTest, PhasesWithoutLengthAreSkippedWithoutLeavingTheHeartRacing) {
    // Lists of 15 frames, enough for each of these cycles to end. Without a rise, 3 s of hold give
    // six zeros, then eight falling frames from 0.875 down to 0, then one at rest. Without a hold,
    // four rising frames run straight into eight falling ones.
    struct Case {
        const char* what;
        Timing timing;
        std::vector<float> frights;
    } cases[] = {
        {"no rise: the hold leaves the sound at rest, the fall starts from almost full",
         {0.0f, 4.0f, 3.0f, 3.0f},
         {0, 0, 0, 0, 0, 0, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0}},
        {"a negative rise is no rise",
         {-1.0f, 4.0f, 3.0f, 3.0f},
         {0, 0, 0, 0, 0, 0, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0}},
        {"no hold: the fall follows the rise",
         {2.0f, 4.0f, 0.0f, 0.0f},
         {0.25f, 0.5f, 0.75f, 1, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0, 0, 0}},
        {"no fall: back at rest right after the hold",
         {2.0f, 0.0f, 3.0f, 3.0f},
         {0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"nothing at all: the sound stays at rest",
         {0.0f, 0.0f, 0.0f, 0.0f},
         std::vector<float>(15, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadLevel({Heart(c.timing)});
        HeartBeat::IncreaseHeartBeat();
        EXPECT_EQ(Frights(15), c.frights);
        EXPECT_FALSE(Get<HeartBeat>("Player/Heart").IsRaised());
    }
}

TEST_F(HeartBeatTest, WithoutARiseARaiseDuringTheFallHoldsTheSoundWhereItWas) {
    // A 1 s hold is two frames. The hold does not set the level itself, so the first raise waits
    // at 0 and the second at 0.625, where the fall had come to.
    LoadLevel({Heart({0.0f, 4.0f, 1.0f, 1.0f})});
    HeartBeat::IncreaseHeartBeat();
    EXPECT_EQ(Frights(5), (std::vector<float>{0, 0, 0.875f, 0.75f, 0.625f}));
    HeartBeat::IncreaseHeartBeat();
    EXPECT_EQ(Frights(4), (std::vector<float>{0.625f, 0.625f, 0.875f, 0.75f}))
        << "the hold changes nothing; the fall starts again from almost full";
}

TEST_F(HeartBeatTest, TheHoldIsDrawnFromItsRangeForEveryRaise) {
    LoadLevel({Heart({2.0f, 4.0f, 1.0f, 3.0f})});
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Seeding just before the raise makes the length drawn for this hold repeatable, so a
        // failure can be traced to its seed.
        Engine::Random::Seed(seed);
        HeartBeat::IncreaseHeartBeat();
        // Four frames of rise, at most six of hold, eight of fall and one at rest: the longest
        // cycle fits whatever is drawn.
        std::vector<float> seen = Frights(4 + 6 + 8 + 1);
        ASSERT_EQ(seen[3], 1.0f);
        int held = 0;
        // Index 3 is the frame in which the rise arrives at 1, so counting from index 4 leaves it
        // out and held is the hold alone.
        for (std::size_t i = 4; i < seen.size() && seen[i] == 1.0f; ++i) ++held;
        // 1 s to 3 s of 0.5 s frames.
        EXPECT_GE(held, 2);
        EXPECT_LE(held, 6);
        EXPECT_EQ(seen[4 + held], 0.875f);
        Frights(8);
    }
}

TEST_F(HeartBeatTest, StopSilencesTheBeatForGoodWhileRaisesGoOnChangingPitchAndVolume) {
    LoadLevel({Heart({})});
    HeartBeat::IncreaseHeartBeat();
    // Two frames bring the fright to 0.5, the value that must survive the stop. The 18 frames
    // after it continue FullCycle from index 2, which shows that the stop did not interrupt the
    // cycle.
    Frights(2);
    HeartBeat::StopHeartBeat();
    EXPECT_FALSE(Source().IsPlaying());
    EXPECT_EQ(Fright(), 0.5f);  // left where it was
    EXPECT_EQ(Frights(18), std::vector<float>(FullCycle.begin() + 2, FullCycle.end()));

    HeartBeat::IncreaseHeartBeat();
    // A raise moves the levels as usual but does not start the clip again.
    EXPECT_EQ(Frights(4), std::vector<float>(FullCycle.begin(), FullCycle.begin() + 4));
    EXPECT_FALSE(Source().IsPlaying());
    HeartBeat::StopHeartBeat();  // stopping a stopped beat is harmless
    EXPECT_FALSE(Source().IsPlaying());
}

TEST_F(HeartBeatTest, TheHeartbeatCreatedLastWinsAndAGoneOneIsIgnored) {
    std::string second = Heart({}, "Second");
    // Replaces the first "Player" in the text, the root's name, so the two hearts sit under
    // different roots and can be told apart.
    second.replace(second.find("Player"), 6, "Player2");
    LoadLevel({Heart({}), second});
    HeartBeat::IncreaseHeartBeat();
    world.Step(0.5);
    EXPECT_EQ(Fright(), 0.0f);
    // One frame of a 2 s rise is a quarter of the way, so pitch 1 + 0.25, while the first heart
    // stays at rest.
    EXPECT_EQ(Get<Engine::AudioSource>("Player2/Second").Pitch(), 1.25f);
    HeartBeat::StopHeartBeat();
    EXPECT_TRUE(Source().IsPlaying());
    EXPECT_FALSE(Get<Engine::AudioSource>("Player2/Second").IsPlaying());

    // This level has no heartbeat, so the static calls that follow must find no target, not the
    // one from the level before.
    LoadLevel({R"({ "name": "Empty" })"});
    HeartBeat::IncreaseHeartBeat();
    HeartBeat::StopHeartBeat();
    world.Step(0.5);
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

TEST_F(HeartBeatTest, AnUnsetSourceFailsTheLevelAndRaisesWithoutAHeartDoNoHarm) {
    // IncreaseTime is given and HeartBeatSource is left out, so the load has to fail on exactly
    // that field.
    levels.texts["Heart"] = Tests::LevelOf(
        {R"({ "name": "Bare", "components": [ { "type": "HeartBeat", "fields": { "IncreaseTime": 1 } } ] })"});
    EXPECT_TRUE(LevelTest::NamesUnsetFields(world.LoadLevelNow("Heart"), "Heart.json", "Bare",
                                            "HeartBeat", {"HeartBeatSource"}));
    // Drops whatever the failed load logged, so the last check sees only messages from the raise,
    // the steps and the stop.
    capture->entries.clear();
    HeartBeat::IncreaseHeartBeat();
    Steps(6, 0.5);
    HeartBeat::StopHeartBeat();
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

TEST_F(HeartBeatTest, BadRangesFailTheLevelNamingObjectAndField) {
    levels.texts["Heart"] = Tests::LevelOf(
        {R"({ "name": "Heart", "components": [ { "type": "HeartBeat", "fields": { "PitchRange": { "_min": 1, "_top": 2 } } } ] })"});
    std::string error = world.LoadLevelNow("Heart");
    EXPECT_NE(error.find("Heart.json"), std::string::npos) << error;
    // The quote after PitchRange is left open on purpose of the match: a longer field path that
    // starts with this name passes too.
    EXPECT_NE(error.find("object \"Heart\", component HeartBeat, field \"PitchRange"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("_top"), std::string::npos) << error;
}

}  // namespace

namespace {

// The time from one beat to the next in captured stereo, averaged: beats are rises of the 10 ms
// loudness through 80% of its highest, which the beat's first, louder thump crosses and its second
// does not. Needs at least two beats.
double BeatInterval(const std::vector<float>& stereo, int rate) {
    // Sample frames in 10 ms. The data is interleaved stereo, so the loops below advance by window
    // * 2 values, and an incomplete window at the end is dropped.
    const std::size_t window = static_cast<std::size_t>(rate / 100);
    std::vector<float> loudness;
    for (std::size_t start = 0; start + window * 2 <= stereo.size(); start += window * 2) {
        float peak = 0.0f;
        for (std::size_t i = start; i < start + window * 2; ++i)
            peak = std::max(peak, std::abs(stereo[i]));
        loudness.push_back(peak);
    }
    const float threshold = 0.8f * *std::max_element(loudness.begin(), loudness.end());
    std::vector<std::size_t> rises;
    // A rise needs a quieter window before it, so a capture that begins in the middle of a loud
    // beat does not count that beat.
    for (std::size_t i = 1; i < loudness.size(); ++i)
        if (loudness[i] >= threshold && loudness[i - 1] < threshold) rises.push_back(i);
    EXPECT_GE(rises.size(), 2u);
    // EXPECT_GE lets the function go on, so this return keeps the division below from using zero
    // intervals.
    if (rises.size() < 2) return 0.0;
    // Rises in windows 20, 70 and 120 give (120 - 20) / 2 = 50 windows, and at 100 windows a
    // second that is 0.5 s.
    return static_cast<double>(rises.back() - rises.front()) /
           static_cast<double>(rises.size() - 1) / 100.0;
}

TEST_F(HeartBeatTest, TheShippedBeatPlaysOnceASecondAtRestAndTwiceAtFullFright) {
    // Overwrites the tone under the same name, because Heart's JSON refers to that path. It must
    // happen before LoadLevel asks for the clip.
    std::filesystem::copy_file(DUSKROOM_SOURCE_DIR "/assets/sounds/effects/HeartBeat.ogg",
                               dir.Path() / "assets" / "sounds" / "heartbeat.wav",
                               std::filesystem::copy_options::overwrite_existing);
    audio.SetCapture(true);
    LoadLevel({Heart({})});  // pitch 1 at rest, 2 at full fright
    // Throws away the sound of the frame that LoadLevel stepped, so the measurement starts here.
    audio.ClearCaptured();
    for (int i = 0; i < 8; ++i) world.Step(0.5);
    // Rises are located to one 10 ms window, so the tolerance is just over one window.
    EXPECT_NEAR(BeatInterval(audio.Captured(), audio.SampleRate()), 1.0, 0.011) << "at rest";

    HeartBeat::IncreaseHeartBeat();
    for (int i = 0; i < 4; ++i) world.Step(0.5);  // the 2 s rise
    ASSERT_EQ(Fright(), 1.0f);
    // The pitch was changing during the rise, so its sound is cleared; the six frames that follow
    // are the whole hold at pitch 2.
    audio.ClearCaptured();
    for (int i = 0; i < 6; ++i) world.Step(0.5);  // the 3 s hold
    EXPECT_NEAR(BeatInterval(audio.Captured(), audio.SampleRate()), 0.5, 0.011) << "at full fright";
}

}  // namespace
