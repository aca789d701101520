#pragma once
// A decoded sound: 16-bit PCM, mono or stereo, immutable once made, shared by every source that
// plays it. Clips are decoded with libsndfile (WAV, OGG Vorbis, FLAC and the other formats it
// reads) and go by their path under assets/. Only mono clips are placed in 3D; stereo clips play
// as they are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AssetCache;

class AudioClip {
public:
    // How level errors call this kind of asset.
    static constexpr const char* AssetKind = "sound clip";

    // Decodes `file`; `path` is the name the clip goes by. A missing or undecodable file, or one
    // with more than two channels, is an AssetError naming `path`.
    static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& path);
    // A clip from interleaved samples (generated sounds, tests).
    static std::shared_ptr<AudioClip> FromSamples(std::string path, int sampleRate, int channels,
                                                  std::vector<int16_t> samples);
    // Lets `assets` load clips for fields of type std::shared_ptr<AudioClip>.
    static void RegisterKind(AssetCache& assets);

    const std::string& Path() const { return _path; }
    int SampleRate() const { return _sampleRate; }
    int Channels() const { return _channels; }
    int64_t Frames() const { return static_cast<int64_t>(_samples.size()) / _channels; }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / _sampleRate; }
    const std::vector<int16_t>& Samples() const { return _samples; }

private:
    AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples);

    std::string _path;
    int _sampleRate;
    int _channels;
    std::vector<int16_t> _samples;
};

}  // namespace Engine
