// Long clips play streamed from their files; they must sound exactly as the same clip decoded
// whole, and their loading must see what the decoder sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/OggVorbisProbe.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/log/Log.h"

using namespace AudioTest;
using Engine::AudioClip;
using Engine::AudioSource;

namespace {

namespace fs = std::filesystem;
const fs::path Assets = fs::path(DUSKROOM_SOURCE_DIR) / "assets";
const fs::path ToneOgg = fs::path(DUSKROOM_FIXTURES_DIR) / "audio/sounds/tone.ogg";

// What a clip played on a source of its own mixes over `frames` frames of `dt`.
std::vector<float> Mix(std::shared_ptr<AudioClip> clip, bool loop, float pitch, int frames,
                       double dt) {
    AudioWorld w;
    w.audio.SetCapture(true);
    AudioSource& source = w.Source();
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    source.SetPitch(pitch);
    source.Play();
    w.Step(frames, dt);
    return w.audio.Captured();
}

}  // namespace

TEST(AudioStream, ALongClipStreamedSoundsAsTheSameClipDecodedWholeAcrossItsLoopAndItsEnd) {
    // 20 s, mono, 32 kHz: played past its loop seam, at pitches and frame lengths that drain a
    // streamed voice at different paces (a 1.5 s frame mixes 72,000 frames in one go).
    const std::string file = (Assets / "sounds/ambience/LampBuzz.ogg").string();
    struct Case {
        bool loop;
        float pitch;
        int frames;
        double dt;
    } cases[] = {{true, 1.0f, 260, 0.1}, {true, 2.5f, 20, 1.5}, {false, 1.0f, 23, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + (c.loop ? " looped" : " once"));
        auto streamed = AudioClip::Load(file, "sounds/ambience/LampBuzz.ogg");
        ASSERT_TRUE(Engine::OpenAlDevice::Streams(*streamed));
        auto whole = AudioClip::FromSamples("whole", streamed->SampleRate(), streamed->Channels(),
                                            Engine::AudioDecoder(file, "whole").ReadAll());
        const std::vector<float> expected = Mix(whole, c.loop, c.pitch, c.frames, c.dt);
        const std::vector<float> got = Mix(streamed, c.loop, c.pitch, c.frames, c.dt);
        EXPECT_FALSE(streamed->IsDecoded()) << "streamed, not decoded whole";
        ASSERT_EQ(got.size(), expected.size());
        float worst = 0.0f, loudest = 0.0f;
        for (std::size_t i = 0; i < got.size(); ++i) {
            worst = std::max(worst, std::abs(got[i] - expected[i]));
            loudest = std::max(loudest, std::abs(expected[i]));
        }
        EXPECT_GT(loudest, 0.01f);
        EXPECT_LT(worst, 1e-5f);
    }
}

TEST(AudioStream, AStreamedClipPlaysForItsLengthAndStopsOrLoopsOn) {
    const std::string file = (Assets / "sounds/ambience/LampBuzz.ogg").string();
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        AudioWorld w;
        AudioSource& source = w.Source();
        source.SetClip(AudioClip::Load(file, "sounds/ambience/LampBuzz.ogg"));
        source.SetLoop(loop);
        source.Play();
        w.Step(199);
        EXPECT_TRUE(source.IsPlaying());
        w.Step(2);
        EXPECT_EQ(source.IsPlaying(), loop);
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST(AudioStream, TheFirstAndLastPagesGiveWhatTheDecoderReadsForEveryShippedClip) {
    int probed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Assets)) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        auto info = Engine::ProbeOggVorbis(entry.path().string());
        ASSERT_TRUE(info);
        Engine::AudioDecoder decoder(entry.path().string(), "clip");
        EXPECT_EQ(info->channels, decoder.Channels());
        EXPECT_EQ(info->sampleRate, decoder.SampleRate());
        EXPECT_EQ(info->frames, decoder.Frames());
        ++probed;
    }
    EXPECT_GT(probed, 0);
}

TEST(AudioStream, AFileTheProbeCannotVouchForIsJudgedByTheDecoder) {
    TempDir dir("clip-probe");
    std::ifstream in(ToneOgg, std::ios::binary);
    const std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
        return (dir.Path() / name).string();
    };
    WriteWav(dir.Path() / "tone.wav", 8000, 1, AudioTest::Tone(8000, 1, 0.1));
    std::string badFirst = ogg, cut = ogg.substr(0, ogg.size() - 10);
    badFirst[40] ^= 0x5a;  // inside the identification header: the page's checksum fails
    for (const std::string& name : {(dir.Path() / "tone.wav").string(),
                                    write("first.ogg", badFirst), write("cut.ogg", cut)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Engine::ProbeOggVorbis(name));
    }
    // Cut short, the decoder still reads what is there.
    EXPECT_EQ(AudioClip::Load((dir.Path() / "cut.ogg").string(), "cut.ogg")->SampleRate(), 22050);

    // Sound first and last pages around a broken setup header: loaded, and the play that finds
    // the fault says so, naming the clip.
    std::string badSetup = ogg;
    std::fill(badSetup.begin() + 100, badSetup.begin() + 400, '\x33');
    auto clip = AudioClip::Load(write("setup.ogg", badSetup), "sounds/setup.ogg");
    ASSERT_TRUE(Engine::ProbeOggVorbis((dir.Path() / "setup.ogg").string()));
    auto sink = std::make_shared<Engine::CaptureSink>();
    Engine::Log::AddSink(sink);
    AudioWorld w;
    AudioSource& source = w.Source();
    source.SetClip(clip);
    source.Play();
    w.Step(2);
    Engine::Log::RemoveSink(sink);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "\"sounds/setup.ogg\": cannot decode"));
    EXPECT_FALSE(source.IsPlaying());
}
