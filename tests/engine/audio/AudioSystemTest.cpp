/*
 * Plays short generated tones through an AudioSystem and checks when IsPlaying turns false as
 * world time advances. Two tests use AudioWorld, whose Step turns the loopback into a clock: each
 * step of 0.1 s should mix a tenth of a second of sound. The other two need more isolation, so one
 * runs in a child process and one runs the whole app headless against a temporary data folder.
 * Expected times sit at least half a step away from the end of a clip, so rounding cannot decide a
 * result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AudioTestSupport.h"
#include "app/Runner.h"
#include "engine/log/Log.h"

using namespace AudioTest;
using Engine::AudioSystem;

TEST(AudioSystemDeathTest, WithNoSoundDeviceTheGameFallsBackToTheLoopbackWithOneLogLine) {
    // In a fresh process, so the mixer library starts up seeing no usable driver.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can report only an exit code, so the conditions are folded into one bool and 0
    // means that all of them held. The clip lasts 0.5 s and six steps make 0.6 s, so it has to
    // start and also finish on the fallback. std::_Exit leaves without running destructors or exit
    // handlers.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            Engine::ScopedCapture log;
            Engine::World world;
            AudioSystem audio(AudioSystem::Output::Device);
            world.AddSystem(&audio);
            auto& source = world.CreateObject("Speaker").AddComponent<Engine::AudioSource>();
            source.SetClip(ToneClip("sounds/beep.wav", 0.5));
            source.Play();
            bool playing = source.IsPlaying();
            for (int i = 0; i < 6; ++i) world.Step(0.1);
            bool ok = audio.IsLoopback() && log->entries.size() == 1 &&
                      log->Contains(Engine::LogLevel::Warning, "no sound device") && playing &&
                      !source.IsPlaying();
            world.RemoveSystem(&audio);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioSystem, TheLoopbackFollowsRealTimeWhateverTheTimeScale) {
    // A paused game (time scale 0) still hears its sounds play out, as on a sound card.
    for (float scale : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        AudioWorld w;
        w.world.Clock().SetTimeScale(scale);
        Engine::AudioSource& source = w.Source();
        source.SetClip(ToneClip("sounds/one-second.wav", 1.0));
        source.Play();
        // Nine steps reach 0.9 s of a 1.0 s clip, and two more reach 1.1 s. If the time scale
        // leaked into the mix, scale 0 would never end the sound and scale 2 would end it after
        // five steps.
        w.Step(9);
        EXPECT_TRUE(source.IsPlaying());
        w.Step(2);
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST(AudioSystem, TheTraceOfAHeadlessRunHasALineForEverySoundStarted) {
    TempDir dir("audio-trace");
    WriteWav(dir.Path() / "assets" / "sounds" / "hum.wav", 8000, 1, Tone(8000, 1, 0.5));
    // WriteWav creates its own parent folders, but an ofstream does not, so the levels folder has
    // to exist first.
    std::filesystem::create_directories(dir.Path() / "levels");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before App::Run reads it.
    std::ofstream(dir.Path() / "levels" / "Hall.json")
        << R"({ "objects": [ { "name": "Room", "children": [
        { "name": "Speaker", "components": [ { "type": "AudioSource",
          "fields": { "_clip": "sounds/hum.wav", "_playOnAwake": true, "_volume": 0.5, "_pitch": 1.25 } } ] } ] } ] })";
    App::Options options;
    options.level = "Hall";
    options.headless = true;
    // Three frames of 0.02 s cover 0.06 s of a 0.5 s sound, so the line has to be written at the
    // start of the sound and not at its end.
    options.frames = 3;
    options.fixedDt = 0.02;
    options.dataDir = dir.Path().string();
    options.userDir = (dir.Path() / "user").string();
    options.traceFile = (dir.Path() / "trace.jsonl").string();
    ASSERT_EQ(App::Run(options, "duskroom"), 0);
    std::ifstream trace(options.traceFile);
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_NE(text.str().find(R"({"kind":"sound",)"), std::string::npos) << text.str();
    EXPECT_NE(
        text.str().find(
            R"("severity":null,"text":"sounds/hum.wav pitch 1.25 volume 0.5","context":"Room/Speaker")"),
        std::string::npos)
        << text.str();
}

TEST(AudioSystem, APausedMixHoldsEverySoundWhereItIsAndResumesFromThere) {
    AudioWorld w;
    w.audio.SetCapture(true);
    Engine::AudioSource& source = w.Source();
    source.SetClip(ToneClip("sounds/one-second.wav", 1.0));
    source.Play();
    w.Step(5);  // half of the second played
    int64_t mixed = w.audio.RenderedFrames();
    w.audio.SetPaused(true);
    w.Step(20);  // two seconds paused: longer than the whole sound
    EXPECT_EQ(w.audio.RenderedFrames(), mixed) << "nothing is mixed while paused";
    EXPECT_TRUE(source.IsPlaying()) << "the sound waits where it was";
    w.audio.SetPaused(false);
    w.Step(4);
    EXPECT_TRUE(source.IsPlaying()) << "0.9 s of the second played";
    w.Step(2);
    EXPECT_FALSE(source.IsPlaying()) << "and it ends after the rest";
    // Only the four and two steps after the pause count. At 48000 frames a second they would add
    // 28800, and the 20 paused steps add nothing.
    EXPECT_EQ(w.audio.RenderedFrames(), mixed + 6 * w.audio.SampleRate() / 10);
}
