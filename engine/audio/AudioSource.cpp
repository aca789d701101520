/*
 * Turns a component's fields into voices on an OpenAL device and keeps the two in line. Play and
 * PlayOneShot go through RequireSystem, which binds the source to the device of the world's audio
 * system, then start a voice and hand the source to Track. From there the system calls Sync each
 * frame until it returns false. The device is held weakly, so voice ids mean something only while
 * LiveDevice still returns it. A voice's clip pointer marks it as in use; Stop and Sync clear it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Engine {

void AudioSource::Describe(FieldList<AudioSource>& f) {
    f.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_loop", &AudioSource::_loop)
        .Field("_playOnAwake", &AudioSource::_playOnAwake)
        .Field("_spatial", &AudioSource::_spatial)
        .Field("_minDistance", &AudioSource::_minDistance)
        .Field("_maxDistance", &AudioSource::_maxDistance)
        .Field("_category", &AudioSource::_category);
}

AudioSource::~AudioSource() { ReleaseVoices(); }

std::shared_ptr<OpenAlDevice> AudioSource::LiveDevice() const { return _device.lock(); }

// Makes _device the system's current device before returning, so callers may use LiveDevice
// afterwards without a null check. A source that has never played takes this path too, as its
// empty weak pointer counts as expired.
AudioSystem& AudioSource::RequireSystem(const char* what, const AudioClip& clip) {
    auto* system = GetWorld().FindSystem<AudioSystem>();
    if (!system)
        throw std::logic_error(std::string("no AudioSystem in the world: cannot ") + what + " \"" +
                               clip.Path() + "\" on " + GetSceneObject().Path());
    // Voices of a device that has gone (a replaced system) are gone with it.
    if (_device.lock() != system->Device()) {
        if (_device.expired()) {
            _main.id = 0;
            for (auto& shot : _shots) shot.id = 0;
        } else {
            // The old device still lives, so the voices must be destroyed on it before _device is
            // replaced; afterwards nothing would lead back to them.
            ReleaseVoices();
        }
        _main.clip.reset();
        _shots.clear();
        _device = system->Device();
    }
    return *system;
}

VoiceSettings AudioSource::SettingsFor(const Voice& voice) const {
    VoiceSettings s;
    // Describe hands out the fields themselves, past the limits in the setters, so volume and
    // pitch are limited again here. The scale has no upper limit: volume 0.5 with a scale of 3
    // gives a gain of 1.5.
    s.gain = std::clamp(_volume, 0.0f, 1.0f) * std::max(voice.volumeScale, 0.0f);
    s.pitch = std::max(_pitch, 0.0f);
    // Compares addresses, so callers must pass the member itself: a copy of _main would not loop.
    // One-shots never do.
    s.loop = &voice == &_main && _loop;
    s.spatial = _spatial;
    if (_spatial) s.position = GetTransform().Position();
    s.minDistance = _minDistance;
    s.maxDistance = _maxDistance;
    s.category = _category;
    return s;
}

void AudioSource::ApplyToVoices() {
    auto device = LiveDevice();
    if (!device) return;
    if (_main.id) device->ApplySettings(_main.id, SettingsFor(_main));
    // A shot without a clip is idle in the pool and gets fresh settings when it is next started.
    for (auto& shot : _shots)
        if (shot.id && shot.clip) device->ApplySettings(shot.id, SettingsFor(shot));
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves the main voice playing. One-shots hold their own clips
    // and play on in either case.
    if (clip == _clip) return;
    _clip = std::move(clip);
    if (auto device = LiveDevice(); device && _main.id) device->StopVoice(_main.id);
    _main.clip.reset();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyToVoices();
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::max(pitch, 0.0f);
    ApplyToVoices();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    ApplyToVoices();
}

void AudioSource::SetSpatial(bool spatial) {
    _spatial = spatial;
    ApplyToVoices();
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
    _minDistance = std::max(minDistance, 0.0f);
    // The maximum never falls below the minimum: (5, 2) is stored as 5 and 5.
    _maxDistance = std::max(maxDistance, _minDistance);
    ApplyToVoices();
}

void AudioSource::SetCategory(AudioCategory category) {
    _category = category;
    ApplyToVoices();
}

void AudioSource::Play() {
    if (!_clip) {
        Log::Warning("AudioSource on " + GetSceneObject().Path() + " has no clip to play", this);
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + GetSceneObject().Path() +
                         " is not active and enabled; it cannot play",
                     this);
        return;
    }
    AudioSystem& system = RequireSystem("play", *_clip);
    auto device = LiveDevice();
    if (!_main.id) _main.id = device->CreateVoice();
    // An id of 0 means the device gave no voice. The source stays silent without an error, and the
    // next Play asks again.
    if (!_main.id) return;
    _main.clip = _clip;
    _main.volumeScale = 1.0f;
    device->StartVoice(_main.id, _main.clip, SettingsFor(_main));
    system.Track(*this);
    if (system.Announces())
        system.Announce({_clip->Path(), GetSceneObject().Path(), std::max(_pitch, 0.0f),
                         std::clamp(_volume, 0.0f, 1.0f), false});
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Error("AudioSource on " + GetSceneObject().Path() + ": PlayOneShot was given no clip",
                   this);
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + GetSceneObject().Path() +
                         " is not active and enabled; it cannot play",
                     this);
        return;
    }
    AudioSystem& system = RequireSystem("play", *clip);
    auto device = LiveDevice();
    // An idle voice of the pool, a new one while the pool is small, else the oldest shot's.
    Voice* voice = nullptr;
    for (auto& shot : _shots)
        if (!device->IsVoicePlaying(shot.id)) {
            voice = &shot;
            break;
        }
    // Every pooled voice is busy here. If the device gives no new one, a shot is cut off even
    // though the pool is below its limit.
    if (!voice && _shots.size() < MaxOneShots) {
        unsigned id = device->CreateVoice();
        if (id) voice = &_shots.emplace_back(Voice{id, nullptr, 1.0f, 0});
    }
    if (!voice && !_shots.empty())
        voice = &*std::min_element(
            _shots.begin(), _shots.end(),
            [](const Voice& a, const Voice& b) { return a.started < b.started; });
    if (!voice || !voice->id) return;
    voice->clip = std::move(clip);
    voice->volumeScale = std::max(volumeScale, 0.0f);
    // Numbers the shots of this source in starting order, which is what the search for the oldest
    // compares. With shots 3 to 10 sounding, number 11 takes over the voice of number 3.
    voice->started = ++_shotSequence;
    device->StartVoice(voice->id, voice->clip, SettingsFor(*voice));
    system.Track(*this);
    if (system.Announces())
        system.Announce({voice->clip->Path(), GetSceneObject().Path(), std::max(_pitch, 0.0f),
                         SettingsFor(*voice).gain, true});
}

void AudioSource::Stop() {
    auto device = LiveDevice();
    if (!device) return;
    if (_main.id) device->StopVoice(_main.id);
    _main.clip.reset();
    // The voices stay in the pool for later shots. Each is stopped before its clip is let go,
    // because the voice may use the clip's buffer until then.
    for (auto& shot : _shots) {
        device->StopVoice(shot.id);
        shot.clip.reset();
    }
}

bool AudioSource::IsPlaying() const { return PlayingVoiceCount() > 0; }

int AudioSource::PlayingVoiceCount() const {
    auto device = LiveDevice();
    if (!device) return 0;
    int count = device->IsVoicePlaying(_main.id) ? 1 : 0;
    for (auto& shot : _shots) count += device->IsVoicePlaying(shot.id) ? 1 : 0;
    return count;
}

bool AudioSource::Sync() {
    auto device = LiveDevice();
    if (!device) return false;
    bool sounding = false;
    if (_main.id && _main.clip) {
        if (device->IsVoicePlaying(_main.id)) {
            sounding = true;
            // Only a spatial source needs this every frame, since its transform can move without
            // telling it; the setters push other changes themselves.
            if (_spatial) device->ApplySettings(_main.id, SettingsFor(_main));
        } else {
            // Ended by itself: the voice keeps its id for the next Play, and dropping the clip
            // makes later calls skip it.
            device->StopVoice(_main.id);
            _main.clip.reset();
        }
    }
    for (auto& shot : _shots) {
        if (!shot.clip) continue;
        if (device->IsVoicePlaying(shot.id)) {
            sounding = true;
            if (_spatial) device->ApplySettings(shot.id, SettingsFor(shot));
        } else {
            device->StopVoice(shot.id);
            shot.clip.reset();
        }
    }
    return sounding;
}

void AudioSource::ReleaseVoices() {
    if (auto device = LiveDevice()) {
        device->DestroyVoice(_main.id);
        for (auto& shot : _shots) device->DestroyVoice(shot.id);
    }
    // Reset even when the device is gone, so that no id is left that names a voice of the past.
    _main = Voice{};
    _shots.clear();
}

// Runs at every enabling, not just the first, so a source switched off and on again starts its
// clip from the beginning.
void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoices(); }

}  // namespace Engine
