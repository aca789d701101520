#pragma once
// Ramps the pitch of several sound sources from the minimum to the maximum of `_pitch` over
// `_time` seconds, after an optional delay, and leaves them at the maximum. The first value set is
// already one frame's share above the minimum; a ramp of no length sets nothing. Ramps started by
// several runs run side by side.

#include <vector>

#include "core/RangeConfig.h"
#include "engine/audio/AudioSource.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class SetPitchAction : public ActionBehaviour {
public:
    void Run() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_audios", &SetPitchAction::_audios)
            .Field("_pitch", &SetPitchAction::_pitch)
            .Field("_delay", &SetPitchAction::_delay)
            .Field("_time", &SetPitchAction::_time);
    }

private:
    Engine::Routine Do();

    std::vector<Engine::Ref<Engine::AudioSource>> _audios;
    Core::RangeConfig _pitch;
    float _delay = 0.0f;
    float _time = 0.0f;
};

}  // namespace Game
