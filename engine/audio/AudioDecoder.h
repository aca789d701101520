#pragma once
// A sound file read as 16-bit PCM from its start, a piece at a time (libsndfile: WAV, OGG
// Vorbis, FLAC and the other formats it reads). Clips decode through it whole; long clips are
// streamed through it while they play, so that they are never decoded all at once.

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

namespace Engine {

class AudioDecoder {
public:
    // Opens `file`; `path` is the clip's name in errors. A file that cannot be opened, holds no
    // samples or has more than two channels is an AssetError naming `path`.
    AudioDecoder(std::string file, std::string path);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    // As the file's header gives it.
    int64_t Frames() const { return _frames; }
    // Plain PCM, which costs nothing to decode.
    bool IsPcm() const { return _pcm; }

    // Reads up to `frames` frames (interleaved) into `out`: fewer at the end of the file, 0
    // there. A file that fails to decode is an AssetError naming the clip.
    int64_t Read(int16_t* out, int64_t frames);
    // Back to the first frame; false when the file cannot go back.
    bool Rewind();
    // Every frame from here to the end; an AssetError when there is none.
    std::vector<int16_t> ReadAll();

private:
    std::string _file;
    std::string _path;
    sf_private_tag* _sound = nullptr;
    int _sampleRate = 0;
    int _channels = 0;
    int64_t _frames = 0;
    bool _pcm = false;
};

}  // namespace Engine
