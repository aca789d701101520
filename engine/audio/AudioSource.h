#pragma once
// Plays clips: one main voice for Play (the source's own clip; looping if asked) and a small pool
// of extra voices for PlayOneShot, so shots overlap each other and the main clip. Volume and pitch
// apply to every voice of the source at once. A spatial source is heard from its transform's
// position (mono clips only); otherwise it plays as if at the listener.
//
// The source's category (effects unless authored otherwise) puts it under the player's volume for
// that category; only effects are heard in a reverb zone's room.
//
// The source needs the world's AudioSystem to play; playing in a world without one is an error.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class AudioSystem;

class AudioSource : public Component {
public:
    static void Describe(FieldList<AudioSource>& f);
    // One-shots beyond this many at once take the voice of the oldest one.
    static constexpr std::size_t MaxOneShots = 8;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // A different clip stops what the main voice plays.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // kept within 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // 1 is the clip's own speed; below 0 is taken as 0
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    bool Spatial() const { return _spatial; }
    void SetSpatial(bool spatial);
    float MinDistance() const { return _minDistance; }
    float MaxDistance() const { return _maxDistance; }
    void SetDistances(float minDistance, float maxDistance);
    AudioCategory Category() const { return _category; }
    void SetCategory(AudioCategory category);

    // Plays the clip from its start, cutting off what the main voice played.
    void Play();
    // Plays `clip` once on top of whatever plays, at the source's volume times `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Stops the main voice and every one-shot.
    void Stop();
    // The main voice or any one-shot is sounding, as the mixer sees it.
    bool IsPlaying() const;
    // How many voices of this source are sounding (the main one and the one-shots).
    int PlayingVoiceCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Voice {
        unsigned id = 0;
        std::shared_ptr<AudioClip> clip;  // held while the voice may still use its buffer
        float volumeScale = 1.0f;
        uint64_t started = 0;
    };

    AudioSystem& RequireSystem(const char* what, const AudioClip& clip);
    std::shared_ptr<OpenAlDevice> LiveDevice() const;
    VoiceSettings SettingsFor(const Voice& voice) const;
    void ApplyToVoices();
    // Called by the system each frame: follows the transform and lets finished shots go.
    // False once nothing of this source sounds.
    bool Sync();
    void ReleaseVoices();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _spatial = false;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AudioCategory _category = AudioCategory::Effects;

    std::weak_ptr<OpenAlDevice> _device;  // the device the voices below belong to
    Voice _main;
    std::vector<Voice> _shots;
    uint64_t _shotSequence = 0;
};

}  // namespace Engine
