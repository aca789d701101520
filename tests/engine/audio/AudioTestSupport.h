#pragma once
// A world with a loopback AudioSystem, stepped with fixed deltas, and clips made on the spot.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace AudioTest {

// A sine at `frequency`, `seconds` long, at `amplitude` of full scale, every channel alike.
inline std::vector<int16_t> Tone(int sampleRate, int channels, double seconds,
                                 double frequency = 440.0, double amplitude = 0.5) {
    auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
    std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / sampleRate)));
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = v;
    }
    return samples;
}

inline std::shared_ptr<Engine::AudioClip> ToneClip(const std::string& name, double seconds,
                                                   int sampleRate = 48000) {
    return Engine::AudioClip::FromSamples(name, sampleRate, 1, Tone(sampleRate, 1, seconds));
}

// A canonical 16-bit PCM WAV file, written byte by byte so the decoder is checked against the
// format, not against itself.
inline void WriteWav(const std::filesystem::path& file, int sampleRate, int channels,
                     const std::vector<int16_t>& samples) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
}

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : _path(std::filesystem::temp_directory_path() /
                ("duskroom-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct AudioWorld {
    Engine::World world;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};

    AudioWorld() { world.AddSystem(&audio); }
    ~AudioWorld() { world.RemoveSystem(&audio); }

    Engine::AudioSource& Source(const std::string& name = "Speaker") {
        return world.CreateObject(name).AddComponent<Engine::AudioSource>();
    }
    // Steps `frames` frames of `dt` seconds each.
    void Step(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

// Largest absolute sample of one channel (0 left, 1 right) of captured stereo output.
inline float Peak(const std::vector<float>& stereo, int channel) {
    float peak = 0.0f;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2)
        peak = std::max(peak, std::abs(stereo[i]));
    return peak;
}

}  // namespace AudioTest
