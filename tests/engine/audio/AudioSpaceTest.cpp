/*
 * Measures the mixer's captured output to check what distance, volume, settings and reverb zones
 * do to a sound. The tests turn capture on, play a tone from a source in an AudioWorld, step some
 * frames and read back the peak or the energy. Loudness is judged as a ratio to a peak taken
 * earlier at full volume, so the tone's own level does not matter. Changes are made between
 * measurements, and a frame is stepped before the capture is cleared, so that they have taken
 * effect in what is measured.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/ReverbZone.h"
#include "engine/settings/Settings.h"

using namespace AudioTest;
using Engine::AudioCategory;
using Engine::AudioSource;
using Engine::ReverbPreset;
using Engine::ReverbZone;

namespace {

// Peak of both channels over three frames, after one frame for the mixer's gain ramp.
float SteadyPeak(AudioWorld& w) {
    w.Step(1);
    // Clearing comes after the ramp frame; done before it, a fading old gain could be the loudest
    // thing in the capture.
    w.audio.ClearCaptured();
    w.Step(3);
    return std::max(Peak(w.audio.Captured(), 0), Peak(w.audio.Captured(), 1));
}

double Energy(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    double sum = 0.0;
    // The samples are interleaved, so frame n sits at 2n and 2n + 1: frames 2 to 4 cover indexes 4
    // to 7. The end is exclusive and cut to the capture's size, and a range beyond it sums to 0.
    for (std::size_t i = from * 2; i < std::min(to * 2, stereo.size()); ++i)
        sum += stereo[i] * stereo[i];
    return sum;
}

}  // namespace

TEST(AudioSpace, DistanceAttenuatesByTheInverseDistanceFromTheMinimumDistanceOn) {
    // Clamped inverse distance: gain = min / (min + (d - min)), full within the minimum distance
    // and no quieter than at the maximum.
    struct Case {
        float distance, expected;
    } cases[] = {{0.5f, 1.0f}, {2.0f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.25f}, {40.0f, 0.125f}};
    float reference = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AudioWorld w;
        w.audio.SetCapture(true);
        w.world.CreateObject("Camera").AddComponent<Engine::AudioListener>();
        AudioSource& source = w.Source();
        source.SetSpatial(true);
        // With these limits a source at 4 gets 2 / (2 + 2) = 0.5, while one at 40 is held at 16
        // and gets 2 / 16 = 0.125.
        source.SetDistances(2.0f, 16.0f);
        source.SetClip(ToneClip("sounds/hum.wav", 10.0));
        source.SetLoop(true);
        source.GetTransform().SetPosition({0.0f, 0.0f, c.distance});  // straight ahead
        source.Play();
        float peak = SteadyPeak(w);
        // The first case sets the reference for the rest, so it has to stay one within the minimum
        // distance, where the gain is full.
        if (reference == 0.0f) reference = peak;
        EXPECT_NEAR(peak / reference, c.expected, 0.005f);
    }
}

TEST(AudioSpace, CategoryAndMasterVolumesScaleWhatIsRendered) {
    // One source of each category; each volume scales its own category, the master all of them.
    struct Case {
        const char* what;
        float master, effects, voice, music;
        float expected[3];  // effects, voice, music source
    } cases[] = {
        {"all full", 1, 1, 1, 1, {1, 1, 1}},
        {"effects half", 1, 0.5f, 1, 1, {0.5f, 1, 1}},
        {"voice off", 1, 1, 0, 1, {1, 0, 1}},
        {"music a quarter", 1, 1, 1, 0.25f, {1, 1, 0.25f}},
        {"master half", 0.5f, 1, 0.5f, 1, {0.5f, 0.25f, 0.5f}},
    };
    const AudioCategory categories[] = {AudioCategory::Effects, AudioCategory::Voice,
                                        AudioCategory::Music};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) {
            AudioWorld w;
            w.audio.SetCapture(true);
            AudioSource& source = w.Source();
            source.SetCategory(categories[i]);
            source.SetClip(ToneClip("sounds/hum.wav", 10.0));
            source.SetLoop(true);
            source.Play();
            const float full = SteadyPeak(w);
            // A silent source would make the ratio below a division by zero.
            ASSERT_GT(full, 0.1f);
            // Changed while playing: heard from the next frame on.
            w.audio.SetMasterVolume(c.master);
            w.audio.SetVolume(AudioCategory::Effects, c.effects);
            w.audio.SetVolume(AudioCategory::Voice, c.voice);
            w.audio.SetVolume(AudioCategory::Music, c.music);
            // The source's own category and the master multiply: with both at 0.5, as for the
            // voice in "master half", 0.25 is left.
            EXPECT_NEAR(SteadyPeak(w) / full, c.expected[i], 0.005f) << i;
        }
    }
}

TEST(AudioSpace, TheMixFollowsTheVolumeKeysOfTheSettings) {
    TempDir dir("audio-settings");
    Engine::Settings settings((dir.Path() / "settings.json").string());
    AudioWorld w;
    w.audio.SetCapture(true);
    w.audio.FollowSettings(&settings);
    AudioSource& voice = w.Source("Narrator");
    voice.SetCategory(AudioCategory::Voice);
    voice.SetClip(ToneClip("sounds/hum.wav", 10.0));
    voice.SetLoop(true);
    voice.Play();
    const float full = SteadyPeak(w);
    ASSERT_GT(full, 0.1f) << "missing keys are full volume";

    // Only the settings object is touched from here on; the mixer has to pick the change up by
    // itself before the measured frames.
    settings.SetFloat("audio.voiceVolume", 0.5f);
    EXPECT_NEAR(SteadyPeak(w) / full, 0.5f, 0.005f);
    settings.SetFloat("audio.masterVolume", 0.5f);
    EXPECT_NEAR(SteadyPeak(w) / full, 0.25f, 0.005f);
    settings.SetFloat("audio.effectsVolume", 0.0f);
    settings.SetFloat("audio.musicVolume", 0.0f);
    EXPECT_NEAR(SteadyPeak(w) / full, 0.25f, 0.005f) << "other categories leave the voice alone";
    // 7 counts as 1, which leaves the voice's own 0.5; taken as it stands it would give 3.5.
    settings.SetFloat("audio.masterVolume", 7.0f);
    EXPECT_NEAR(SteadyPeak(w) / full, 0.5f, 0.005f) << "kept within 0..1";
    settings.SetString("audio.voiceVolume", "loud");
    EXPECT_NEAR(SteadyPeak(w) / full, 1.0f, 0.005f) << "a value of another kind reads as full";
    // A muted game (window in the background) keeps the volumes for when it comes back.
    w.audio.SetMuted(true);
    // Exactly zero can be asked for because the ramp down falls in the frame that SteadyPeak does
    // not measure.
    EXPECT_EQ(SteadyPeak(w), 0.0f);
    w.audio.SetMuted(false);
    EXPECT_NEAR(SteadyPeak(w) / full, 1.0f, 0.005f);
}

TEST(AudioSpace, AZonesReverbIsAppliedOnEnteringItAndOnlyToEffects) {
    AudioWorld w;
    ASSERT_TRUE(w.audio.HasReverb()) << "the loopback device carries the effects extension";
    w.audio.SetCapture(true);
    auto& camera = w.world.CreateObject("Camera");
    camera.AddComponent<Engine::AudioListener>();
    auto& hall = w.world.CreateObject("Hall").AddComponent<ReverbZone>();
    hall.SetPreset(ReverbPreset::BigHall);
    hall.SetSize({20.0f, 10.0f, 20.0f});
    auto& cell = w.world.CreateObject("Cell").AddComponent<ReverbZone>();
    cell.SetPreset(ReverbPreset::StoneCell);
    cell.SetSize({3.0f, 3.0f, 3.0f});
    cell.GetTransform().SetPosition({5.0f, 0.0f, 5.0f});

    // A 20 ms click, then what is heard over the next 0.4 s: the room's tail or nothing.
    const int rate = w.audio.SampleRate();
    AudioSource& source = w.Source("Click");
    // Returns the energy left after a click of the given category. The source is moved to the
    // camera so that distance cannot quieten it, and one frame passes before the capture is
    // cleared so that category and position are in force. The window opens at 0.05 s, after the
    // 0.02 s click has ended, so the dry sound is not counted; at 48000 Hz it would run from frame
    // 2400 to 21600.
    auto tail = [&](AudioCategory category) {
        source.SetCategory(category);
        source.GetTransform().SetPosition(camera.GetTransform().Position());
        w.Step(1);
        w.audio.ClearCaptured();
        source.PlayOneShot(ToneClip("sounds/click.wav", 0.02));
        w.Step(5);
        double energy = Energy(w.audio.Captured(), static_cast<std::size_t>(rate * 0.05),
                               static_cast<std::size_t>(rate * 0.45));
        w.Step(60);  // even the hall has died away before the next click
        return energy;
    };
    struct Case {
        const char* where;
        // The third position lies in both zones and expects the cell. The last repeats the first,
        // to show that a reverb is dropped again on leaving.
        glm::vec3 position;
        ReverbPreset expected;
    } cases[] = {{"outside", {50.0f, 0.0f, 0.0f}, ReverbPreset::None},
                 {"in the hall", {0.0f, 0.0f, 0.0f}, ReverbPreset::BigHall},
                 {"in the cell inside the hall", {5.0f, 0.0f, 5.5f}, ReverbPreset::StoneCell},
                 {"back outside", {50.0f, 0.0f, 0.0f}, ReverbPreset::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        camera.GetTransform().SetPosition(c.position);
        w.Step(1);
        EXPECT_EQ(w.audio.ActiveReverb(), c.expected);
        // Below 1e-9 at most the last whisper of the previous room's tail is left.
        EXPECT_LT(tail(AudioCategory::Music), 1e-9) << "music is not in the room";
        EXPECT_LT(tail(AudioCategory::Voice), 1e-9) << "nor is the narrator";
        // Effects come last on purpose: the two calls before it each let 60 frames pass, so the
        // previous room has died away completely and the dry case can ask for exactly 0.
        double effects = tail(AudioCategory::Effects);
        if (c.expected == ReverbPreset::None)
            EXPECT_EQ(effects, 0.0) << "a dry click leaves nothing after it";
        else
            EXPECT_GT(effects, 1e-3) << "the room rings after the click";
    }

    // A disabled zone is left, and a zone without size is everywhere.
    camera.GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    // The camera stands at the centre of the cell, so with that zone disabled the hall around it
    // takes over.
    cell.SetEnabled(false);
    w.Step(1);
    EXPECT_EQ(w.audio.ActiveReverb(), ReverbPreset::BigHall);
    hall.SetSize({0.0f, 0.0f, 0.0f});
    // Far outside the hall's former size, so only a zone that has no bounds can still be active
    // here.
    camera.GetTransform().SetPosition({500.0f, 0.0f, 0.0f});
    w.Step(1);
    EXPECT_EQ(w.audio.ActiveReverb(), ReverbPreset::BigHall);
}
