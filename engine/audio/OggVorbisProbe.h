#pragma once
// What loading a clip needs to know of an Ogg Vorbis file (channels, rate, length), read from
// its first and last pages alone. Opening the file through the decoder sets up the whole Vorbis
// decoder (its codebooks) only to read those three numbers, which for a level's dozens of clips
// is most of its load time.

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

struct OggVorbisInfo {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;  // the last page's granule position: the stream's length in frames
};

// Nothing when `file` is not one plain Ogg Vorbis stream read this way (another format, chained
// or multiplexed streams, a damaged first or last page): the caller then opens it with the
// decoder, which judges it fully.
std::optional<OggVorbisInfo> ProbeOggVorbis(const std::string& file);

}  // namespace Engine
