/*
 * Loads sound files as clips and checks their format, samples, time of decoding, load errors and
 * caching. WAV files are written to a temporary folder from known samples, so what comes back can
 * be compared value by value; the Ogg Vorbis file is a fixture and is judged within tolerances.
 * Some tests call AudioClip::Load with a file and the path the clip is to report, others go
 * through an AssetCache on which AudioClip::RegisterKind has been called first.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/level/AssetCache.h"

using namespace AudioTest;
using Engine::AssetError;
using Engine::AudioClip;
using Engine::AudioSource;

TEST(AudioClip, DecodesAGenerated16BitWavWithItsLengthAndSamples) {
    struct Case {
        int rate, channels;
        double seconds;
    } cases[] = {{8000, 1, 0.5}, {44100, 2, 0.25}, {48000, 1, 2.0}, {22050, 1, 0.0001}};
    TempDir dir("clip-wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        auto samples = Tone(c.rate, c.channels, c.seconds, 1000.0, 0.8);
        // Every case overwrites this one file, so a Load that reused an earlier result for the
        // same path would fail here.
        auto file = dir.Path() / "sounds" / "tone.wav";
        WriteWav(file, c.rate, c.channels, samples);
        auto clip = AudioClip::Load(file.string(), "sounds/tone.wav");
        EXPECT_EQ(clip->Path(), "sounds/tone.wav");
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Channels(), c.channels);
        // The vector holds one value per channel for each frame: 0.25 s of stereo at 44100 Hz is
        // 11025 frames but 22050 values. Length counts frames, so it must not double with the
        // channels.
        EXPECT_EQ(clip->Frames() * c.channels, static_cast<int64_t>(samples.size()));
        EXPECT_NEAR(clip->Length(), static_cast<double>(samples.size() / c.channels) / c.rate,
                    1e-12);
        EXPECT_EQ(clip->Samples(), samples);
    }
}

TEST(AudioClip, DecodesOggVorbis) {
    // 0.5 s of a 440 Hz sine at half scale, mono, 22050 Hz.
    auto clip = AudioClip::Load(std::string(DUSKROOM_FIXTURES_DIR) + "/audio/sounds/tone.ogg",
                                "sounds/tone.ogg");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_NEAR(clip->Length(), 0.5, 0.001);
    int peak = 0;
    // Nothing has played this clip, so Samples itself has to supply decoded data for the peak to
    // come out near 0.5. Vorbis is lossy, hence the wide tolerance.
    for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.05);
}

TEST(AudioClip, ACompressedClipIsDecodedWhenFirstPlayedAndPcmAtLoad) {
    auto ogg = AudioClip::Load(std::string(DUSKROOM_FIXTURES_DIR) + "/audio/sounds/tone.ogg",
                               "sounds/tone.ogg");
    EXPECT_FALSE(ogg->IsDecoded());
    // Taken before Play, while the clip is still undecoded, to be compared with the decoded count
    // below.
    const int64_t frames = ogg->Frames();
    EXPECT_NEAR(ogg->Length(), 0.5, 0.001) << "the length is known before decoding";
    AudioWorld w;
    AudioSource& source = w.Source();
    source.SetClip(ogg);
    source.Play();
    EXPECT_TRUE(ogg->IsDecoded());
    EXPECT_EQ(ogg->Frames(), frames) << "the header's length was the decoded one";
    EXPECT_EQ(static_cast<int64_t>(ogg->Samples().size()), frames);

    TempDir dir("clip-pcm");
    WriteWav(dir.Path() / "tone.wav", 8000, 1, Tone(8000, 1, 0.1));
    EXPECT_TRUE(AudioClip::Load((dir.Path() / "tone.wav").string(), "tone.wav")->IsDecoded());
}

TEST(AudioClip, AFileThatIsMissingOrCannotBeDecodedIsAnErrorNamingItsPath) {
    TempDir dir("clip-bad");
    std::ofstream(dir.Path() / "garbage.wav") << "this is not a sound file at all";
    // Well formed apart from its channel count: 400 values make 100 frames of 4 channels, so the
    // refusal can only be about the channels.
    WriteWav(dir.Path() / "quad.wav", 8000, 4, std::vector<int16_t>(400, 0));
    WriteWav(dir.Path() / "empty.wav", 8000, 1, {});
    Engine::AssetCache assets(dir.Path().string());
    AudioClip::RegisterKind(assets);
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {{"sounds/nope.wav", "no such file"},
                 {"garbage.wav", "cannot decode"},
                 {"quad.wav", "4 channels"},
                 {"empty.wav", "no samples"},
                 {"../outside.wav", "inside the assets folder"},
                 {"/etc/passwd", "inside the assets folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            assets.Load<AudioClip>(c.path);
            // Reached only if Load did not throw; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.path + "\""),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Cut at the NUL, the path would name the good clip before it.
    WriteWav(dir.Path() / "good.wav", 8000, 1, std::vector<int16_t>(400, 0));
    try {
        // The explicit length keeps the NUL and what follows it, 8 + 1 + 4 = 13 characters; built
        // from the literal alone, the string would end at "good.wav" and load.
        assets.Load<AudioClip>(std::string("good.wav\0.txt", 13));
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"good.wav\\x00.txt\" holds a NUL byte"),
                  std::string::npos)
            << e.what();
    }
    // A failed load must leave no entry behind, and the good clip must not have slipped in under
    // the cut path.
    EXPECT_EQ(assets.LoadedCount(), 0u);
}

TEST(AudioClip, TheAssetCacheLoadsEachPathOnce) {
    TempDir dir("clip-cache");
    WriteWav(dir.Path() / "sounds" / "a.wav", 8000, 1, Tone(8000, 1, 0.1));
    Engine::AssetCache assets(dir.Path().string());
    AudioClip::RegisterKind(assets);
    auto first = assets.Load<AudioClip>("sounds/a.wav");
    EXPECT_EQ(assets.Load<AudioClip>("sounds/a.wav"), first);
    assets.Clear();
    // The old clip is still held in first, so this shows that Clear makes the cache load the path
    // anew instead of finding that clip again.
    EXPECT_NE(assets.Load<AudioClip>("sounds/a.wav"), first);
}
