#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <filesystem>

#include "engine/level/AssetCache.h"

namespace Engine {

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
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw AssetError("sound clip \"" + path +
                         "\": sample count is not a multiple of the channel count");
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(path), sampleRate, channels, std::move(samples)));
}

namespace {

struct SoundFile {
    SNDFILE* f = nullptr;
    SF_INFO info{};
    ~SoundFile() {
        if (f) sf_close(f);
    }
};

// Opens `file` for reading, checking what can be checked before decoding.
void Open(SoundFile& sound, const std::string& file, const std::string& path) {
    sound.f = sf_open(file.c_str(), SFM_READ, &sound.info);
    if (!sound.f)
        throw AssetError("sound clip \"" + path + "\": cannot decode " + file + ": " +
                         sf_strerror(nullptr));
    if (sound.info.channels != 1 && sound.info.channels != 2)
        throw AssetError("sound clip \"" + path + "\": " + std::to_string(sound.info.channels) +
                         " channels; only mono and stereo clips are supported");
    if (sound.info.frames <= 0)
        throw AssetError("sound clip \"" + path + "\": " + file + " holds no samples");
}

std::vector<int16_t> Decode(SoundFile& sound, const std::string& file, const std::string& path) {
    // Float data (Vorbis) louder than full scale is clipped, not wrapped. (Not
    // SFC_SET_SCALE_FLOAT_INT_READ: that raises every file to full scale.)
    sf_command(sound.f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const int channels = sound.info.channels;
    std::vector<int16_t> samples;
    samples.reserve(static_cast<std::size_t>(sound.info.frames * channels));
    int16_t chunk[4096];
    const sf_count_t chunkFrames =
        static_cast<sf_count_t>(std::size(chunk) / static_cast<std::size_t>(channels));
    for (;;) {
        sf_count_t got = sf_readf_short(sound.f, chunk, chunkFrames);
        if (got <= 0) break;
        samples.insert(samples.end(), chunk, chunk + got * channels);
    }
    if (sf_error(sound.f) != SF_ERR_NO_ERROR)
        throw AssetError("sound clip \"" + path + "\": cannot decode " + file + ": " +
                         sf_strerror(sound.f));
    if (samples.empty())
        throw AssetError("sound clip \"" + path + "\": " + file + " holds no samples");
    return samples;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError("sound clip \"" + path + "\": no such file " + file);
    SoundFile sound;
    Open(sound, file, path);
    const int subtype = sound.info.format & SF_FORMAT_SUBMASK;
    const bool pcm = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 ||
                     subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_24 ||
                     subtype == SF_FORMAT_PCM_32;
    if (pcm)
        return FromSamples(path, sound.info.samplerate, sound.info.channels,
                           Decode(sound, file, path));
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip(path, sound.info.samplerate, sound.info.channels, {}));
    clip->_frames = sound.info.frames;
    clip->_file = file;
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (!_file.empty()) {
        SoundFile sound;
        Open(sound, _file, _path);
        _samples = Decode(sound, _file, _path);
        _frames = static_cast<int64_t>(_samples.size()) / _channels;
        _file.clear();
    }
    return _samples;
}

void AudioClip::RegisterKind(AssetCache& assets) {
    assets.AddKind<AudioClip>(
        [](const std::string& file, const std::string& path) { return Load(file, path); });
}

}  // namespace Engine
