#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/scene/Guard.h"

namespace Engine {

AudioSystem::AudioSystem(Output output, int sampleRate)
    : _device(std::make_shared<OpenAlDevice>(
          output == Output::Device ? OpenAlDevice::Kind::Default : OpenAlDevice::Kind::Loopback,
          sampleRate)) {}

// Sources still alive see the device expire and drop their voice ids.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::IsLoopback() const { return _device->IsLoopback(); }
int AudioSystem::SampleRate() const { return _device->SampleRate(); }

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

void AudioSystem::EndFrame(World& world) {
    // Voices follow this frame's poses before the frame is mixed.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _playing.size(); ++i) {
        AudioSource* source = _playing[i].Get();
        if (!source || source->IsDestroyRequested()) continue;
        if (source->Sync()) _playing[kept++] = _playing[i];
    }
    _playing.resize(kept);

    if (AudioListener* listener = _listener.Get(); listener && listener->IsActiveAndEnabled()) {
        const Transform& t = listener->GetTransform();
        _device->SetListener(t.Position(), t.Forward(), t.Up());
    }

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
        }
        // Whole frames due since the start, minus those already mixed: the fractions carry over.
        double due = (clock.UnscaledTime() - _startTime) * _device->SampleRate();
        auto target = static_cast<int64_t>(std::floor(due + 1e-6));
        if (target > _renderedFrames) {
            _device->Render(target - _renderedFrames, _capture ? &_captured : nullptr);
            _renderedFrames = target;
        }
    }
    _device->CollectUnusedBuffers();
}

void AudioSystem::SetMuted(bool muted) {
    if (_device) _device->SetMasterGain(muted ? 0.0f : 1.0f);
}

}  // namespace Engine
