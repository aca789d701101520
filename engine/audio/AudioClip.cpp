/*
 * Turns a sound file into 16-bit samples in memory and wraps them in a shared clip. Load checks
 * the file, decodes it chunk by chunk and hands the result to FromSamples, which also takes
 * generated samples and holds the checks each clip must pass. Failures are thrown as AssetError,
 * so a caller gets a usable clip or an exception.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <filesystem>

#include "engine/level/AssetCache.h"

namespace Engine {

AudioClip::AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples)
    : _path(std::move(path)),
      _sampleRate(sampleRate),
      _channels(channels),
      _samples(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string path, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    // Length divides by the rate, so zero must not get through.
    if (sampleRate <= 0)
        throw AssetError("sound clip \"" + path + "\": sample rate must be positive");
    if (channels != 1 && channels != 2)
        throw AssetError("sound clip \"" + path + "\": " + std::to_string(channels) +
                         " channels; only mono and stereo clips are supported");
    // The channel check above keeps this divisor from being zero. Five samples in stereo would
    // leave half a frame and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw AssetError("sound clip \"" + path +
                         "\": sample count is not a multiple of the channel count");
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(path), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& path) {
    // With an error code, a failed lookup returns false instead of throwing a filesystem error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError("sound clip \"" + path + "\": no such file " + file);
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound)
        throw AssetError("sound clip \"" + path + "\": cannot decode " + file + ": " +
                         sf_strerror(nullptr));
    // Closes the file on every way out, including the throws below.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sound};
    // Tested before decoding because the chunk size below divides by the channel count.
    if (info.channels != 1 && info.channels != 2)
        throw AssetError("sound clip \"" + path + "\": " + std::to_string(info.channels) +
                         " channels; only mono and stereo clips are supported");
    // Float data (Vorbis) louder than full scale is clipped, not wrapped. (Not
    // SFC_SET_SCALE_FLOAT_INT_READ: that raises every file to full scale.)
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<int16_t> samples;
    if (info.frames > 0) samples.reserve(static_cast<std::size_t>(info.frames * info.channels));
    int16_t chunk[4096];
    // The read call counts frames, not samples: 4096 for mono, 2048 for stereo.
    const sf_count_t chunkFrames =
        static_cast<sf_count_t>(std::size(chunk) / static_cast<std::size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_short(sound, chunk, chunkFrames);
        if (got <= 0) break;
        samples.insert(samples.end(), chunk, chunk + got * info.channels);
    }
    // A read of zero means either the end or a decoding error, and this tells them apart.
    if (sf_error(sound) != SF_ERR_NO_ERROR)
        throw AssetError("sound clip \"" + path + "\": cannot decode " + file + ": " +
                         sf_strerror(sound));
    if (samples.empty())
        throw AssetError("sound clip \"" + path + "\": " + file + " holds no samples");
    return FromSamples(path, info.samplerate, info.channels, std::move(samples));
}

void AudioClip::RegisterKind(AssetCache& assets) {
    assets.AddKind<AudioClip>(
        [](const std::string& file, const std::string& path) { return Load(file, path); });
}

}  // namespace Engine
