/*
 * Drives a world's sound output once per frame. Sources enter the playing list through Track when
 * they start, and EndFrame drops them once they fall silent. Its order matters: volumes, voices,
 * listener, reverb and streams are brought up to date before a loopback device mixes, so the mix
 * hears the current frame. Mute, pause and master volume are stored apart and meet in
 * ApplyMasterGain, so lifting one leaves the others in force.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/audio/ReverbZone.h"
#include "engine/scene/Guard.h"
#include "engine/settings/Settings.h"

namespace Engine {

AudioSystem::AudioSystem(Output output, int sampleRate)
    : _device(std::make_shared<OpenAlDevice>(
          output == Output::Device ? OpenAlDevice::Kind::Default : OpenAlDevice::Kind::Loopback,
          sampleRate)) {}

// Sources still alive see the device expire and drop their voice ids.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::IsLoopback() const { return _device->IsLoopback(); }
int AudioSystem::SampleRate() const { return _device->SampleRate(); }

// A source is listed once however many voices it starts, so Sync runs once per frame for it.
void AudioSystem::Track(AudioSource& source) {
    for (auto& ref : _playing)
        if (ref == &source) return;
    _playing.push_back(source.GetRefAs<AudioSource>());
}

void AudioSystem::Announce(const SoundStarted& sound) {
    for (auto& listener : soundStarted) RunGuarded(nullptr, [&] { listener(sound); });
}

void AudioSystem::SetListener(AudioListener* listener) {
    _listener = listener ? listener->GetRefAs<AudioListener>() : Ref<AudioListener>();
}

const char* AudioSystem::VolumeKey(AudioCategory category) {
    switch (category) {
        case AudioCategory::Effects:
            return EffectsVolumeKey;
        case AudioCategory::Voice:
            return VoiceVolumeKey;
        case AudioCategory::Music:
            return MusicVolumeKey;
    }
    // Reached only by a value outside the enumerators.
    return EffectsVolumeKey;
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMasterGain();
}

// The device holds the category volumes; no copy is kept here.
float AudioSystem::Volume(AudioCategory category) const { return _device->CategoryGain(category); }

void AudioSystem::SetVolume(AudioCategory category, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // EndFrame calls this for each category every frame while settings are followed, so an
    // unchanged volume must not touch every playing voice.
    if (_device->CategoryGain(category) == volume) return;
    _device->SetCategoryGain(category, volume);
    for (auto& ref : _playing)
        if (AudioSource* source = ref.Get(); source && source->Category() == category)
            source->ApplyToVoices();
}

// Only the pointer is kept and EndFrame reads through it, so the settings must outlive this system
// or be replaced by null first.
void AudioSystem::FollowSettings(const Settings* settings) { _settings = settings; }

void AudioSystem::ApplyMasterGain() {
    _device->SetMasterGain(_muted || (_paused && _pauseMutes) ? 0.0f : _masterVolume);
}

bool AudioSystem::HasReverb() const { return _device->HasReverb(); }

void AudioSystem::AddZone(ReverbZone& zone) {
    for (auto& ref : _zones)
        if (ref == &zone) return;
    _zones.push_back(zone.GetRefAs<ReverbZone>());
}

void AudioSystem::RemoveZone(ReverbZone& zone) {
    std::erase_if(_zones,
                  [&](const Ref<ReverbZone>& ref) { return ref == &zone || !ref.IsValid(); });
}

void AudioSystem::UpdateReverb() {
    // Dead refs go first, as the loop below uses each zone without a null check.
    std::erase_if(_zones, [](const Ref<ReverbZone>& ref) { return !ref.IsValid(); });
    const ReverbZone* best = nullptr;
    for (auto& ref : _zones) {
        const ReverbZone* zone = ref.Get();
        if (!zone->IsActiveAndEnabled() || !zone->Contains(_listenerPosition)) continue;
        // The smallest zone around the listener wins, so a closet inside a hall keeps its own
        // sound. Of two equal zones the one added first stays.
        if (!best || zone->Volume() < best->Volume()) best = zone;
    }
    const ReverbPreset preset = best ? best->Preset() : ReverbPreset::None;
    // The device is told only when the preset changes, not every frame.
    if (preset == _reverb) return;
    _reverb = preset;
    _device->SetReverb(preset);
}

void AudioSystem::EndFrame(World& world) {
    if (_settings) {
        // The keys are made into strings once: they are too long for a short string, and this
        // runs every frame.
        static const std::string masterKey = MasterVolumeKey;
        static const std::string categoryKeys[] = {VolumeKey(AudioCategory::Effects),
                                                   VolumeKey(AudioCategory::Voice),
                                                   VolumeKey(AudioCategory::Music)};
        SetMasterVolume(_settings->GetFloat(masterKey, 1.0f));
        SetVolume(AudioCategory::Effects, _settings->GetFloat(categoryKeys[0], 1.0f));
        SetVolume(AudioCategory::Voice, _settings->GetFloat(categoryKeys[1], 1.0f));
        SetVolume(AudioCategory::Music, _settings->GetFloat(categoryKeys[2], 1.0f));
    }
    // Voices follow this frame's poses before the frame is mixed.
    std::size_t kept = 0;
    // Compacts the list in place: sources that still sound move to the front in their old order,
    // and the resize cuts off the rest.
    for (std::size_t i = 0; i < _playing.size(); ++i) {
        AudioSource* source = _playing[i].Get();
        if (!source || source->IsDestroyRequested()) continue;
        if (source->Sync()) _playing[kept++] = _playing[i];
    }
    _playing.resize(kept);

    // With no active listener the last position stands, and the zones are still tested against it.
    if (AudioListener* listener = _listener.Get(); listener && listener->IsActiveAndEnabled()) {
        const Transform& t = listener->GetTransform();
        _listenerPosition = t.Position();
        _device->SetListener(t.Position(), t.Forward(), t.Up());
    }
    UpdateReverb();
    _device->FeedStreams();

    if (_device->IsLoopback()) {
        const FrameClock& clock = world.Clock();
        if (!_clockStarted) {
            _clockStarted = true;
            // From the first frame on, the clock started at 0; joining later, the float delta is
            // as near as the clock tells.
            _startTime =
                clock.FrameCount() <= 1
                    ? 0.0
                    : clock.UnscaledTime() - static_cast<double>(clock.UnscaledDeltaTime());
            _lastMixTime = _startTime;
        }
        // A paused mix holds: the time it stands still is taken off the clock it follows (in
        // the clock's doubles, so that no sample is lost to rounding).
        if (_paused) _startTime += clock.UnscaledTime() - _lastMixTime;
        _lastMixTime = clock.UnscaledTime();
        // Whole frames due since the start, minus those already mixed: the fractions carry over.
        double due = (clock.UnscaledTime() - _startTime) * _device->SampleRate();
        auto target = static_cast<int64_t>(std::floor(due + 1e-6));
        if (target > _renderedFrames) {
            _device->Render(target - _renderedFrames, _capture ? &_captured : nullptr);
            _renderedFrames = target;
        }
    }
    // Comes last, after Sync has let go of the clips of finished voices.
    _device->CollectUnusedBuffers();
}

void AudioSystem::SetMuted(bool muted) {
    _muted = muted;
    ApplyMasterGain();
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (!_device->IsLoopback()) {
        // _pauseMutes records that the device refused to pause. Resuming then skips PauseOutput,
        // and the flag must be cleared before ApplyMasterGain for the sound to return.
        if (paused)
            _pauseMutes = !_device->PauseOutput(true);
        else if (!_pauseMutes)
            _device->PauseOutput(false);
        if (!paused) _pauseMutes = false;
    }
    ApplyMasterGain();
}

}  // namespace Engine
