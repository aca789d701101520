#pragma once
// A decoded sound: 16-bit PCM, mono or stereo, immutable once made, shared by every source that
// plays it. Clips are decoded with libsndfile (WAV, OGG Vorbis, FLAC and the other formats it
// reads) and go by their path under assets/. Only mono clips are placed in 3D; stereo clips play
// as they are.
//
// A compressed file is only looked at when loaded (its format and length are known from then
// on; an Ogg Vorbis file by its first and last pages, without setting up its decoder) and
// decoded when its samples are first asked for: a level names far more clips than it plays at
// once (all of the narrator's replies in both languages), and decoding them all would hold up
// the load. Long ones are not decoded whole at all: the mixer streams them from the file while
// they play (OpenStream). Plain PCM files are read at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AssetCache;
class AudioDecoder;

class AudioClip {
public:
    // How level errors call this kind of asset.
    static constexpr const char* AssetKind = "sound clip";

    // Loads `file`; `path` is the name the clip goes by. A missing or undecodable file, or one
    // with more than two channels, is an AssetError naming `path`. (An Ogg Vorbis file is judged
    // by its first and last pages here, and the rest of it when it is decoded.)
    static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& path);
    // A clip from interleaved samples (generated sounds, tests).
    static std::shared_ptr<AudioClip> FromSamples(std::string path, int sampleRate, int channels,
                                                  std::vector<int16_t> samples);
    // Lets `assets` load clips for fields of type std::shared_ptr<AudioClip>.
    static void RegisterKind(AssetCache& assets);

    const std::string& Path() const { return _path; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    int64_t Frames() const { return _frames; }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / _sampleRate; }
    // Interleaved samples; a clip not decoded yet is decoded now. A file that fails to decode
    // now is an AssetError naming the clip.
    const std::vector<int16_t>& Samples() const;
    bool IsDecoded() const { return _file.empty(); }
    // The file, opened at its first frame, for a clip not decoded yet (else null): how a long
    // clip plays without being decoded whole. A file that cannot be opened is an AssetError.
    std::unique_ptr<AudioDecoder> OpenStream() const;

private:
    AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples);

    std::string _path;
    int _sampleRate;
    int _channels;
    mutable int64_t _frames = 0;
    // Until decoded: the file to decode; the samples are filled in on first use.
    mutable std::string _file;
    mutable std::vector<int16_t> _samples;
};

}  // namespace Engine
