/*
 * Wraps one libsndfile handle that stays open from construction to destruction. The constructor
 * reads the format and turns down files with no frames or too many channels, so the other methods
 * can rely on one or two channels. Read, Rewind and ReadAll share the handle's position: ReadAll
 * loops over Read and returns only what has not been read yet.
 */
#include "engine/audio/AudioDecoder.h"

#include <sndfile.h>

#include "engine/level/AssetCache.h"

namespace Engine {

AudioDecoder::AudioDecoder(std::string file, std::string path)
    : _file(std::move(file)), _path(std::move(path)) {
    SF_INFO info{};
    _sound = sf_open(_file.c_str(), SFM_READ, &info);
    // Without a handle, sf_strerror(nullptr) gives the reason for the last failed open.
    if (!_sound)
        throw AssetError("sound clip \"" + _path + "\": cannot decode " + _file + ": " +
                         sf_strerror(nullptr));
    _sampleRate = info.samplerate;
    _channels = info.channels;
    _frames = info.frames;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    _pcm = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 ||
           subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_24 ||
           subtype == SF_FORMAT_PCM_32;
    if (_channels != 1 && _channels != 2) {
        // The destructor does not run when a constructor throws, so the handle is closed by hand
        // here and below.
        sf_close(_sound);
        throw AssetError("sound clip \"" + _path + "\": " + std::to_string(_channels) +
                         " channels; only mono and stereo clips are supported");
    }
    if (_frames <= 0) {
        sf_close(_sound);
        throw AssetError("sound clip \"" + _path + "\": " + _file + " holds no samples");
    }
    // Float data (Vorbis) louder than full scale is clipped, not wrapped. (Not
    // SFC_SET_SCALE_FLOAT_INT_READ: that raises every file to full scale.)
    sf_command(_sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioDecoder::~AudioDecoder() { sf_close(_sound); }

int64_t AudioDecoder::Read(int16_t* out, int64_t frames) {
    const sf_count_t got = frames > 0 ? sf_readf_short(_sound, out, frames) : 0;
    if (sf_error(_sound) != SF_ERR_NO_ERROR)
        throw AssetError("sound clip \"" + _path + "\": cannot decode " + _file + ": " +
                         sf_strerror(_sound));
    return got > 0 ? got : 0;
}

bool AudioDecoder::Rewind() { return sf_seek(_sound, 0, SEEK_SET) == 0; }

std::vector<int16_t> AudioDecoder::ReadAll() {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<std::size_t>(_frames * _channels));
    int16_t chunk[4096];
    // Whole frames that fit the chunk: 4096 for mono, 2048 for stereo.
    const int64_t chunkFrames = static_cast<int64_t>(std::size(chunk)) / _channels;
    // The header's frame count only sizes the reservation; what Read delivers decides the length.
    for (int64_t got; (got = Read(chunk, chunkFrames)) > 0;)
        samples.insert(samples.end(), chunk, chunk + got * _channels);
    if (samples.empty())
        throw AssetError("sound clip \"" + _path + "\": " + _file + " holds no samples");
    return samples;
}

}  // namespace Engine
