/*
 * Exercises AudioSource against an AudioSystem that mixes into memory, so timing and loudness can
 * be checked without a sound card. Stepping the world moves the mixer forward by the same delta,
 * and the tests then read either the play state and voice count or the captured stereo samples.
 * Capture must be switched on before the frames to be measured. Other tests cover the edges of a
 * source's life: stopping, disabling, destruction, a system that goes away, and a source that is
 * inactive or has no system at all.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"

using namespace AudioTest;
using Engine::AudioSource;
using Engine::AudioSystem;

TEST(AudioSource, PlayStateFollowsGameTimeAtAnyPitch) {
    // A 2 s clip lasts 2 / pitch seconds of frames stepped through the world.
    struct Case {
        float pitch;
        // The counts bracket the end instead of hitting it: at pitch 2 the clip lasts 1 s, or 10
        // frames, so it is checked after 9 and 11, where rounding cannot matter.
        int playingAfter, stoppedAfter;  // frames of 0.1 s
    } cases[] = {{2.0f, 9, 11}, {1.0f, 19, 21}, {0.5f, 39, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioWorld w;
        AudioSource& source = w.Source();
        source.SetClip(ToneClip("sounds/two-seconds.wav", 2.0));
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        w.Step(c.playingAfter);
        EXPECT_TRUE(source.IsPlaying());
        w.Step(c.stoppedAfter - c.playingAfter);
        EXPECT_FALSE(source.IsPlaying());
    }
}

// Fractions of a sample frame must carry over between steps. At 48000 Hz a delta of 0.0123 s is
// 590.4 frames: 1000 steps give 590400, while dropping the fraction would give 590000. In the
// third case a step is a third of a frame, so nine steps yield 3.
TEST(AudioSource, TheLoopbackMixesExactlyTheFramesOfTheDeltasSoFar) {
    struct Case {
        double dt;
        int frames;
        int64_t expected;
    } cases[] = {{1.0 / 60.0, 600, 480000},
                 {0.0123, 1000, 590400},
                 {1.0 / 48000.0 / 3.0, 9, 3},
                 {0.25, 4, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        AudioWorld w;
        w.audio.SetCapture(true);
        w.Step(c.frames, c.dt);
        EXPECT_EQ(w.audio.RenderedFrames(), c.expected);
        // Captured output is interleaved stereo, hence two floats per frame.
        EXPECT_EQ(w.audio.Captured().size(), static_cast<std::size_t>(c.expected) * 2);
    }
}

TEST(AudioSource, OneShotsOverlapOnOneSourceAndLeaveItsClipAlone) {
    AudioWorld w;
    AudioSource& source = w.Source();
    auto main = ToneClip("sounds/main.wav", 1.0);
    auto shot = ToneClip("sounds/shot.wav", 0.5);
    source.SetClip(main);
    source.Play();
    for (int i = 0; i < 3; ++i) source.PlayOneShot(shot);
    // One voice for the main clip plus three one-shots.
    EXPECT_EQ(source.PlayingVoiceCount(), 4);
    EXPECT_EQ(source.Clip(), main);
    w.Step(4);  // 0.4 s: all still sound
    EXPECT_EQ(source.PlayingVoiceCount(), 4);
    w.Step(2);  // 0.6 s: the shots are over, the main clip is not
    EXPECT_EQ(source.PlayingVoiceCount(), 1);
    // Replaying the main clip cuts off only the main voice.
    source.PlayOneShot(shot);
    // The new shot and the restarted main clip make 2; a restart that added a voice would make 3.
    source.Play();
    EXPECT_EQ(source.PlayingVoiceCount(), 2);
    // Counted from the replay, 1.1 s outlasts both the 1 s main clip and the 0.5 s shot.
    w.Step(11);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, OneShotsBeyondThePoolTakeTheOldestVoice) {
    AudioWorld w;
    AudioSource& source = w.Source();
    auto shot = ToneClip("sounds/shot.wav", 1.0);
    // Three more than the pool holds: the count stays at MaxOneShots, and the extra calls succeed
    // by taking over voices.
    for (std::size_t i = 0; i < AudioSource::MaxOneShots + 3; ++i) source.PlayOneShot(shot);
    EXPECT_EQ(source.PlayingVoiceCount(), static_cast<int>(AudioSource::MaxOneShots));
    w.Step(11);
    EXPECT_FALSE(source.IsPlaying());
    // Finished voices are reused, not added.
    source.PlayOneShot(shot);
    EXPECT_EQ(source.PlayingVoiceCount(), 1);
}

TEST(AudioSource, ALoopingClipPlaysOnUntilTheLoopIsTurnedOff) {
    AudioWorld w;
    AudioSource& source = w.Source();
    source.SetClip(ToneClip("sounds/loop.wav", 0.5));
    source.SetLoop(true);
    source.Play();
    w.Step(30);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);  // the current pass plays out
    // At most one 0.5 s pass remains when looping is turned off, so 0.6 s is enough for it to
    // finish.
    w.Step(6);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, StopDisableAndDestroyEndEverySound) {
    // The clip is 5 s long and a block steps at most four frames of 0.1 s, so silence cannot come
    // from the clip running out.
    auto clip = ToneClip("sounds/long.wav", 5.0);
    {
        AudioWorld w;
        AudioSource& source = w.Source();
        source.SetClip(clip);
        source.Play();
        source.PlayOneShot(clip);
        w.Step(1);
        source.Stop();
        // Stopping shows at once, before another step, and ends the one-shot along with the main
        // clip.
        EXPECT_FALSE(source.IsPlaying());
        w.Step(1);
        EXPECT_FALSE(source.IsPlaying());
    }
    {
        AudioWorld w;
        AudioSource& source = w.Source();
        source.SetClip(clip);
        source.Play();
        source.SetEnabled(false);
        EXPECT_FALSE(source.IsPlaying());
        source.SetEnabled(true);
        EXPECT_FALSE(source.IsPlaying());  // enabling again does not resume
    }
    {
        // A destroyed source is freed while the system tracks it; the next frames must not touch
        // it.
        AudioWorld w;
        w.audio.SetCapture(true);
        AudioSource& source = w.Source();
        source.SetClip(clip);
        source.Play();
        w.Step(1);
        // `source` refers to the destroyed component from here on and must not be used again; what
        // follows looks at the system's output instead.
        w.world.Destroy(source.GetSceneObject());
        w.Step(2);
        // Clearing after two frames discards what was mixed before and around the destruction, so
        // the peak covers one later frame and can be compared with exactly 0.
        w.audio.ClearCaptured();
        w.Step(1);
        EXPECT_EQ(Peak(w.audio.Captured(), 0), 0.0f);
    }
}

TEST(AudioSource, ASourceOutlivingItsSystemIsSilentAndSafe) {
    // AudioWorld would keep its system until the end, so this test manages a separate one that can
    // be deleted before the world.
    Engine::World world;
    auto system = std::make_unique<AudioSystem>();
    world.AddSystem(system.get());
    auto& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(ToneClip("sounds/long.wav", 5.0));
    source.Play();
    // The world was given a raw pointer, so the system is removed before it is deleted. The same
    // applies to `next`, which is destroyed before the world at the end of the scope.
    world.RemoveSystem(system.get());
    system.reset();
    EXPECT_FALSE(source.IsPlaying());
    source.Stop();
    source.SetVolume(0.5f);
    // A new system takes over the same source.
    AudioSystem next;
    world.AddSystem(&next);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    world.RemoveSystem(&next);
}

TEST(AudioSource, PlayingWithoutAnAudioSystemIsAnErrorNamingClipAndObject) {
    Engine::World world;
    auto& source = world.CreateObject("Room").AddComponent<AudioSource>();
    source.SetClip(ToneClip("sounds/door.wav", 0.1));
    try {
        source.Play();
        ADD_FAILURE() << "played";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/door.wav"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Room"), std::string::npos) << e.what();
    }
}

TEST(AudioSource, VolumeScalesTheMixedSamples) {
    // The mixer's gain is linear: volume 0 is silence, 0.5 half of 1.
    auto measure = [](float volume, float shotScale) {
        AudioWorld w;
        w.audio.SetCapture(true);
        AudioSource& source = w.Source();
        source.SetVolume(volume);
        if (shotScale < 0) {
            source.SetClip(ToneClip("sounds/tone.wav", 1.0));
            source.Play();
        } else {
            source.PlayOneShot(ToneClip("sounds/tone.wav", 1.0), shotScale);
        }
        w.Step(5);
        return Peak(w.audio.Captured(), 0);
    };
    float full = measure(1.0f, -1);
    // Guards the ratios below: a silent reference would make the divisions meaningless.
    EXPECT_GT(full, 0.1f);
    EXPECT_EQ(measure(0.0f, -1), 0.0f);
    EXPECT_NEAR(measure(0.5f, -1) / full, 0.5f, 0.02f);
    EXPECT_NEAR(measure(1.0f, 0.5f) / full, 0.5f, 0.02f);
    // Source volume and one-shot scale multiply: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(measure(0.5f, 0.5f) / full, 0.25f, 0.02f);
    EXPECT_EQ(measure(1.0f, 0.0f), 0.0f);
}

TEST(AudioSource, ASpatialSourceIsHeardFromItsSideOfTheListener) {
    AudioWorld w;
    w.audio.SetCapture(true);
    auto& listenerObject = w.world.CreateObject("Camera");
    listenerObject.AddComponent<Engine::AudioListener>();
    AudioSource& source = w.Source();
    source.SetSpatial(true);
    source.SetClip(ToneClip("sounds/hum.wav", 10.0));
    source.SetLoop(true);
    source.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});  // +x is the listener's right
    source.Play();
    // The mixer ramps gains over the first frame after a move; measure the frames after it.
    auto window = [&] {
        w.Step(1);
        w.audio.ClearCaptured();
        w.Step(3);
        return std::pair{Peak(w.audio.Captured(), 0), Peak(w.audio.Captured(), 1)};
    };
    auto [left, right] = window();
    EXPECT_GT(right, 2.0f * left);
    source.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});  // moved while playing
    std::tie(left, right) = window();
    EXPECT_GT(left, 2.0f * right);
    // The source stays at x = -3; turning the listener half round puts it on the right again, so
    // the listener's rotation must count as well as its position.
    listenerObject.GetTransform().SetRotation(
        Engine::Math::Euler({0.0f, 180.0f, 0.0f}));  // turned round
    std::tie(left, right) = window();
    EXPECT_GT(right, 2.0f * left);
    // Distance: far away is quieter than near.
    listenerObject.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    // With x = 0 the source is on neither side, so the sum of both channels reflects distance
    // alone.
    source.GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    auto [nearL, nearR] = window();
    source.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    auto [farL, farR] = window();
    EXPECT_LT(farL + farR, 0.5f * (nearL + nearR));
}

TEST(AudioSource, EverySoundStartedIsAnnounced) {
    AudioWorld w;
    std::vector<Engine::SoundStarted> heard;
    w.audio.soundStarted.push_back([&](const Engine::SoundStarted& s) { heard.push_back(s); });
    // The throwing listener comes after the recording one, so a fault in it must neither undo the
    // record nor reach the caller of Play.
    w.audio.soundStarted.push_back(
        [](const Engine::SoundStarted&) { throw std::runtime_error("listener fault"); });
    auto& room = w.world.CreateObject("Room");
    auto& door = w.world.CreateObject("Door", &room).AddComponent<AudioSource>();
    door.SetClip(ToneClip("sounds/door.wav", 0.2));
    door.SetPitch(1.5f);
    door.SetVolume(0.8f);
    Engine::ScopedCapture log;
    door.Play();
    door.PlayOneShot(ToneClip("sounds/knock.wav", 0.2), 0.5f);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, "sounds/door.wav");
    EXPECT_EQ(heard[0].object, "Room/Door");
    EXPECT_FLOAT_EQ(heard[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.8f);
    EXPECT_FALSE(heard[0].oneShot);
    EXPECT_EQ(heard[1].clip, "sounds/knock.wav");
    // The announced volume is the effective one: source volume 0.8 times shot scale 0.5.
    EXPECT_FLOAT_EQ(heard[1].volume, 0.4f);
    EXPECT_TRUE(heard[1].oneShot);
    // A failing listener is logged and does not stop the sound.
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "listener fault"));
    EXPECT_EQ(door.PlayingVoiceCount(), 2);
}

TEST(AudioSource, AnInactiveSourceDoesNotPlayAndSaysWhy) {
    AudioWorld w;
    auto& object = w.world.CreateObject("Ambience");
    // Deactivated before the component is added, so the source is inactive from the start.
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(ToneClip("sounds/wind.wav", 1.0));
    EXPECT_FALSE(source.IsPlaying());
    Engine::ScopedCapture log;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "not active and enabled"));
}
