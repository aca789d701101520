#pragma once
// The audio service of a world: owns the OpenAL device, keeps playing sources' voices in step
// with their transforms and the listener, and, on a loopback device, mixes at the end of every
// frame exactly the samples of that frame's real (unscaled) delta. The running total is kept in
// whole samples from the start, so no fraction is lost however the deltas fall; a sound's play
// state therefore follows the frame clock, and tests read back exactly what was mixed.
//
// Real time, not scaled time, drives the loopback because that is what a sound card does: a game
// paused with time scale 0 still hears its sounds play out.
//
// Volumes: a master volume over the whole mix and one per category (effects, voice, music), each
// 0..1. Given the player's settings, the system follows their keys (below) every frame, so a
// settings screen that writes a key is heard in the next frame. The room's reverb follows the
// listener through the reverb zones.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace Engine {

class AudioListener;
class AudioSource;
class OpenAlDevice;
class ReverbZone;
class Settings;

// Told for every sound started (the trace writes these).
struct SoundStarted {
    std::string clip;    // the clip's path under assets/
    std::string object;  // the path of the source's scene object
    float pitch = 1.0f;
    float volume = 1.0f;  // for a one-shot: the source's volume times the shot's own
    bool oneShot = false;
};

class AudioSystem : public WorldSystem {
public:
    enum class Output {
        Device,    // the default sound device (the game)
        Loopback,  // mixed only at the end of each frame (tests, CI, --headless)
    };
    explicit AudioSystem(Output output = Output::Loopback, int sampleRate = 48000);
    ~AudioSystem() override;

    bool IsLoopback() const;
    int SampleRate() const;
    // Sample frames mixed so far on a loopback device.
    int64_t RenderedFrames() const { return _renderedFrames; }

    // Keeps every mixed sample frame (interleaved stereo floats) until cleared; loopback only.
    void SetCapture(bool capture) { _capture = capture; }
    const std::vector<float>& Captured() const { return _captured; }
    void ClearCaptured() { _captured.clear(); }

    // Silences the whole mix (a game out of focus) without touching any source or volume.
    void SetMuted(bool muted);
    // Holds every sound where it is (a paused game): a loopback device mixes nothing while
    // paused, a sound device is paused, and one that cannot pause is muted instead.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }

    // The player's settings keys (floats 0..1; a missing key, or one of another kind, is 1).
    static constexpr const char* MasterVolumeKey = "audio.masterVolume";
    static constexpr const char* EffectsVolumeKey = "audio.effectsVolume";
    static constexpr const char* VoiceVolumeKey = "audio.voiceVolume";
    static constexpr const char* MusicVolumeKey = "audio.musicVolume";
    static const char* VolumeKey(AudioCategory category);

    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);  // kept within 0..1
    float Volume(AudioCategory category) const;
    void SetVolume(AudioCategory category, float volume);  // kept within 0..1; applies at once
    // Follows `settings` (null: no longer) from now on, reading the keys above every frame.
    void FollowSettings(const Settings* settings);

    // The reverb the listener is in now (None outside every zone, or without the extension).
    ReverbPreset ActiveReverb() const { return _reverb; }
    bool HasReverb() const;

    std::vector<std::function<void(const SoundStarted&)>> soundStarted;

    void EndFrame(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    friend class ReverbZone;
    void AddZone(ReverbZone& zone);
    void RemoveZone(ReverbZone& zone);
    void UpdateReverb();
    void ApplyMasterGain();
    const std::shared_ptr<OpenAlDevice>& Device() const { return _device; }
    void Track(AudioSource& source);
    // The announcement names its clip and object in new strings: made only for a listener.
    bool Announces() const { return !soundStarted.empty(); }
    void Announce(const SoundStarted& sound);
    void SetListener(AudioListener* listener);

    std::shared_ptr<OpenAlDevice> _device;
    std::vector<Ref<AudioSource>> _playing;  // synced every frame while they play
    Ref<AudioListener> _listener;
    glm::vec3 _listenerPosition{0.0f};
    std::vector<Ref<ReverbZone>> _zones;
    ReverbPreset _reverb = ReverbPreset::None;
    const Settings* _settings = nullptr;
    float _masterVolume = 1.0f;
    bool _muted = false;
    bool _capture = false;
    std::vector<float> _captured;
    bool _paused = false;
    bool _pauseMutes = false;  // the device could not pause
    bool _clockStarted = false;
    double _startTime = 0.0;
    double _lastMixTime = 0.0;
    int64_t _renderedFrames = 0;
};

}  // namespace Engine
