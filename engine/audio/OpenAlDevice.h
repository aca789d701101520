#pragma once
// The OpenAL Soft backend: one device and context, the clips' buffers and the voices (AL
// sources) that AudioSources play through. No AL type leaves this file's .cpp; voices are plain
// ids. A loopback device mixes only when asked (Render), which is how tests, CI and --headless
// keep the real mixer in step with game time.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/ReverbPreset.h"

namespace Engine {

class AudioClip;

// What a voice plays with; positions are in the engine's left-handed world space.
struct VoiceSettings {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // Scales the gain by its category's volume; effects are also sent to the reverb.
    AudioCategory category = AudioCategory::Effects;
};

class OpenAlDevice {
public:
    enum class Kind { Default, Loopback };
    // Opens the device. A default device that cannot be opened falls back to a loopback device
    // with one warning; when even that fails the device is silent (no voices) with one error.
    OpenAlDevice(Kind kind, int sampleRate);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    bool IsOpen() const { return _context != nullptr; }
    bool IsLoopback() const { return _loopback; }
    int SampleRate() const { return _sampleRate; }
    static constexpr int OutputChannels = 2;

    // 0 when no voice can be had (the mixer is full or the device is silent); logs a warning.
    unsigned CreateVoice();
    void DestroyVoice(unsigned voice);
    // Plays `clip` from its start. The caller keeps the clip alive until StopVoice or DestroyVoice.
    void StartVoice(unsigned voice, const std::shared_ptr<AudioClip>& clip,
                    const VoiceSettings& settings);
    void ApplySettings(unsigned voice, const VoiceSettings& settings);
    // Stops and lets go of the clip's buffer.
    void StopVoice(unsigned voice);
    bool IsVoicePlaying(unsigned voice) const;

    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
    // The gain of the whole mix; sources keep their own settings.
    void SetMasterGain(float gain);
    // Voices started or set after this take the category's gain (0..1) times their own.
    void SetCategoryGain(AudioCategory category, float gain);
    float CategoryGain(AudioCategory category) const;

    // Whether the effects extension is there; without it SetReverb does nothing.
    bool HasReverb() const { return _reverbSlot != 0; }
    // The room the effects sound in from now on, for voices playing and voices to come.
    void SetReverb(ReverbPreset preset);
    // Holds (or resumes) the whole output where it is, every voice keeping its place; false when
    // the device cannot (a loopback device holds by not being rendered).
    bool PauseOutput(bool paused);

    // Loopback only: mixes `frames` sample frames; appends them (interleaved stereo floats) to
    // `capture` when given. Streamed voices are fed as it goes.
    void Render(int64_t frames, std::vector<float>* capture);
    // Decodes the next pieces of the streamed voices as they play them; once a frame.
    void FeedStreams();
    // Clips not decoded yet and longer than this play streamed: decoded a piece at a time as
    // they play, never whole (a level starts minutes of music and ambience in its first frame).
    static constexpr int StreamPieceFrames = 4096;
    static constexpr int StreamPieces = 8;
    static bool Streams(const AudioClip& clip);
    // Frees the buffers of clips nobody holds any more.
    void CollectUnusedBuffers();

private:
    void MakeCurrent() const;
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void OpenLoopback();
    void InitReverb();

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned id = 0;
    };
    struct Stream;
    void StartStream(unsigned voice, const AudioClip& clip, bool loop);
    void Feed(unsigned voice, Stream& stream);
    void EndStream(unsigned voice);
    Stream* FindStream(unsigned voice) const;
    void* _device = nullptr;   // ALCdevice*
    void* _context = nullptr;  // ALCcontext*
    void* _render = nullptr;   // alcRenderSamplesSOFT
    bool _loopback = false;
    int _sampleRate;
    std::unordered_map<const AudioClip*, Buffer> _buffers;
    std::vector<float> _scratch;
    std::unordered_map<unsigned, std::unique_ptr<Stream>> _streams;  // by voice
    std::vector<int16_t> _streamScratch;
    float _categoryGain[AudioCategoryCount] = {1.0f, 1.0f, 1.0f};
    unsigned _reverbSlot = 0;    // the auxiliary effect slot effects are sent to
    unsigned _reverbEffect = 0;  // the reverb loaded into it
    bool _eaxReverb = false;     // the extended reverb; else the standard one
    struct Efx;
    std::unique_ptr<Efx> _efx;
};

}  // namespace Engine
