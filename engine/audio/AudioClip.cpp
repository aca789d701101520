/*
 * Holds a sound either as decoded 16-bit samples or as a file still to be decoded. Load picks the
 * form: PCM files are read at once, while others only have their rate, channels and length looked
 * up. A non-empty _file marks the second form, and Samples and OpenStream both branch on it.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/OggVorbisProbe.h"
#include "engine/level/AssetCache.h"

namespace Engine {

// A frame is one sample per channel: 96000 stereo samples make 48000 frames. The size must be read
// before the vector is moved, so _frames has to be declared ahead of _samples in the class.
// Channels must not be 0.
AudioClip::AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples)
    : _path(std::move(path)),
      _sampleRate(sampleRate),
      _channels(channels),
      _frames(static_cast<int64_t>(samples.size()) / channels),
      _samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string path, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    if (sampleRate <= 0)
        throw AssetError("sound clip \"" + path + "\": sample rate must be positive");
    if (channels != 1 && channels != 2)
        throw AssetError("sound clip \"" + path + "\": " + std::to_string(channels) +
                         " channels; only mono and stereo clips are supported");
    // Comes after the channel check, since a count of 0 would make this a division by zero.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw AssetError("sound clip \"" + path +
                         "\": sample count is not a multiple of the channel count");
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(path), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError("sound clip \"" + path + "\": no such file " + file);
    int sampleRate = 0, channels = 0;
    int64_t frames = 0;
    if (auto ogg = ProbeOggVorbis(file)) {
        sampleRate = ogg->sampleRate;
        channels = ogg->channels;
        frames = ogg->frames;
        if (channels != 1 && channels != 2)
            throw AssetError("sound clip \"" + path + "\": " + std::to_string(channels) +
                             " channels; only mono and stereo clips are supported");
    } else {
        AudioDecoder decoder(file, path);
        if (decoder.IsPcm())
            return FromSamples(path, decoder.SampleRate(), decoder.Channels(), decoder.ReadAll());
        sampleRate = decoder.SampleRate();
        channels = decoder.Channels();
        frames = decoder.Frames();
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(path, sampleRate, channels, {}));
    clip->_frames = frames;
    clip->_file = file;
    return clip;
}

// The first call on an undecoded clip reads the whole file and replaces the frame count from the
// header with the real one. _file is cleared last, so if decoding throws, the clip stays undecoded
// and a later call tries again.
const std::vector<int16_t>& AudioClip::Samples() const {
    if (!_file.empty()) {
        _samples = AudioDecoder(_file, _path).ReadAll();
        _frames = static_cast<int64_t>(_samples.size()) / _channels;
        _file.clear();
    }
    return _samples;
}

// Null means the samples are already in memory, either from loading or after a call to Samples;
// callers then read them from there.
std::unique_ptr<AudioDecoder> AudioClip::OpenStream() const {
    if (_file.empty()) return nullptr;
    return std::make_unique<AudioDecoder>(_file, _path);
}

void AudioClip::RegisterKind(AssetCache& assets) {
    assets.AddKind<AudioClip>(
        [](const std::string& file, const std::string& path) { return Load(file, path); });
}

}  // namespace Engine
