#pragma once
// Plays one clip of a list on a sound source, chosen at random or in turn, at a random pitch,
// after an optional delay, in one of four start modes. Also the game's general "play a sound from
// a list" component: the menu and the rats hold one and call Run directly. Left out of a level,
// `_audioSource` is the sound source on the action's own object.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/RangeConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class PlaySoundAction : public ActionBehaviour {
public:
    enum class StartType : int32_t {
        WaitPrevious = 0,      // dropped (not queued) while the source still plays
        NotWait = 1,           // cuts off what the source plays
        PlayShot = 2,          // a one-shot on top of what plays
        PlayOnlyOnceShot = 3,  // a one-shot, on the first run of the component's life only
    };
    enum class SelectType : int32_t {
        Random = 0,    // any clip, repeats allowed
        OneByOne = 1,  // list order, cyclically
    };

    // Validates the list, applies the once-only rule and starts playing; with no delay the sound
    // starts before Run returns. Gives no sign whether anything played.
    void Run() override;
    void OnCreate() override { Prepare(); }

    template <class List>
    static void Describe(List& f) {
        f.Field("_audioSource", &PlaySoundAction::_audioSource)
            .Field("_startType", &PlaySoundAction::_startType)
            .Field("_selectType", &PlaySoundAction::_selectType)
            .Field("_delay", &PlaySoundAction::_delay)
            .Field("_pitch", &PlaySoundAction::_pitch)
            .Field("_clips", &PlaySoundAction::_clips);
    }

private:
    // Fills a left-out `_audioSource`, once; Run calls it too, in case it comes before OnCreate.
    void Prepare();
    Engine::Routine PlayLater();
    void Play();
    std::shared_ptr<Engine::AudioClip> ChooseClip();

    Engine::Ref<Engine::AudioSource> _audioSource;
    StartType _startType = StartType::WaitPrevious;
    SelectType _selectType = SelectType::Random;
    float _delay = 0.0f;
    Core::RangeConfig _pitch = Core::RangeConfig::One();
    std::vector<std::shared_ptr<Engine::AudioClip>> _clips;
    int _nextClip = 0;
    bool _played = false;
    bool _prepared = false;
};

}  // namespace Game

namespace Engine {
template <class E>
struct EnumNames;

template <>
struct EnumNames<Game::PlaySoundAction::StartType> {
    using E = Game::PlaySoundAction::StartType;
    static constexpr std::pair<const char*, E> values[] = {
        {"WaitPrevious", E::WaitPrevious},
        {"NotWait", E::NotWait},
        {"PlayShot", E::PlayShot},
        {"PlayOnlyOnceShot", E::PlayOnlyOnceShot},
    };
};

template <>
struct EnumNames<Game::PlaySoundAction::SelectType> {
    using E = Game::PlaySoundAction::SelectType;
    static constexpr std::pair<const char*, E> values[] = {
        {"Random", E::Random},
        {"OneByOne", E::OneByOne},
    };
};
}  // namespace Engine
