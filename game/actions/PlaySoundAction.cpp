#include "game/actions/PlaySoundAction.h"

#include <string>

#include "core/ArrayExtension.h"
#include "engine/log/Log.h"
#include "engine/scene/Guard.h"

namespace Game {

void PlaySoundAction::Prepare() {
    if (_prepared) return;
    _prepared = true;
    if (!_audioSource)
        if (auto* source = GetComponent<Engine::AudioSource>())
            _audioSource = source->GetRefAs<Engine::AudioSource>();
}

void PlaySoundAction::Run() {
    if (_clips.empty()) {
        Engine::Log::Error("No clips in PlaySoundAction on object " + GetSceneObject().Name(),
                           this);
        return;
    }
    // Before the delay: a second run is ignored even while the first one still waits.
    if (_played && _startType == StartType::PlayOnlyOnceShot) return;
    Prepare();
    _played = true;
    // Without a delay no routine is made (its frame would cost a heap allocation per sound, and
    // rats squeak every few seconds); a failure is still logged and goes no further, as in one.
    // An inactive object's sound goes to StartRoutine all the same, which refuses it and says so.
    if (_delay > 0.0f || !GetSceneObject().ActiveInHierarchy())
        StartRoutine(PlayLater());
    else
        Engine::RunGuarded(this, [this] { Play(); });
}

Engine::Routine PlaySoundAction::PlayLater() {
    co_await Engine::Seconds(_delay);
    Play();
}

void PlaySoundAction::Play() {
    Engine::AudioSource& source = *_audioSource;
    // A busy source drops the call before a clip is chosen, so the turn does not advance.
    if (source.IsPlaying() && _startType == StartType::WaitPrevious) return;
    std::shared_ptr<Engine::AudioClip> clip = ChooseClip();
    if (!clip) {
        Engine::Log::Error(
            "PlaySoundAction on " + GetSceneObject().Path() + ": an entry of _clips names no clip",
            this);
        return;
    }
    source.SetPitch(_pitch.GetValue());
    if (_startType == StartType::PlayShot || _startType == StartType::PlayOnlyOnceShot) {
        source.PlayOneShot(std::move(clip));
    } else {
        source.SetClip(std::move(clip));
        source.Play();
    }
}

std::shared_ptr<Engine::AudioClip> PlaySoundAction::ChooseClip() {
    if (_selectType == SelectType::Random) return Core::ArrayExtension::GetRandom(_clips);
    if (_nextClip < 0 || _nextClip >= static_cast<int>(_clips.size())) _nextClip = 0;
    return _clips[static_cast<std::size_t>(_nextClip++)];
}

}  // namespace Game
